/*
 * Checks both directions between DateTime and the date text of mail headers, and the weekday
 * count. Writing takes its offset from the process's local zone, so those tests hold a ZoneGuard
 * while they convert. Reading is driven by a table and sets no zone, since the expected fields are
 * simply the ones in the text.
 */
#include "core/util/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace corvane;

namespace {

void setZoneVariable(const char* tz)
{
#ifdef _WIN32
    _putenv_s("TZ", tz); // an empty value removes it
    _tzset();
#else
    // An empty TZ is not the same as none: glibc takes it as UTC, so the variable is removed
    // instead.
    if (*tz)
        setenv("TZ", tz, 1);
    else
        unsetenv("TZ");
    tzset();
#endif
}

// Runs the body with the local zone set to tz, restoring it afterwards.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* tz)
    {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        // Copied at once, because the pointer from getenv may not survive the setenv that follows.
        if (had_)
            old_ = old;
        setZoneVariable(tz);
    }
    ~ZoneGuard()
    {
        setZoneVariable(had_ ? old_.c_str() : "");
    }

private:
    bool had_ = false;
    std::string old_;
};

} // namespace

TEST(InternetDate, WritesDayMonthTimeAndLocalOffset)
{
    // POSIX counts zones westward, so CET-1 lies one hour east of UTC; summer time runs from the
    // last Sunday of March to the last of October.
    ZoneGuard zone("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(DateTimeToInternet(DateTime{2005, 1, 17, 4, 0, 0}), "Mon, 17 Jan 2005 04:00:00 +0100");
#ifdef _WIN32
    GTEST_SKIP() << "the Windows C runtime takes no summer-time rules from TZ";
#endif
    EXPECT_EQ(DateTimeToInternet(DateTime{2005, 6, 7, 14, 3, 9}), "Tue, 7 Jun 2005 14:03:09 +0200");
}

TEST(InternetDate, NegativeAndHalfHourOffsets)
{
    {
        ZoneGuard zone("EST5");
        EXPECT_EQ(DateTimeToInternet(DateTime{2026, 12, 15, 0, 0, 1}), "Tue, 15 Dec 2026 00:00:01 -0500");
    }
    {
        ZoneGuard zone("IST-5:30");
        EXPECT_EQ(DateTimeToInternet(DateTime{2000, 2, 29, 12, 30, 0}), "Tue, 29 Feb 2000 12:30:00 +0530");
    }
}

struct DateReadCase {
    const char* text;
    DateTime expected;
};

class InternetDateRead : public ::testing::TestWithParam<DateReadCase> {};

TEST_P(InternetDateRead, Reads)
{
    EXPECT_EQ(InternetToDateTime(GetParam().text), GetParam().expected) << GetParam().text;
}

// The offset is read but not applied: 14:03:09 +0200 stays 14:03:09. Two-digit years turn at 80:
// 79 gives 2079, 80 gives 1980.
INSTANTIATE_TEST_SUITE_P(
    Cases, InternetDateRead,
    ::testing::Values(DateReadCase{"Tue, 7 Jun 2005 14:03:09 +0200", {2005, 6, 7, 14, 3, 9}},
                      DateReadCase{"Sun, 31 Dec 2000 23:59:59 -1100", {2000, 12, 31, 23, 59, 59}},
                      DateReadCase{"Wed, 5 Mar 79 01:02:03 +0000", {2079, 3, 5, 1, 2, 3}},
                      DateReadCase{"Wed, 5 Mar 80 01:02:03 +0000", {1980, 3, 5, 1, 2, 3}},
                      DateReadCase{"7 Jun 2005 14:03:09", {2005, 6, 7, 14, 3, 9}},
                      DateReadCase{"", DateTime::Zero()},
                      DateReadCase{"Tue, 31 Feb 2005 14:03:09 +0200", DateTime::Zero()},
                      DateReadCase{"Tue, 7 Foo 2005 14:03:09 +0200", DateTime::Zero()},
                      DateReadCase{"Tue, 7 Jun 2005 25:03:09 +0200", DateTime::Zero()},
                      DateReadCase{"garbage", DateTime::Zero()}));

TEST(DateTime, DayOfWeek)
{
    // Sunday counts as 0.
    EXPECT_EQ((DateTime{1899, 12, 30}).DayOfWeek(), 6); // a Saturday
    EXPECT_EQ((DateTime{2026, 12, 15}).DayOfWeek(), 2);
}
