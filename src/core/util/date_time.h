#pragma once
#include <string>
#include <string_view>

namespace corvane {

// A local date and time without a zone, to the second. The zero date is
// 30 December 1899, 00:00:00.
struct DateTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;

    static DateTime Now();
    static DateTime Zero() { return DateTime{}; }
    bool IsZero() const { return *this == DateTime{}; }
    bool operator==(const DateTime&) const = default;

    // 0 = Sunday .. 6 = Saturday.
    int DayOfWeek() const;
};

// "Tue, 7 Jun 2005 14:03:09 +0200": the local offset is the one in force at
// that local time.
std::string DateTimeToInternet(const DateTime& dt);
// Reads the Internet form: the day name and comma are skipped, the zone is
// ignored; a two-digit year below 80 means 20xx, 80 to 99 means 19xx. A text
// that cannot be read gives the zero date.
DateTime InternetToDateTime(std::string_view text);

// Seconds east of UTC in force at that local time.
long LocalUtcOffsetSeconds(const DateTime& dt);

} // namespace corvane
