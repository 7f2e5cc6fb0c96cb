/*
 * Turns the text of the event log into events and reads typed values out of them. ParsePlayerLog
 * splits the text into lines and tab-separated fields; ControlOf and ClientAreaOf then check an
 * event's kind and field count and convert its numbers through ParseInt. Nothing parsed is kept
 * between calls, so a growing log can be parsed again from its start.
 */
#include "player_log.h"

#include <charconv>

namespace corvane::playertest {

const std::string& PlayerEvent::Field(size_t i) const
{
    // Static because a reference is returned: a local string would be gone by then.
    static const std::string none;
    return i < fields.size() ? fields[i] : none;
}

std::string PlayerEvent::Line() const
{
    std::string line = kind;
    for (const std::string& f : fields)
        line += "\t" + f;
    return line;
}

std::vector<PlayerEvent> ParsePlayerLog(std::string_view text)
{
    std::vector<PlayerEvent> events;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            break; // still being written
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        PlayerEvent event;
        size_t fieldStart = 0;
        bool first = true;
        while (true) {
            const size_t tab = line.find('\t', fieldStart);
            // Empty fields are kept so that later ones hold their positions: "run\t\tok" gives the
            // kind "run" and the fields "" and "ok".
            const std::string_view field =
                line.substr(fieldStart, tab == std::string_view::npos ? std::string_view::npos : tab - fieldStart);
            if (first)
                event.kind = std::string(field);
            else
                event.fields.emplace_back(field);
            first = false;
            if (tab == std::string_view::npos)
                break;
            fieldStart = tab + 1;
        }
        events.push_back(std::move(event));
    }
    return events;
}

std::optional<int> ParseInt(std::string_view field)
{
    if (field.empty())
        return std::nullopt;
    const char* begin = field.data();
    const char* end = field.data() + field.size();
    // from_chars accepts a minus sign but no plus, so the plus is skipped here.
    if (*begin == '+')
        ++begin;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // "12px" stops at the "p" and is refused; a number too large for int sets ec.
    if (ec != std::errc() || ptr != end || begin == end)
        return std::nullopt;
    return value;
}

std::optional<ControlGeometry> ControlOf(const PlayerEvent& event)
{
    if (event.kind != "control" || event.fields.size() != 6)
        return std::nullopt;
    ControlGeometry g{event.fields[0], event.fields[1]};
    // Same order as the log's fields: fields[2] goes to left, fields[5] to height.
    int* numbers[] = {&g.left, &g.top, &g.width, &g.height};
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<int> n = ParseInt(event.fields[2 + i]);
        if (!n)
            return std::nullopt;
        *numbers[i] = *n;
    }
    return g;
}

std::optional<ClientArea> ClientAreaOf(const PlayerEvent& event)
{
    if (event.kind != "window" || event.fields.size() != 4)
        return std::nullopt;
    ClientArea a;
    int* numbers[] = {&a.left, &a.top, &a.width, &a.height};
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<int> n = ParseInt(event.fields[i]);
        if (!n)
            return std::nullopt;
        *numbers[i] = *n;
    }
    return a;
}

std::string FileNameOfPath(std::string_view path)
{
    // A path ending in a separator gives an empty name.
    const size_t slash = path.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace corvane::playertest
