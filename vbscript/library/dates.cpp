// Date and time functions. Arithmetic runs on a continuous time line (days from 1899-12-30,
// fraction = time), converted from and to the language's serials, whose fraction counts
// forward from midnight even for days before the epoch.
#include "vbscript/datetime.h"
#include "vbscript/error.h"
#include "vbscript/library/args.h"
#include "vbscript/library/builtins.h"
#include "vbscript/locale.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace vbs {

using namespace lib;

namespace {

double toLinear(double serial)
{
    const double day = std::trunc(serial);
    return day + std::fabs(serial - day);
}

double toSerial(double linear)
{
    const double day = std::floor(linear);
    const double frac = linear - day;
    return day >= 0 ? day + frac : day - frac;
}

// Whole seconds on the time line, rounded as the original rounds times to the second.
int64_t linearSeconds(double linear)
{
    return static_cast<int64_t>(std::llround(linear * 86400.0));
}

Value dateResult(double linear)
{
    const double serial = toSerial(linear);
    if (!(serial >= datetime::kMinSerial && serial <= datetime::kMaxSerial + 1e-9))
        raise(err::IllegalCall);
    return Value::date(serial);
}

Value dateFromSeconds(int64_t secs)
{
    const int64_t day = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
    const int64_t rest = secs - day * 86400;
    return dateResult(static_cast<double>(day) + static_cast<double>(rest) / 86400.0);
}

// A date argument as its serial (CDate rules: text is parsed, numbers are serials).
double serialOf(const Value &v)
{
    return v.toDate();
}

bool isLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

double serialOfDate(int y, int m, int d)
{
    double s = 0;
    if (!datetime::fromDate(y, m, d, s))
        raise(err::IllegalCall);
    return s;
}

// 1 = Sunday ... 7 = Saturday for a day number on the time line (day 0 was a Saturday).
int weekdayOfDay(int64_t day)
{
    int64_t w = (day + 6) % 7;
    if (w < 0)
        w += 7;
    return static_cast<int>(w) + 1;
}

int systemFirstDay()
{
    const int qt = currentLocale().firstDayOfWeek(); // Monday = 1 ... Sunday = 7
    return qt % 7 + 1;
}

// Weekday, DatePart and DateDiff count from Sunday when left out; WeekdayName from the
// system's first day.
int firstDayArg(std::span<const Value> args, size_t i, int byDefault = 1)
{
    if (!given(args, i))
        return byDefault == 0 ? systemFirstDay() : byDefault;
    const int32_t d = number(args[i]);
    if (d < 0 || d > 7)
        raise(err::IllegalCall);
    return d == 0 ? systemFirstDay() : d;
}

int firstWeekArg(std::span<const Value> args, size_t i)
{
    if (!given(args, i))
        return 1;
    const int32_t w = number(args[i]);
    if (w < 0 || w > 3)
        raise(err::IllegalCall);
    if (w == 0)
        return currentLocale().firstDayOfWeek() == Qt::Monday ? 2 : 1;
    return w;
}

int daysSinceWeekStart(int64_t day, int firstDay)
{
    return (weekdayOfDay(day) - firstDay + 7) % 7;
}

int64_t januaryFirst(int year)
{
    // Years before 100 lie outside the calendar's range; week 1 of 100 still needs one.
    if (year < 100)
        return static_cast<int64_t>(serialOfDate(100, 1, 1)) - 365;
    return static_cast<int64_t>(serialOfDate(year, 1, 1));
}

// The first day of week 1 of a year.
int64_t weekOneStart(int year, int firstDay, int firstWeek)
{
    const int64_t jan1 = januaryFirst(year);
    const int before = daysSinceWeekStart(jan1, firstDay);
    int64_t start = jan1 - before;
    if ((firstWeek == 2 && 7 - before < 4) || (firstWeek == 3 && before != 0))
        start += 7;
    return start;
}

// With four-day weeks the last days of December may already be week 1 of the next year.
int weekOfYear(int64_t day, int year, int firstDay, int firstWeek)
{
    if (firstWeek == 2 && year < 9999 && day >= weekOneStart(year + 1, firstDay, firstWeek))
        return 1;
    int64_t start = weekOneStart(year, firstDay, firstWeek);
    if (day < start)
        start = weekOneStart(year - 1, firstDay, firstWeek);
    return static_cast<int>((day - start) / 7 + 1);
}

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval intervalArg(const Value &v)
{
    const QString s = text(v).toLower();
    if (s == u"yyyy")
        return Interval::Year;
    if (s == u"q")
        return Interval::Quarter;
    if (s == u"m")
        return Interval::Month;
    if (s == u"y")
        return Interval::DayOfYear;
    if (s == u"d")
        return Interval::Day;
    if (s == u"w")
        return Interval::Weekday;
    if (s == u"ww")
        return Interval::Week;
    if (s == u"h")
        return Interval::Hour;
    if (s == u"n")
        return Interval::Minute;
    if (s == u"s")
        return Interval::Second;
    raise(err::IllegalCall);
}

Value integer(int v)
{
    return Value::integer(static_cast<int16_t>(v));
}

Value addMonths(double serial, int64_t months)
{
    const datetime::Parts p = datetime::split(serial);
    const int64_t total = static_cast<int64_t>(p.year) * 12 + (p.month - 1) + months;
    const int64_t y = total >= 0 ? total / 12 : -((-total + 11) / 12);
    const int m = static_cast<int>(total - y * 12) + 1;
    if (y < 100 || y > 9999)
        raise(err::IllegalCall);
    const int d = std::min(p.day, daysInMonth(static_cast<int>(y), m));
    const double day = serialOfDate(static_cast<int>(y), m, d);
    const double time = datetime::fromTime(p.hour, p.minute, p.second);
    return dateResult(day + time);
}

Value fnDateAdd(Context &, std::span<const Value> args)
{
    const Interval iv = intervalArg(args[0]);
    const Value n = plain(args[1]);
    if (n.isNull())
        raise(err::InvalidUseOfNull);
    const double amount = n.toDouble();
    const Value d = plain(args[2]);
    if (d.isNull())
        return Value::null();
    const double serial = serialOf(d);
    if (!std::isfinite(amount) || std::fabs(amount) > 1e12)
        raise(err::IllegalCall);
    const auto k = static_cast<int64_t>(std::nearbyint(amount));
    const int64_t secs = linearSeconds(toLinear(serial));
    switch (iv) {
    case Interval::Year: return addMonths(serial, k * 12);
    case Interval::Quarter: return addMonths(serial, k * 3);
    case Interval::Month: return addMonths(serial, k);
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday: return dateFromSeconds(secs + k * 86400);
    case Interval::Week: return dateFromSeconds(secs + k * 7 * 86400);
    case Interval::Hour: return dateFromSeconds(secs + k * 3600);
    case Interval::Minute: return dateFromSeconds(secs + k * 60);
    case Interval::Second: return dateFromSeconds(secs + k);
    }
    return Value();
}

int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

Value fnDateDiff(Context &, std::span<const Value> args)
{
    const Interval iv = intervalArg(args[0]);
    const int firstDay = firstDayArg(args, 3);
    firstWeekArg(args, 4);
    const Value a = plain(args[1]);
    const Value b = plain(args[2]);
    if (a.isNull() || b.isNull())
        return Value::null();
    const double s1 = serialOf(a);
    const double s2 = serialOf(b);
    const int64_t t1 = linearSeconds(toLinear(s1));
    const int64_t t2 = linearSeconds(toLinear(s2));
    const int64_t day1 = floorDiv(t1, 86400);
    const int64_t day2 = floorDiv(t2, 86400);
    const datetime::Parts p1 = datetime::split(s1);
    const datetime::Parts p2 = datetime::split(s2);
    int64_t r = 0;
    switch (iv) {
    case Interval::Year: r = p2.year - p1.year; break;
    case Interval::Quarter:
        r = (p2.year * 4 + (p2.month - 1) / 3) - (p1.year * 4 + (p1.month - 1) / 3);
        break;
    case Interval::Month: r = (p2.year * 12 + p2.month) - (p1.year * 12 + p1.month); break;
    case Interval::DayOfYear:
    case Interval::Day: r = day2 - day1; break;
    case Interval::Weekday: r = (day2 - day1) / 7; break;
    case Interval::Week:
        r = floorDiv(day2 - daysSinceWeekStart(day2, firstDay), 7)
            - floorDiv(day1 - daysSinceWeekStart(day1, firstDay), 7);
        break;
    case Interval::Hour: r = floorDiv(t2, 3600) - floorDiv(t1, 3600); break;
    case Interval::Minute: r = floorDiv(t2, 60) - floorDiv(t1, 60); break;
    case Interval::Second: r = t2 - t1; break;
    }
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max())
        raise(err::Overflow);
    return Value::longValue(static_cast<int32_t>(r));
}

