/*
 * Turns local dates and times into the Internet form and back, and works out weekdays and UTC
 * offsets. The day count of daysFromCivil carries both DayOfWeek and LocalUtcOffsetSeconds, which
 * DateTimeToInternet combines with the name tables. Reading goes its own way: InternetToDateTime
 * splits the text into words and gives the zero date as soon as a needed part fails.
 */
#include "core/util/date_time.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <vector>

namespace corvane {

// Indexed by DayOfWeek, so Sunday must stay first.
static const char* const kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// The reader lowers a word's second and third letters and compares them with these as they stand,
// so they must stay lower-case.
static const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
static long long daysFromCivil(int y, int m, int d)
{
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted by 399 to round down: year -1
    // falls in era -1.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The fraction gives the days before a month counted from March: for April it is (153 + 2) / 5
    // = 31, the length of March.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 moves day 0 to 1970-01-01. That date has era
    // 4 and doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

DateTime DateTime::Now()
{
    std::time_t t = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

int DateTime::DayOfWeek() const
{
    long long days = daysFromCivil(year, month, day);
    long long w = (days + 4) % 7; // 1970-01-01 was a Thursday
    // The remainder is negative for early dates: the zero date is day -25569, which leaves -1 and
    // becomes 6, a Saturday.
    return static_cast<int>(w < 0 ? w + 7 : w);
}

long LocalUtcOffsetSeconds(const DateTime& dt)
{
    std::tm tm{};
    tm.tm_year = dt.year - 1900;
    tm.tm_mon = dt.month - 1;
    tm.tm_mday = dt.day;
    tm.tm_hour = dt.hour;
    tm.tm_min = dt.minute;
    tm.tm_sec = dt.second;
    // Lets mktime find out whether daylight saving is in force at that time; a fixed value could
    // put the offset an hour out.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1))
        return 0;
    // The same wall-clock fields read as UTC, minus the instant they name.
    long long asUtc = daysFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) * 86400LL + tm.tm_hour * 3600LL
                      + tm.tm_min * 60LL + tm.tm_sec;
    // The fields come from tm, not dt, because mktime has normalised them to match t. At 14:00
    // local time and 12:00 UTC this gives 7200.
    return static_cast<long>(asUtc - static_cast<long long>(t));
}

std::string DateTimeToInternet(const DateTime& dt)
{
    long offset = LocalUtcOffsetSeconds(dt);
    char sign = offset < 0 ? '-' : '+';
    // Without its sign the offset splits cleanly into hours and minutes: -12600 is written as
    // "-0330".
    long a = offset < 0 ? -offset : offset;
    // Keeps the index into kMonthNames in range; a month outside 1 to 12 is written as "Jan".
    int month = dt.month >= 1 && dt.month <= 12 ? dt.month : 1;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s, %d %s %d %02d:%02d:%02d %c%02ld%02ld", kDayNames[dt.DayOfWeek()], dt.day,
                  kMonthNames[month - 1], dt.year, dt.hour, dt.minute, dt.second, sign, a / 3600, (a / 60) % 60);
    return buf;
}

static bool validDate(int y, int m, int d)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

DateTime InternetToDateTime(std::string_view text)
{
    // Split into words on blanks and commas.
    std::vector<std::string> words;
    std::string cur;
    for (char c : text) {
        if (c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n') {
            if (!cur.empty())
                words.push_back(cur), cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        words.push_back(cur);
    size_t i = 0;
    // Skip the day name when present.
    if (i < words.size() && !words[i].empty() && std::isalpha(static_cast<unsigned char>(words[i][0])))
        ++i;
    // Day, month and year are required. The time may be missing and is then midnight.
    if (words.size() < i + 3)
        return DateTime::Zero();
    auto number = [](const std::string& w, int& out) {
        // Nine digits always fit an int, so the sum below cannot overflow.
        if (w.empty() || w.size() > 9)
            return false;
        int v = 0;
        for (char c : w) {
            if (c < '0' || c > '9')
                return false;
            v = v * 10 + (c - '0');
        }
        out = v;
        return true;
    };
    DateTime dt;
    int day = 0, year = 0, month = 0;
    if (!number(words[i], day))
        return DateTime::Zero();
    for (int m = 0; m < 12; ++m) {
        const std::string& w = words[i + 1];
        if (w.size() == 3 && std::tolower(static_cast<unsigned char>(w[0])) == std::tolower(static_cast<unsigned char>(kMonthNames[m][0]))
            && std::tolower(static_cast<unsigned char>(w[1])) == kMonthNames[m][1]
            && std::tolower(static_cast<unsigned char>(w[2])) == kMonthNames[m][2])
            month = m + 1;
    }
    if (month == 0 || !number(words[i + 2], year))
        return DateTime::Zero();
    // The count of digits decides, not the value: "05" becomes 2005 and "85" becomes 1985, but
    // "0005" stays year 5.
    if (words[i + 2].size() <= 2)
        year += year < 80 ? 2000 : 1900;
    int h = 0, mi = 0, s = 0;
    if (i + 3 < words.size()) {
        const std::string& t = words[i + 3];
        std::vector<std::string> parts;
        std::string p;
        for (char c : t) {
            if (c == ':')
                parts.push_back(p), p.clear();
            else
                p += c;
        }
        // No colon follows the last part, so it is added here. "14:03" gives two parts and leaves
        // the seconds at 0; an empty part, as in "14::09", is refused by number.
        parts.push_back(p);
        if (parts.size() < 2 || parts.size() > 3 || !number(parts[0], h) || !number(parts[1], mi)
            || (parts.size() == 3 && !number(parts[2], s)))
            return DateTime::Zero();
        if (h > 23 || mi > 59 || s > 59)
            return DateTime::Zero();
    }
    // Must come after the century is added, since the length of February depends on the full year.
    if (!validDate(year, month, day))
        return DateTime::Zero();
    dt = DateTime{year, month, day, h, mi, s};
    return dt;
}

} // namespace corvane
