// Writes a program's VS_VERSIONINFO block as a C++ source that places it in
// the ELF section ".corvane_version", where the version reader finds it on
// systems without Windows resources. Used by cmake/VersionInfo.cmake.
//
//   version_info_gen OUT.cpp FILE_VERSION PRODUCT_VERSION Key=Value...
//
// The versions are "a.b.c.d"; the values are UTF-8 and are stored as UTF-16,
// in the table 040904b0 (English (US), Unicode), as Windows' resource
// compiler stores them.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

void put16(Bytes& b, unsigned v)
{
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void put32(Bytes& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

void pad4(Bytes& b)
{
    while (b.size() % 4)
        b.push_back(0);
}

// UTF-8 to UTF-16 code units with a closing NUL; bad bytes become U+FFFD.
std::u16string widen(const std::string& s)
{
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            ++i;
        } else {
            cp = len == 1 ? c : c & (0x7F >> len);
            for (size_t k = 1; k < len; ++k)
                cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            i += len;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    out += u'\0';
    return out;
}

// One node: length, value length, type, key, value, children; every part
// starts on a 4-byte boundary. The length leaves out the final padding.
Bytes node(const std::string& key, unsigned type, const Bytes& value, unsigned valueLength,
           const std::vector<Bytes>& children)
{
    Bytes b(6, 0);
    for (char16_t c : widen(key))
        put16(b, c);
    pad4(b);
    b.insert(b.end(), value.begin(), value.end());
    for (const auto& child : children) {
        pad4(b);
        b.insert(b.end(), child.begin(), child.end());
    }
    b[0] = static_cast<unsigned char>(b.size() & 0xFF);
    b[1] = static_cast<unsigned char>(b.size() >> 8);
    b[2] = static_cast<unsigned char>(valueLength & 0xFF);
    b[3] = static_cast<unsigned char>(valueLength >> 8);
    b[4] = static_cast<unsigned char>(type);
    return b;
}

bool parseVersion(const std::string& text, uint32_t& ms, uint32_t& ls)
{
    unsigned part[4] = {0, 0, 0, 0};
    int n = 0;
    size_t i = 0;
    while (n < 4 && i < text.size()) {
        size_t used = 0;
        unsigned long v = std::stoul(text.substr(i), &used);
        if (used == 0 || v > 0xFFFF)
            return false;
        part[n++] = static_cast<unsigned>(v);
        i += used;
        if (i < text.size() && text[i] != '.')
            return false;
        ++i;
    }
    ms = part[0] << 16 | part[1];
    ls = part[2] << 16 | part[3];
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: version_info_gen OUT.cpp FILE_VERSION PRODUCT_VERSION Key=Value...\n");
        return 2;
    }
    uint32_t fileMs = 0, fileLs = 0, productMs = 0, productLs = 0;
    try {
        if (!parseVersion(argv[2], fileMs, fileLs) || !parseVersion(argv[3], productMs, productLs))
            throw std::invalid_argument("version");
    } catch (const std::exception&) {
        std::fprintf(stderr, "version_info_gen: versions must be numbers such as 5.0.3.0\n");
        return 2;
    }

    std::vector<Bytes> strings;
    for (int i = 4; i < argc; ++i) {
        std::string pair = argv[i];
        size_t eq = pair.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::fprintf(stderr, "version_info_gen: expected Key=Value, got %s\n", argv[i]);
            return 2;
        }
        std::u16string text = widen(pair.substr(eq + 1));
        Bytes value;
        for (char16_t c : text)
            put16(value, c);
        strings.push_back(node(pair.substr(0, eq), 1, value, static_cast<unsigned>(text.size()), {}));
    }

    Bytes fixed;
    for (uint32_t v : {0xFEEF04BDu, 0x00010000u, fileMs, fileLs, productMs, productLs, 0x3Fu, 0u,
                       0x40004u /* Windows NT, 32-bit */, 1u /* application */, 0u, 0u, 0u})
        put32(fixed, v);
    Bytes translation;
    put16(translation, 0x0409);
    put16(translation, 1200);

    Bytes block = node("VS_VERSION_INFO", 0, fixed, static_cast<unsigned>(fixed.size()),
                       {node("StringFileInfo", 1, {}, 0, {node("040904b0", 1, {}, 0, strings)}),
                        node("VarFileInfo", 1, {}, 0,
                             {node("Translation", 0, translation, static_cast<unsigned>(translation.size()), {})})});
    if (block.size() > 0xFFFF) {
        std::fprintf(stderr, "version_info_gen: the version texts are too long\n");
        return 1;
    }

    std::string out = "// Generated by corvane_add_version_info; do not edit.\n"
                      "[[gnu::used, gnu::section(\".corvane_version\")]]\n"
                      "static const unsigned char corvane_version_info[] = {";
    for (size_t i = 0; i < block.size(); ++i) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%s0x%02x", i % 16 ? "," : i ? ",\n    " : "\n    ", block[i]);
        out += hex;
    }
    out += "\n};\n";
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "version_info_gen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
