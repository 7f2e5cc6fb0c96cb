#pragma once
// The links configuration: the web addresses the program opens and the
// address of the update server's version document, read from "App.dll"
// beside the program.
#include "core/project/custom_error.h"

#include <filesystem>
#include <memory>
#include <string>

namespace corvane {

class AppConfig {
public:
    // The key and IV strings must match the ones the shipped file was
    // enciphered with; the IV has no effect in ECB mode.
    AppConfig(std::string keyString, std::string ivString);

    // True when the file was read and parsed; otherwise Error() holds the
    // reason. A path whose extension is exactly ".dll" is deciphered, any
    // other is read as plain text.
    bool Load(const std::filesystem::path& path);
    // The same on the file's bytes.
    bool LoadText(const std::string& bytes, bool enciphered);

    // The cipher step of Load; false with the reason in Error().
    bool Decipher(const std::string& text, std::string& plain);
    // The enciphered form of a plain links text, for whoever ships the
    // program; false with the reason in Error().
    bool Encipher(const std::string& plain, std::string& text);

    const std::string& GetNews() const { return News_; }
    const std::string& GetSoftware() const { return Software_; }
    const std::string& GetForums() const { return Forums_; }
    const std::string& GetSupportOnLine() const { return SupportOnLine_; }
    const std::string& GetBetaSupportOnLine() const { return BetaSupportOnLine_; }
    const std::string& GetHomepage() const { return Homepage_; }
    const std::string& GetUpdateFile() const { return UpdateFile_; }

    const std::string& IVString() const { return IVString_; }

    // Null until the first load.
    const CustomError* Error() const { return Error_.get(); }

private:
    bool fail(const std::string& reason);
    void clearTexts();

    std::string KeyString_;
    std::string IVString_;
    std::unique_ptr<CustomError> Error_;
    std::string News_;
    std::string Software_;
    std::string Forums_;
    std::string SupportOnLine_;
    std::string BetaSupportOnLine_;
    std::string Homepage_;
    std::string UpdateFile_;
};

} // namespace corvane