Value fnDatePart(Context &, std::span<const Value> args)
{
    const Interval iv = intervalArg(args[0]);
    const int firstDay = firstDayArg(args, 2);
    const int firstWeek = firstWeekArg(args, 3);
    const Value d = plain(args[1]);
    if (d.isNull())
        return Value::null();
    const double serial = serialOf(d);
    const datetime::Parts p = datetime::split(serial);
    const int64_t day = floorDiv(linearSeconds(toLinear(serial)), 86400);
    switch (iv) {
    case Interval::Year: return integer(p.year);
    case Interval::Quarter: return integer((p.month - 1) / 3 + 1);
    case Interval::Month: return integer(p.month);
    case Interval::DayOfYear:
        return integer(static_cast<int>(day - static_cast<int64_t>(serialOfDate(p.year, 1, 1)))
                       + 1);
    case Interval::Day: return integer(p.day);
    case Interval::Weekday: return integer(daysSinceWeekStart(day, firstDay) + 1);
    case Interval::Week: return integer(weekOfYear(day, p.year, firstDay, firstWeek));
    case Interval::Hour: return integer(p.hour);
    case Interval::Minute: return integer(p.minute);
    case Interval::Second: return integer(p.second);
    }
    return Value();
}

Value fnDateSerial(Context &, std::span<const Value> args)
{
    int32_t y = number(args[0]);
    const int32_t m = number(args[1]);
    const int32_t d = number(args[2]);
    if (y >= 0 && y <= 29)
        y += 2000;
    else if (y >= 30 && y <= 99)
        y += 1900;
    double s = 0;
    if (!datetime::fromDate(y, m, d, s))
        raise(err::IllegalCall);
    return Value::date(s);
}

