// Fuzzes the paste of clipboard text into a menu window. Whatever the text,
// the window stays one whose written form reads back to the same bytes, and
// every pasted control has a name of its own.
#include "core/designer/menu_form_file.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    corvane::MenuDocument doc;
    corvane::FormComponent* panel = doc.CreateControl("Panel", doc.Window(), 8, 8);
    corvane::PasteControls(doc, doc.Window(), text);
    if (panel)
        corvane::PasteControls(doc, *panel, text);
    doc.ForEachControl([&](corvane::FormComponent& c) {
        if (c.Name().empty() || doc.FindComponent(c.Name()) != &c)
            std::abort();
    });
    const std::string written = corvane::ComposeMenuForm(doc);
    corvane::MenuDocument again;
    corvane::CustomError error;
    if (!corvane::ReadMenuForm(again, written, error) || corvane::ComposeMenuForm(again) != written)
        std::abort();
    return 0;
}
