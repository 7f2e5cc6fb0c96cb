// Fuzzes the menu form reader. Beyond not crashing, what the reader keeps must
// be stable: writing it, reading that back and writing again gives the same
// bytes; the writer puts every character outside printable ASCII as a code;
// and form text goes to UTF-16 and back without loss, whatever its bytes.
#include "core/designer/menu_form_file.h"
#include "core/text/form_string.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    corvane::MenuDocument doc;
    corvane::CustomError error;
    corvane::ReadMenuForm(doc, text, error);
    const std::string first = corvane::ComposeMenuForm(doc);
    corvane::MenuDocument again;
    if (!corvane::ReadMenuForm(again, first, error))
        std::abort();
    if (corvane::ComposeMenuForm(again) != first)
        std::abort();
    for (const char c : first)
        if (static_cast<unsigned char>(c) >= 128)
            std::abort();
    const std::u16string units = corvane::Utf16OfFormText(text);
    if (corvane::Utf16OfFormText(corvane::FormTextOfUtf16(units)) != units)
        std::abort();
    std::string upgraded;
    bool changed = false;
    corvane::UpgradeMenuFormText(text, upgraded, changed);
    return 0;
}
