// Dates as the language keeps them: a double counting days from 1899-12-30, the fraction
// being the time of day (for negative serials the fraction still counts forward from
// midnight of the day named by the integer part, as the original does).
#pragma once

#include <QString>
#include <QStringView>

namespace vbs::datetime {

constexpr double kMinSerial = -657434.0; // 100-01-01
constexpr double kMaxSerial = 2958465.99999999; // 9999-12-31 23:59:59

struct Parts
{
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
    int weekday = 7; // 1 = Sunday ... 7 = Saturday
};

// The serial of a calendar date; months and days outside their range roll over (month 13 is
// January of the next year, day 0 the last day of the month before). False when the result
// lies outside 100-01-01 .. 9999-12-31. Years are taken as given (no two-digit rule here).
bool fromDate(int year, int month, int day, double &serial);
// The time fraction of h:m:s, rolling over as TimeSerial does (may be negative or >= 1).
double fromTime(int hour, int minute, int second);
// Serial (date part + time part) from a date and a time fraction, as the original combines them.
double combine(double datePart, double timeFraction);
Parts split(double serial);
// The CStr form in the current locale: short date and long time; the date alone at
// midnight, the time alone on 1899-12-30.
QString toString(double serial);
// Parses a date and/or time in the current locale's forms and the usual unambiguous ones
// (ISO 2024-01-31, month names, 12/31/2024 per locale order, "10:30 PM"), as CDate and
// IsDate accept them. False when the text is not a date.
bool parse(QStringView text, double &serial);
// The serial formatted by a pattern in the syntax of RegionalSettings (locale.h): d dd ddd dddd
// M MM MMM MMMM yy yyyy h hh H HH m mm s ss tt '...'; names in the current locale.
QString format(double serial, QStringView pattern);

} // namespace vbs::datetime
