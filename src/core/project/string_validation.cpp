/*
 * Cuts a text before its first forbidden character and calls a name valid when that cut removes
 * nothing, so an empty name also passes.
 */
#include "core/project/string_validation.h"

namespace corvane {

std::string StringValidation::Validate(const std::string& text) const
{
    size_t cut = text.find_first_of(forbidden_);
    return cut == std::string::npos ? text : text.substr(0, cut);
}

StringValidation StringValidation::ForNames()
{
    StringValidation v;
    v.SetForbiddenCharacters(v.ForbiddenCharacters() + ":\\");
    return v;
}

bool StringValidation::IsValidName(const std::string& name)
{
    return ForNames().Validate(name).size() == name.size();
}

} // namespace corvane
