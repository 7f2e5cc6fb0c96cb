#pragma once
#include <string>

namespace corvane {

// Keeps project names usable as file and folder names: cuts a text at its
// first forbidden character.
class StringValidation {
public:
    static constexpr const char* DefaultForbidden = "!@#$%^&*()+-=/|{}[]<>,.?;";

    const std::string& ForbiddenCharacters() const { return forbidden_; }
    void SetForbiddenCharacters(const std::string& set) { forbidden_ = set; }
    // The longest leading part of the text without a forbidden character.
    std::string Validate(const std::string& text) const;

    // The set used by the name fields: the default set plus ":" and "\".
    static StringValidation ForNames();
    // True when the name fields would keep the name whole: it names files in
    // the project folder and nothing outside it (no separator, no dot).
    static bool IsValidName(const std::string& name);

private:
    std::string forbidden_ = DefaultForbidden;
};

} // namespace corvane
