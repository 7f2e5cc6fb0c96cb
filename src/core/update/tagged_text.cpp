#include "core/update/tagged_text.h"

#include "core/util/text.h"

namespace corvane {

namespace {

// Index just past the line end at or after from (CR LF, CR or LF), or npos.
size_t skipLineEnd(std::string_view text, size_t from)
{
    size_t end = text.find_first_of("\r\n", from);
    if (end == std::string_view::npos)
        return end;
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
        return end + 2;
    return end + 1;
}

} // namespace

std::optional<std::string> TaggedTextReader::Next(std::string_view tag)
{
    size_t found = text_.find(tag, position_);
    if (found == std::string_view::npos)
        return std::nullopt;
    size_t valueStart = skipLineEnd(text_, found + tag.size());
    if (valueStart == std::string_view::npos) {
        position_ = text_.size();
        return std::string();
    }
    size_t valueEnd = text_.find_first_of("\r\n", valueStart);
    if (valueEnd == std::string_view::npos)
        valueEnd = text_.size();
    position_ = valueEnd;
    return Trim(text_.substr(valueStart, valueEnd - valueStart));
}

} // namespace corvane
