#include "update/app_config.h"

#include "update/links_cipher.h"
#include "update/tagged_text.h"

#include <fstream>

namespace corvane {

AppConfig::AppConfig(std::string keyString, std::string ivString)
    : KeyString_(std::move(keyString)), IVString_(std::move(ivString))
{
}

bool AppConfig::fail(const std::string& reason)
{
    if (!Error_)
        Error_ = std::make_unique<CustomError>();
    Error_->SetError(reason);
    return false;
}

void AppConfig::clearTexts()
{
    News_.clear();
    Software_.clear();
    Forums_.clear();
    SupportOnLine_.clear();
    BetaSupportOnLine_.clear();
    Homepage_.clear();
    UpdateFile_.clear();
}

bool AppConfig::Load(const std::filesystem::path& path)
{
    Error_ = std::make_unique<CustomError>();
    std::error_code ec;
    std::ifstream in;
    if (!std::filesystem::is_directory(path, ec))
        in.open(path, std::ios::binary);
    if (!in.is_open())
        return fail("Unable to open the Application Configuration file.");
    in.seekg(0, std::ios::end);
    std::streamoff length = in.tellg();
    if (!in || length < 0)
        return fail("Unable to deturmine the Application Configuration file length.");
    in.seekg(0, std::ios::beg);
    std::string bytes(static_cast<size_t>(length), '\0');
    in.read(bytes.data(), length);
    if (in.gcount() != length)
        return fail("Unable to read the Application Configuration file.");
    in.close();
    return LoadText(bytes, path.extension() == ".dll");
}

bool AppConfig::LoadText(const std::string& bytes, bool enciphered)
{
    Error_ = std::make_unique<CustomError>();
    clearTexts();
    std::string text;
    if (enciphered) {
        if (!Decipher(bytes, text))
            return false;
    } else {
        text = bytes;
    }
    TaggedTextReader reader(text);
    auto read = [&reader](const char* tag, std::string& field) {
        if (auto value = reader.Next(tag))
            field = *value;
    };
    read("[HELP NEWS]", News_);
    read("[HELP Software]", Software_);
    read("[HELP Forums]", Forums_);
    read("[HELP Support On Line]", SupportOnLine_);
    read("[Beta HELP Support On Line]", BetaSupportOnLine_);
    read("[HELP Homepage]", Homepage_);
    read("[UPDATE FILE]", UpdateFile_);
    return true;
}

bool AppConfig::Decipher(const std::string& text, std::string& plain)
{
    std::string reason;
    if (!DecipherLinksText(KeyString_, text, plain, reason))
        return fail(reason);
    return true;
}

bool AppConfig::Encipher(const std::string& plain, std::string& text)
{
    std::string reason;
    if (!EncipherLinksText(KeyString_, plain, text, reason))
        return fail(reason);
    return true;
}

} // namespace corvane
