// Date serials (calendar arithmetic, negative serials, text in several locales, parsing) and
// the locale table.
#include "vbscript/datetime.h"
#include "vbscript/locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

// Readable QString values in failure messages.
[[maybe_unused]] static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace vbs;
using namespace Qt::StringLiterals;

namespace {

class DateTime : public ::testing::Test
{
protected:
    void SetUp() override { previous_ = setCurrentLcid(1033); }
    void TearDown() override { setCurrentLcid(previous_); }

private:
    int previous_ = 0;
};

const double kJan31 = 45322; // 2024-01-31

TEST_F(DateTime, FromDateRollsOver)
{
    struct Case
    {
        int y, m, d;
        bool ok;
        double serial;
    } cases[] = {
        {2024, 1, 31, true, kJan31}, {1899, 12, 30, true, 0},     {2024, 13, 1, true, 45658},
        {2024, 3, 0, true, 45351},   {2024, -1, 1, true, 45231},  {2024, 1, 32, true, 45323},
        {100, 1, 1, true, -657434},  {99, 12, 31, false, 0},      {9999, 12, 31, true, 2958465},
        {10000, 1, 1, false, 0},     {1900, 2, 29, true, 60 + 1}, {2000000000, 1, 1, false, 0},
    };
    for (const Case &c : cases) {
        double serial = -1;
        EXPECT_EQ(datetime::fromDate(c.y, c.m, c.d, serial), c.ok)
            << c.y << '-' << c.m << '-' << c.d;
        if (c.ok) {
            EXPECT_EQ(serial, c.serial) << c.y << '-' << c.m << '-' << c.d;
        }
    }
}

TEST_F(DateTime, SplitAndCombine)
{
    struct Case
    {
        double serial;
        int y, mo, d, h, mi, s, weekday;
    } cases[] = {
        {kJan31 + datetime::fromTime(13, 5, 9), 2024, 1, 31, 13, 5, 9, 4},
        {0, 1899, 12, 30, 0, 0, 0, 7},
        {-1.25, 1899, 12, 29, 6, 0, 0, 6},
        {datetime::combine(0, -0.25), 1899, 12, 29, 18, 0, 0, 6},
        {datetime::combine(kJan31, 1.5), 2024, 2, 1, 12, 0, 0, 5},
        {0.999999999, 1899, 12, 31, 0, 0, 0, 1}, // rounds to the next midnight
        {-657434, 100, 1, 1, 0, 0, 0, 6},
    };
    for (const Case &c : cases) {
        const datetime::Parts p = datetime::split(c.serial);
        EXPECT_EQ(
            (std::vector<int> {p.year, p.month, p.day, p.hour, p.minute, p.second, p.weekday}),
            (std::vector<int> {c.y, c.mo, c.d, c.h, c.mi, c.s, c.weekday}))
            << c.serial;
    }
    EXPECT_DOUBLE_EQ(datetime::combine(-1, 0.25), -1.25);
    EXPECT_DOUBLE_EQ(datetime::fromTime(25, -60, 0), 1.0);
}

TEST_F(DateTime, TextInLocales)
{
    const double afternoon = kJan31 + datetime::fromTime(13, 5, 9);
    struct Case
    {
        int lcid;
        double serial;
        const char16_t *text;
    } cases[] = {
        {1033, afternoon, u"1/31/2024 1:05:09 PM"},
        {1033, kJan31, u"1/31/2024"},
        {1033, 0.5, u"12:00:00 PM"},
        {1033, 0, u"12:00:00 AM"},
        {1033, -1.25, u"12/29/1899 6:00:00 AM"},
        {1041, afternoon, u"2024/01/31 13:05:09"},
        {2057, afternoon, u"31/01/2024 13:05:09"},
        {1031, afternoon, u"31.01.2024 13:05:09"},
        {1036, kJan31 + 0.25, u"31/01/2024 06:00:00"},
    };
    for (const Case &c : cases) {
        setCurrentLcid(c.lcid);
        EXPECT_EQ(datetime::toString(c.serial), QString::fromUtf16(c.text)) << c.lcid;
    }
    setCurrentLcid(1033);
    EXPECT_EQ(datetime::format(afternoon, u"dddd, MMMM d, yyyy"), u"Wednesday, January 31, 2024"_s);
    EXPECT_EQ(datetime::format(afternoon, u"yy-MM-dd hh:mm 'at' tt"), u"24-01-31 01:05 at PM"_s);
}

TEST_F(DateTime, Parse)
{
    const double t130509 = datetime::fromTime(13, 5, 9);
    double jan1950;
    ASSERT_TRUE(datetime::fromDate(1950, 1, 31, jan1950));
    struct Case
    {
        int lcid;
        const char16_t *text;
        bool ok;
        double serial;
    } cases[] = {
        {1033, u"1/31/2024", true, kJan31},
        {1033, u"2024-01-31", true, kJan31},
        {1033, u"January 31, 2024", true, kJan31},
        {1033, u"31 Jan 2024", true, kJan31},
        {1033, u"31-jan-2024", true, kJan31},
        {1033, u"Wednesday, January 31, 2024", false, 0},
        {1033, u"1/31/2024 1:05:09 PM", true, kJan31 + t130509},
        {1033, u"13:05:09 1/31/2024", true, kJan31 + t130509},
        {1033, u"13:05:09", true, t130509},
        {1033, u"1:05:09 pm", true, t130509},
        {1033, u"12:00 AM", true, 0},
        {1033, u"6 PM", true, 0.75},
        {1033, u"31/1/2024", true, kJan31}, // no 31st month: read day first
        {1033, u"1/31/24", true, kJan31},
        {1033, u"1/31/50", true, jan1950},
        {1033, u"1/2/2024", true, 45293},
        {2057, u"1/2/2024", true, 45323},
        {1031, u"31.01.2024 13:05:09", true, kJan31 + t130509},
        {1041, u"2024/01/31", true, kJan31},
        {1041, u"2024\u5e741\u670831\u65e5", true, kJan31},
        {1041, u"\u5348\u5f8c 1:05:09", true, t130509},
        {1033, u"PM 1:05:09", true, t130509},
        {1033, u"04.28.14", true, datetime::fromTime(4, 28, 14)}, // periods: a time here
        {1033, u"04.28.2014", false, 0},
        {1033, u"6 p.m.", true, 0.75},
        {1033, u"2/30/2024", false, 0},
        {1033, u"25:00", false, 0},
        {1033, u"13 PM", false, 0},
        {1033, u"12:60", false, 0},
        {1033, u"2024", false, 0},
        {1033, u"abc", false, 0},
        {1033, u"1/31/2024 junk", false, 0},
        {1033, u"", false, 0},
        {1033, u"1/1/10000", false, 0},
    };
    for (const Case &c : cases) {
        setCurrentLcid(c.lcid);
        double serial = -12345;
        const bool ok = datetime::parse(QStringView(c.text), serial);
        EXPECT_EQ(ok, c.ok) << QString::fromUtf16(c.text).toStdString();
        if (ok && c.ok) {
            EXPECT_NEAR(serial, c.serial, 1e-9) << QString::fromUtf16(c.text).toStdString();
        }
    }
}

TEST(Locale, Table)
{
    const int start = setCurrentLcid(1041);
    EXPECT_EQ(currentLcid(), 1041);
    EXPECT_EQ(setCurrentLcid(9999), 0); // unknown: nothing changes
    EXPECT_EQ(currentLcid(), 1041);
    EXPECT_EQ(setCurrentLcid(0), 1041); // back to the user's default
    EXPECT_EQ(currentLcid(), start);
    setCurrentLcid(1041);
    EXPECT_EQ(setCurrentLcid(1031), 1041);
    EXPECT_EQ(currentSettings().decimal, u","_s);
    EXPECT_EQ(currentLocale().language(), QLocale::German);
    setCurrentLcid(start);

    EXPECT_EQ(lcidOf(QLocale(u"ja_JP"_s)), 1041);
    EXPECT_EQ(lcidOf(QLocale(u"es_ES"_s)), 3082);
    EXPECT_EQ(lcidOf(QLocale::c()), 1033);
    bool ok = false;
    EXPECT_EQ(localeOf(1049, &ok).language(), QLocale::Russian);
    EXPECT_TRUE(ok);
    localeOf(12345, &ok);
    EXPECT_FALSE(ok);
}

// Each thread takes its first locale from the environment.
TEST(Locale, StartsFromEnvironment)
{
    struct Case
    {
        const char *lcAll;
        const char *lang;
        int lcid;
    } cases[] = {
        {"de_DE.UTF-8", nullptr, 1031}, {"C.UTF-8", "ja_JP.UTF-8", 1033},
        {nullptr, "fr_CA.UTF-8", 3084}, {nullptr, "pt_PT@euro", 2070},
        {"POSIX", nullptr, 1033},       {nullptr, "de_LU.UTF-8", 4103},
    };
    const QByteArray savedAll = qgetenv("LC_ALL"), savedLang = qgetenv("LANG");
    const QByteArray savedNumeric = qgetenv("LC_NUMERIC"), savedTime = qgetenv("LC_TIME");
    qunsetenv("LC_NUMERIC");
    qunsetenv("LC_TIME");
    for (const Case &c : cases) {
        c.lcAll ? qputenv("LC_ALL", c.lcAll) : qunsetenv("LC_ALL");
        c.lang ? qputenv("LANG", c.lang) : qunsetenv("LANG");
        int seen = 0;
        std::thread([&] { seen = currentLcid(); }).join();
        EXPECT_EQ(seen, c.lcid) << (c.lcAll ? c.lcAll : "") << ' ' << (c.lang ? c.lang : "");
    }
    auto restore = [](const char *name, const QByteArray &v) {
        v.isNull() ? qunsetenv(name) : qputenv(name, v);
    };
    restore("LC_ALL", savedAll);
    restore("LANG", savedLang);
    restore("LC_NUMERIC", savedNumeric);
    restore("LC_TIME", savedTime);
}

} // namespace
