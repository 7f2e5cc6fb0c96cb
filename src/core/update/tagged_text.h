#pragma once
// The links file and "update.cfg" hold sections of a tag line followed by a
// value line. Tags are read in a fixed order, each looked for in the text
// after the previous value.
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

class TaggedTextReader {
public:
    explicit TaggedTextReader(std::string_view text) : text_(text) {}

    // The whole line after the tag's line, without leading and trailing
    // blanks and control characters; empty when no line follows. nullopt
    // when the tag is not found, which leaves the reading position as it was.
    std::optional<std::string> Next(std::string_view tag);

private:
    std::string_view text_;
    size_t position_ = 0;
};

} // namespace corvane
