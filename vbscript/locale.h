// The locale scripts see (GetLocale/SetLocale): number and date text follow it.
// Per thread; at start taken from LC_ALL / LC_* / LANG, the C/POSIX locale counting as
// English (United States), 1033.
#pragma once

#include <QLocale>

namespace vbs {

int currentLcid();
const QLocale &currentLocale();
// Switches the current locale; returns the previous LCID, or 0 (nothing changed) when the
// LCID is not one we know. 0 as argument means the user's default locale.
int setCurrentLcid(int lcid);
// The LCID of a Qt locale (1033 for en-US, 1041 for ja-JP, ...), 1033 when unknown.
int lcidOf(const QLocale &locale);
// The Qt locale for an LCID; ok = false when unknown.
QLocale localeOf(int lcid, bool *ok = nullptr);

// The regional settings the original shows for a locale. Date/time patterns use the original's
// syntax: d dd ddd dddd, M MM MMM MMMM, yy yyyy, h hh (12-hour), H HH, m mm, s ss, tt (AM/PM
// designator), '...' literal text; other characters stand for themselves.
struct RegionalSettings
{
    int lcid = 1033;
    QString shortDate; // M/d/yyyy
    QString longDate; // dddd, MMMM d, yyyy
    QString shortTime; // h:mm tt
    QString longTime; // h:mm:ss tt
    QString am, pm; // AM, PM
    QString decimal; // .
    QString group; // ,
    QString currency; // $ (symbol)
    QString dateSeparator; // /
    QString timeSeparator; // :
};
// The settings of the current locale.
const RegionalSettings &currentSettings();

} // namespace vbs