Value fnTimeSerial(Context &, std::span<const Value> args)
{
    const int32_t h = number(args[0]);
    const int32_t m = number(args[1]);
    const int32_t s = number(args[2]);
    const double secs = static_cast<double>(h) * 3600 + static_cast<double>(m) * 60 + s;
    return dateFromSeconds(static_cast<int64_t>(secs));
}

// DateValue and TimeValue take no Null: toDate() raises 94 for it.
Value fnDateValue(Context &, std::span<const Value> args)
{
    const Value v = plain(args[0]);
    return dateResult(std::floor(toLinear(serialOf(v))));
}

Value fnTimeValue(Context &, std::span<const Value> args)
{
    const Value v = plain(args[0]);
    const int64_t secs = linearSeconds(toLinear(serialOf(v)));
    return dateFromSeconds(secs - floorDiv(secs, 86400) * 86400);
}

template<int datetime::Parts::*Field>
Value part(Context &, std::span<const Value> args)
{
    const Value v = plain(args[0]);
    if (v.isNull())
        return Value::null();
    return integer(datetime::split(serialOf(v)).*Field);
}

Value fnWeekday(Context &, std::span<const Value> args)
{
    const int firstDay = firstDayArg(args, 1);
    const Value v = plain(args[0]);
    if (v.isNull())
        return Value::null();
    const int w = datetime::split(serialOf(v)).weekday;
    return integer((w - firstDay + 7) % 7 + 1);
}

