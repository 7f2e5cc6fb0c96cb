#pragma once
// The one place where core bytes (8-bit text in the local code page) become
// QStrings and back.
#include <QString>

#include <filesystem>
#include <string>

inline QString FromBytes(const std::string& bytes) { return QString::fromLocal8Bit(bytes.data(), qsizetype(bytes.size())); }

inline std::string ToBytes(const QString& text)
{
    const QByteArray local = text.toLocal8Bit();
    return std::string(local.constData(), size_t(local.size()));
}

// A QString path as the core wants it.
inline std::filesystem::path ToFsPath(const QString& path)
{
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(ToBytes(path));
#endif
}
