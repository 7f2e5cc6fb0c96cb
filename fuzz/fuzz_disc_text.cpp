// Fuzzes the reading of disc texts: a catalogue's titles and CD paths in the
// disc's code page (the first byte of the input chooses it), converted to
// Unicode and cut at their separators a character at a time.
#include "core/text/code_page.h"
#include "core/text/disc_path.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr int CodePages[] = {1252, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258, 874, 932, 936, 949, 950};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int codePage = CodePages[data[0] % std::size(CodePages)];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    using namespace corvane;

    // Characters cover the text without overlap.
    for (size_t i = 0; i < text.size();) {
        const size_t n = DiscCharLength(text, i, codePage);
        Check(n >= 1 && n <= text.size() - i);
        i += n;
    }

    // What converts is valid UTF-8, and converts back.
    std::string utf8;
    if (CodePageAvailable(codePage) && DiscTextToUtf8(text, codePage, utf8)) {
        Check(IsValidUtf8(utf8));
        std::string back;
        if (Utf8ToDiscText(utf8, codePage, back)) {
            std::string again;
            Check(DiscTextToUtf8(back, codePage, again) && again == utf8);
        }
    }

    // The parts of a path, with the separators between them, are the path.
    const auto parts = SplitDiscPath(text, codePage);
    Check(!parts.empty());
    size_t at = 0;
    for (size_t k = 0; k < parts.size(); ++k) {
        Check(parts[k].data() == text.data() + at);
        at += parts[k].size();
        if (k + 1 < parts.size()) {
            Check(at < text.size() && IsDiscPathSeparatorAt(text, at, codePage));
            ++at;
        }
    }
    Check(at == text.size());
    const size_t last = LastDiscPathSeparator(text, codePage);
    Check(last == std::string_view::npos ? parts.size() == 1 : text.substr(last + 1) == parts.back());

    // The places a CD path names are plain names below the root.
    if (const auto names = CDPathParts(text, codePage)) {
        Check(!names->empty());
        for (const std::string& name : *names)
            Check(!name.empty() && name != "." && name != ".." && name.find(':') == std::string::npos);
    }
    return 0;
}
