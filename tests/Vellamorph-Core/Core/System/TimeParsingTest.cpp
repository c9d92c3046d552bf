#include "Vellamorph-Core/Core/System/TimeParsing.h"

#include <gtest/gtest.h>


using namespace Vellamorph;

namespace {

std::tm Blank()
{
    std::tm t{};
    t.tm_sec = t.tm_min = t.tm_hour = t.tm_mday = t.tm_mon = t.tm_year = t.tm_wday = t.tm_yday = -7;
    t.tm_isdst = -7;
    return t;
}

TEST(TimeParsing, RssDate)
{
    const char* text = "Tue, 10 Jun 2003 04:00:00 GMT";
    std::tm t = Blank();
    const char* end = Core::ParseTime(text, "%a, %d %b %Y %H:%M:%S", &t);
    ASSERT_NE(end, nullptr);
    EXPECT_STREQ(end, " GMT");
    EXPECT_EQ(t.tm_wday, 2);
    EXPECT_EQ(t.tm_mday, 10);
    EXPECT_EQ(t.tm_mon, 5);
    EXPECT_EQ(t.tm_year, 103);
    EXPECT_EQ(t.tm_hour, 4);
    EXPECT_EQ(t.tm_min, 0);
    EXPECT_EQ(t.tm_sec, 0);
    EXPECT_EQ(t.tm_yday, -7);  // fields no conversion names stay untouched
    EXPECT_EQ(t.tm_isdst, -7);
}

struct ParseCase {
    const char* name;
    const char* text;
    const char* format;
    int std::tm::*field;
    int expected;
    const char* rest;  // what is left after the parse
};

class ParseTimeTable : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTimeTable, SetsField)
{
    const ParseCase& c = GetParam();
    std::tm t = Blank();
    const char* end = Core::ParseTime(c.text, c.format, &t);
    ASSERT_NE(end, nullptr);
    EXPECT_STREQ(end, c.rest);
    EXPECT_EQ(t.*c.field, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, ParseTimeTable,
    testing::Values(ParseCase{"FullWeekday", "wednesday!", "%A", &std::tm::tm_wday, 3, "!"},
                    ParseCase{"ShortWeekdayAnyCase", "SUNx", "%a", &std::tm::tm_wday, 0, "x"},
                    ParseCase{"FullMonth", "September 1", "%B", &std::tm::tm_mon, 8, " 1"},
                    ParseCase{"ShortMonth", "dec", "%h", &std::tm::tm_mon, 11, ""},
                    ParseCase{"Year69", "69", "%y", &std::tm::tm_year, 69, ""},
                    ParseCase{"Year68", "68", "%y", &std::tm::tm_year, 168, ""},
                    ParseCase{"CenturyThenYear", "19 05", "%C %y", &std::tm::tm_year, 5, ""},
                    ParseCase{"YearThenCentury", "05 19", "%y %C", &std::tm::tm_year, 5, ""},
                    ParseCase{"CenturyAlone", "21", "%C", &std::tm::tm_year, 200, ""},
                    ParseCase{"FourDigitYearStopsAtFour", "20031", "%Y", &std::tm::tm_year, 103, "1"},
                    ParseCase{"DayOfYear", "032", "%j", &std::tm::tm_yday, 31, ""},
                    ParseCase{"TwelveHourAm", "12:30:00 am", "%r", &std::tm::tm_hour, 0, ""},
                    ParseCase{"TwelveHourPm", "07:05:09 PM", "%r", &std::tm::tm_hour, 19, ""},
                    ParseCase{"HourMinute", "23:59", "%R", &std::tm::tm_min, 59, ""},
                    ParseCase{"IsoDate", "2024-02-29", "%F", &std::tm::tm_mday, 29, ""},
                    ParseCase{"UsDate", "12/31/99", "%D", &std::tm::tm_year, 99, ""},
                    ParseCase{"DateAndTime", "01/02/03 04:05:06", "%c", &std::tm::tm_sec, 6, ""},
                    ParseCase{"LeapSecond", "61", "%S", &std::tm::tm_sec, 61, ""},
                    ParseCase{"IsoWeekdaySunday", "7", "%u", &std::tm::tm_wday, 0, ""},
                    ParseCase{"Weekday", "6", "%w", &std::tm::tm_wday, 6, ""},
                    ParseCase{"IgnoredWeekAndIsoYear", "53 2020 20|1", "%U %G %g|%d", &std::tm::tm_mday, 1, ""},
                    ParseCase{"Modifier", "2003", "%EY", &std::tm::tm_year, 103, ""},
                    ParseCase{"SpaceMatchesNone", "10Jun", "%d %b", &std::tm::tm_mon, 5, ""},
                    ParseCase{"SpaceMatchesRun", "10 \t\n Jun", "%d%n%b", &std::tm::tm_mon, 5, ""},
                    ParseCase{"Percent", "%5", "%%%d", &std::tm::tm_mday, 5, ""},
                    ParseCase{"ZoneGmt", "GMT+", "%Z", &std::tm::tm_isdst, 0, "+"},
                    ParseCase{"ZoneOtherReadsNothing", "CET", "%Z", &std::tm::tm_isdst, -7, "CET"},
                    ParseCase{"OffsetHhmm", " +0130x", "%z", &std::tm::tm_isdst, 0, "x"},
                    ParseCase{"OffsetWithColon", "-05:30", "%z", &std::tm::tm_isdst, 0, ""},
                    ParseCase{"OffsetTwoDigits", "+05x", "%z", &std::tm::tm_isdst, 0, "x"},
                    ParseCase{"DaylightZone", "pdt", "%z", &std::tm::tm_isdst, 1, ""},
                    ParseCase{"StandardZoneKeepsFlag", "EST", "%z", &std::tm::tm_isdst, -7, ""},
                    ParseCase{"Ut", "UT", "%z", &std::tm::tm_isdst, 0, ""},
                    ParseCase{"Zulu", "Z", "%z", &std::tm::tm_isdst, 0, ""},
                    ParseCase{"Military", "Q!", "%z", &std::tm::tm_isdst, -7, "!"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

struct FailCase {
    const char* name;
    const char* text;
    const char* format;
};

class ParseTimeFails : public testing::TestWithParam<FailCase> {};

TEST_P(ParseTimeFails, ReturnsNull)
{
    std::tm t = Blank();
    EXPECT_EQ(Core::ParseTime(GetParam().text, GetParam().format, &t), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Conversions, ParseTimeFails,
                         testing::Values(FailCase{"DayZero", "0", "%d"}, FailCase{"DayTooBig", "32", "%d"},
                                         FailCase{"NoDigit", "x", "%H"}, FailCase{"MonthThirteen", "13", "%m"},
                                         FailCase{"Literal", "10-06", "%d/%m"}, FailCase{"LiteralCase", "t", "T"},
                                         FailCase{"UnknownName", "Jux", "%b"}, FailCase{"TruncatedName", "Ma", "%b"},
                                         FailCase{"PmAfterAfternoonHour", "13 PM", "%H %p"},
                                         FailCase{"NotAmPm", "12 XM", "%I %p"},
                                         FailCase{"OffsetMinutes", "+0160", "%z"},
                                         FailCase{"OffsetOneDigit", "+1", "%z"}, FailCase{"OffsetThreeDigits", "+123", "%z"},
                                         FailCase{"ZoneLetterJ", "J", "%z"}, FailCase{"UnknownConversion", "1", "%Q"},
                                         FailCase{"TwoModifiers", "1", "%EOd"}, FailCase{"TrailingPercent", "1", "%d%"},
                                         FailCase{"EmptyText", "", "%Y"}, FailCase{"ExtraLiteral", "5", "%dx"}),
                         [](const testing::TestParamInfo<FailCase>& info) { return info.param.name; });

TEST(TimeParsing, FieldsBeforeAMismatchStaySet)
{
    std::tm t = Blank();
    EXPECT_EQ(Core::ParseTime("10 Foo", "%d %b", &t), nullptr);
    EXPECT_EQ(t.tm_mday, 10);
    EXPECT_EQ(Core::ParseTime(nullptr, "%d", &t), nullptr);
}

TEST(TimeParsing, ParseTimeNumberBoundsDigits)
{
    int v = -1;
    const char* text = "1234";
    EXPECT_EQ(Core::ParseTimeNumber(text, &v, 0, 59), text + 2);
    EXPECT_EQ(v, 12);
    const char* seven = "7x";
    EXPECT_EQ(Core::ParseTimeNumber(seven, &v, 1, 12), seven + 1);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(Core::ParseTimeNumber("13", &v, 1, 12), nullptr);
    EXPECT_EQ(Core::ParseTimeNumber("0", &v, 1, 12), nullptr);
    EXPECT_EQ(Core::ParseTimeNumber("", &v, 0, 12), nullptr);
}

} // namespace
