#pragma once
// The one place where the core's byte strings become QStrings and back, by
// what they carry (text/code_page.h, text/field_text.h):
//   DiscText  - what the disc shows through the catalogue: its titles,
//               categories, descriptions, viewer names and CD paths; bytes
//               in the disc's code page (Windows-1252).
//   FormText  - the menu window file's strings (captions, hints, the file
//               names of its pictures, AVI and sounds, every string
//               property): Unicode, UTF-8 in the core.
//   HostPath  - the author's own files and folders as the file system names
//               them (UTF-8 on Linux; the core's Windows-1252 bytes on
//               Windows), and the core's messages, which name such files.
// Nothing here depends on the machine's locale.
#include "core/text/code_page.h"
#include "core/text/form_string.h"

#include <QList>
#include <QString>

#include <filesystem>
#include <string>

namespace corvane::tarn {

namespace DiscText {

inline QString ToQString(const std::string& bytes, int codePage = corvane::DefaultDiscCodePage)
{
    std::string utf8;
    if (!corvane::DiscTextToUtf8(bytes, codePage, utf8))
        utf8 = corvane::Cp1252ToUtf8(bytes);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// The characters the code page cannot hold; empty when it holds them all.
inline QString Missing(const QString& text, int codePage = corvane::DefaultDiscCodePage)
{
    QString missing;
    std::string bytes;
    for (const uint c : text.toUcs4()) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        const QByteArray utf8 = one.toUtf8();
        if (!corvane::Utf8ToDiscText(std::string_view(utf8.constData(), size_t(utf8.size())), codePage, bytes) &&
            !missing.contains(one))
            missing += one;
    }
    return missing;
}

// A character the code page cannot hold becomes "?": callers that take
// typed text refuse such characters first (Missing).
inline std::string FromQString(const QString& text, int codePage = corvane::DefaultDiscCodePage)
{
    std::string out;
    for (const uint c : text.toUcs4()) {
        std::string utf8;
        corvane::AppendUtf8(utf8, c);
        std::string bytes;
        out += corvane::Utf8ToDiscText(utf8, codePage, bytes) ? bytes : std::string("?");
    }
    return out;
}

} // namespace DiscText

namespace FormText {

// Through UTF-16, the file's own units: half a surrogate pair alone (which
// UTF-8 cannot carry) comes and goes unchanged.
inline QString ToQString(const std::string& text)
{
    const std::u16string units = corvane::Utf16OfFormText(text);
    return QString(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size()));
}

inline std::string FromQString(const QString& text)
{
    return corvane::FormTextOfUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                        size_t(text.size())));
}

} // namespace FormText

namespace HostPath {

inline QString ToQString(const std::string& bytes)
{
#ifdef _WIN32
    return DiscText::ToQString(bytes);
#else
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
#endif
}

inline std::string FromQString(const QString& text)
{
#ifdef _WIN32
    return DiscText::FromQString(text);
#else
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
#endif
}

// A QString path as the core's file functions take it.
inline std::filesystem::path ToFsPath(const QString& path)
{
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(FromQString(path));
#endif
}

} // namespace HostPath

} // namespace corvane::tarn