bool flagArg(std::span<const Value> args, size_t i)
{
    if (!given(args, i))
        return false;
    const Value v = plain(args[i]);
    if (v.isNull())
        raise(err::InvalidUseOfNull);
    return v.toBool();
}

Value fnMonthName(Context &, std::span<const Value> args)
{
    const int32_t m = number(args[0]);
    if (m < 1 || m > 12)
        raise(err::IllegalCall);
    const bool abbreviate = flagArg(args, 1);
    return Value(
        currentLocale().monthName(m, abbreviate ? QLocale::ShortFormat : QLocale::LongFormat));
}

Value fnWeekdayName(Context &, std::span<const Value> args)
{
    const int32_t w = number(args[0]);
    const bool abbreviate = flagArg(args, 1);
    const int firstDay = firstDayArg(args, 2, 0);
    if (w < 1 || w > 7)
        raise(err::IllegalCall);
    const int vbDay = (w - 1 + firstDay - 1) % 7 + 1; // 1 = Sunday
    const int qtDay = vbDay == 1 ? 7 : vbDay - 1;
    return Value(
        currentLocale().dayName(qtDay, abbreviate ? QLocale::ShortFormat : QLocale::LongFormat));
}

double todaySerial(const QDate &d)
{
    return serialOfDate(d.year(), d.month(), d.day());
}

double timeFraction(const QTime &t)
{
    return datetime::fromTime(t.hour(), t.minute(), t.second());
}

Value fnNow(Context &, std::span<const Value>)
{
    const QDateTime now = QDateTime::currentDateTime();
    return Value::date(todaySerial(now.date()) + timeFraction(now.time()));
}

Value fnDate(Context &, std::span<const Value>)
{
    return Value::date(todaySerial(QDate::currentDate()));
}

Value fnTime(Context &, std::span<const Value>)
{
    return Value::date(timeFraction(QTime::currentTime()));
}

Value fnTimer(Context &, std::span<const Value>)
{
    const int ms = QTime::currentTime().msecsSinceStartOfDay();
    return Value::single(static_cast<float>(ms / 10) / 100.0f);
}

constexpr Builtin kDates[] = {
    {"Date", 0, 0, fnDate},
    {"DateAdd", 3, 3, fnDateAdd},
    {"DateDiff", 3, 5, fnDateDiff},
    {"DatePart", 2, 4, fnDatePart},
    {"DateSerial", 3, 3, fnDateSerial},
    {"DateValue", 1, 1, fnDateValue},
    {"Day", 1, 1, part<&datetime::Parts::day>},
    {"Hour", 1, 1, part<&datetime::Parts::hour>},
    {"Minute", 1, 1, part<&datetime::Parts::minute>},
    {"Month", 1, 1, part<&datetime::Parts::month>},
    {"MonthName", 1, 2, fnMonthName},
    {"Now", 0, 0, fnNow},
    {"Second", 1, 1, part<&datetime::Parts::second>},
    {"Time", 0, 0, fnTime},
    {"Timer", 0, 0, fnTimer},
    {"TimeSerial", 3, 3, fnTimeSerial},
    {"TimeValue", 1, 1, fnTimeValue},
    {"Weekday", 1, 2, fnWeekday},
    {"WeekdayName", 1, 3, fnWeekdayName},
    {"Year", 1, 1, part<&datetime::Parts::year>},
};

} // namespace

std::span<const Builtin> dateBuiltins()
{
    return kDates;
}

} // namespace vbs
