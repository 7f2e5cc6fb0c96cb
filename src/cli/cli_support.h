#pragma once
// Helpers shared by the command files.
#include "cli/json.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace corvane {
class CustomError;
}

namespace corvane::cli {

// Reads one JSON object from the stream; on failure writes "bad JSON" with
// the reason to err and returns nullopt (the command then exits 2).
std::optional<Json> readObject(std::istream& in, std::ostream& err);
// The error's message without its line end ("" when there is none).
std::string errorText(const CustomError* e);
// The code page of the disc texts in a project's file (the project file or
// the catalogue): the one the menu window in the same folder names.
int discCodePageBeside(const std::string& file);

} // namespace corvane::cli
