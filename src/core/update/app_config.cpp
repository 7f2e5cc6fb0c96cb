/*
 * Loads the links configuration in one pass: Load reads the whole file, LoadText deciphers it if
 * needed, and a tagged-text reader fills the seven texts. Failures go through fail(), which stores
 * the reason for Error(). Each load replaces the error object, so a pointer taken from Error()
 * earlier is no longer valid, and a non-null one does not by itself mean failure: the returned
 * bool decides.
 */
#include "core/update/app_config.h"

#include "core/update/links_cipher.h"
#include "core/update/tagged_text.h"

#include "core/util/file_util.h"

namespace corvane {

AppConfig::AppConfig(std::string keyString, std::string ivString)
    : KeyString_(std::move(keyString)), IVString_(std::move(ivString))
{
}

bool AppConfig::fail(const std::string& reason)
{
    // Decipher and Encipher can be called before any load, when there is no error object yet.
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
    // Failing to open or read the file returns before LoadText, so the texts of an earlier load
    // stay in place.
    Error_ = std::make_unique<CustomError>();
    InputFile in;
    if (!in.Open(path))
        return fail("Unable to open the Application Configuration file.");
    std::string bytes(static_cast<size_t>(in.Size()), '\0');
    size_t got = 0;
    if (!in.Read(bytes.data(), bytes.size(), got) || got != bytes.size())
        return fail("Unable to read the Application Configuration file.");
    in.Close();
    return LoadText(bytes, path.extension() == ".dll");
}

bool AppConfig::LoadText(const std::string& bytes, bool enciphered)
{
    Error_ = std::make_unique<CustomError>();
    // Clearing comes before deciphering, so a failed decipher leaves all seven texts empty.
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
        // A tag the reader gives no value for leaves its field empty and does not make the load
        // fail.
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
