// The per-thread current locale. LCIDs and locale names map through ICU; the table keeps
// only the date and time patterns the original platform uses, which neither ICU nor Qt has.
#include "locale.h"

#include <QByteArray>
#include <QString>

#include <unicode/uloc.h>

using namespace Qt::StringLiterals;

namespace vbs {

namespace {

struct Entry
{
    int lcid;
    const char16_t *name; // BCP 47, for the reader
    const char16_t *shortDate;
    const char16_t *longDate;
    const char16_t *shortTime;
    const char16_t *longTime;
    const char16_t *am;
    const char16_t *pm;
};

// The formats the original's platform uses for each locale by default.
constexpr Entry kLocales[] = {
    {1033, u"en-US", u"M/d/yyyy", u"dddd, MMMM d, yyyy", u"h:mm tt", u"h:mm:ss tt", u"AM", u"PM"},
    {2057, u"en-GB", u"dd/MM/yyyy", u"dd MMMM yyyy", u"HH:mm", u"HH:mm:ss", u"AM", u"PM"},
    {3081, u"en-AU", u"d/MM/yyyy", u"dddd, d MMMM yyyy", u"h:mm tt", u"h:mm:ss tt", u"AM", u"PM"},
    {4105, u"en-CA", u"yyyy-MM-dd", u"MMMM d, yyyy", u"h:mm tt", u"h:mm:ss tt", u"a.m.", u"p.m."},
    {5129, u"en-NZ", u"d/MM/yyyy", u"dddd, d MMMM yyyy", u"h:mm tt", u"h:mm:ss tt", u"a.m.",
     u"p.m."},
    {6153, u"en-IE", u"dd/MM/yyyy", u"dd MMMM yyyy", u"HH:mm", u"HH:mm:ss", u"a.m.", u"p.m."},
    {7177, u"en-ZA", u"yyyy/MM/dd", u"dd MMMM yyyy", u"HH:mm", u"HH:mm:ss", u"AM", u"PM"},
    {16393, u"en-IN", u"dd-MM-yyyy", u"dd MMMM yyyy", u"HH:mm", u"HH:mm:ss", u"AM", u"PM"},
    {1041, u"ja-JP", u"yyyy/MM/dd", u"yyyy'\u5e74'M'\u6708'd'\u65e5'", u"H:mm", u"H:mm:ss",
     u"\u5348\u524d", u"\u5348\u5f8c"},
    {1031, u"de-DE", u"dd.MM.yyyy", u"dddd, d. MMMM yyyy", u"HH:mm", u"HH:mm:ss", u"", u""},
    {3079, u"de-AT", u"dd.MM.yyyy", u"dddd, d. MMMM yyyy", u"HH:mm", u"HH:mm:ss", u"", u""},
    {2055, u"de-CH", u"dd.MM.yyyy", u"dddd, d. MMMM yyyy", u"HH:mm", u"HH:mm:ss", u"", u""},
    {1036, u"fr-FR", u"dd/MM/yyyy", u"dddd d MMMM yyyy", u"HH:mm", u"HH:mm:ss", u"", u""},
    {2060, u"fr-BE", u"dd-MM-yy", u"dddd d MMMM yyyy", u"HH:mm", u"HH:mm:ss", u"", u""},
    {3084, u"fr-CA", u"yyyy-MM-dd", u"d MMMM yyyy", u"HH:mm", u"HH:mm:ss", u"", u""},
    {4108, u"fr-CH", u"dd.MM.yyyy", u"dddd, d MMMM yyyy", u"HH:mm", u"HH:mm:ss", u"", u""},
    {1040, u"it-IT", u"dd/MM/yyyy", u"dddd d MMMM yyyy", u"HH:mm", u"HH:mm:ss", u"", u""},
    {3082, u"es-ES", u"dd/MM/yyyy", u"dddd, d' de 'MMMM' de 'yyyy", u"H:mm", u"H:mm:ss", u"", u""},
    {1034, u"es-ES", u"dd/MM/yyyy", u"dddd, d' de 'MMMM' de 'yyyy", u"H:mm", u"H:mm:ss", u"", u""},
    {2058, u"es-MX", u"dd/MM/yyyy", u"dddd, d' de 'MMMM' de 'yyyy", u"hh:mm tt", u"hh:mm:ss tt",
     u"a. m.", u"p. m."},
    {1043, u"nl-NL", u"d-M-yyyy", u"dddd d MMMM yyyy", u"HH:mm", u"HH:mm:ss", u"", u""},
    {2067, u"nl-BE", u"d/MM/yyyy", u"dddd d MMMM yyyy", u"H:mm", u"H:mm:ss", u"", u""},
    {1046, u"pt-BR", u"dd/MM/yyyy", u"dddd, d' de 'MMMM' de 'yyyy", u"HH:mm", u"HH:mm:ss", u"",
     u""},
    {2070, u"pt-PT", u"dd/MM/yyyy", u"dddd, d' de 'MMMM' de 'yyyy", u"HH:mm", u"HH:mm:ss", u"",
     u""},
    {1049, u"ru-RU", u"dd.MM.yyyy", u"d MMMM yyyy '\u0433.'", u"H:mm", u"H:mm:ss", u"", u""},
    {1058, u"uk-UA", u"dd.MM.yyyy", u"d MMMM yyyy' \u0440.'", u"H:mm", u"H:mm:ss", u"", u""},
    {2052, u"zh-CN", u"yyyy/M/d", u"yyyy'\u5e74'M'\u6708'd'\u65e5'", u"H:mm", u"H:mm:ss",
     u"\u4e0a\u5348", u"\u4e0b\u5348"},
    {1028, u"zh-TW", u"yyyy/M/d", u"yyyy'\u5e74'M'\u6708'd'\u65e5'", u"tt hh:mm", u"tt hh:mm:ss",
     u"\u4e0a\u5348", u"\u4e0b\u5348"},
    {3076, u"zh-HK", u"d/M/yyyy", u"yyyy'\u5e74'M'\u6708'd'\u65e5'", u"H:mm", u"H:mm:ss",
     u"\u4e0a\u5348", u"\u4e0b\u5348"},
    {1042, u"ko-KR", u"yyyy-MM-dd", u"yyyy'\ub144' M'\uc6d4' d'\uc77c' dddd", u"tt h:mm",
     u"tt h:mm:ss", u"\uc624\uc804", u"\uc624\ud6c4"},
    {1053, u"sv-SE", u"yyyy-MM-dd", u"'den 'd MMMM yyyy", u"HH:mm", u"HH:mm:ss", u"", u""},
    {1044, u"nb-NO", u"dd.MM.yyyy", u"d. MMMM yyyy", u"HH:mm", u"HH:mm:ss", u"", u""},
    {1030, u"da-DK", u"dd-MM-yyyy", u"d. MMMM yyyy", u"HH:mm", u"HH:mm:ss", u"", u""},
    {1035, u"fi-FI", u"d.M.yyyy", u"'d. MMMM'ta 'yyyy", u"H:mm", u"H:mm:ss", u"", u""},
    {1039, u"is-IS", u"d.M.yyyy", u"d. MMMM yyyy", u"HH:mm", u"HH:mm:ss", u"", u""},
    {1045, u"pl-PL", u"dd.MM.yyyy", u"d MMMM yyyy", u"HH:mm", u"HH:mm:ss", u"", u""},
    {1029, u"cs-CZ", u"dd.MM.yyyy", u"dddd d. MMMM yyyy", u"H:mm", u"H:mm:ss", u"", u""},
    {1051, u"sk-SK", u"d. M. yyyy", u"dddd d. MMMM yyyy", u"H:mm", u"H:mm:ss", u"", u""},
    {1060, u"sl-SI", u"d. MM. yyyy", u"dddd, d. MMMM yyyy", u"HH:mm", u"HH:mm:ss", u"", u""},
    {1050, u"hr-HR", u"d.M.yyyy.", u"d. MMMM yyyy.", u"H:mm", u"H:mm:ss", u"", u""},
    {1038, u"hu-HU", u"yyyy. MM. dd.", u"yyyy. MMMM d.", u"H:mm", u"H:mm:ss", u"de.", u"du."},
    {1048, u"ro-RO", u"dd.MM.yyyy", u"dddd, d MMMM yyyy", u"HH:mm", u"HH:mm:ss", u"", u""},
    {1026, u"bg-BG", u"d.M.yyyy '\u0433.'", u"d MMMM yyyy '\u0433.'", u"H:mm '\u0447.'",
     u"H:mm:ss '\u0447.'", u"", u""},
    {1061, u"et-EE", u"d.MM.yyyy", u"d. MMMM yyyy", u"H:mm", u"H:mm:ss", u"", u""},
    {1062, u"lv-LV", u"dd.MM.yyyy.", u"dddd, yyyy. 'gada' d. MMMM", u"HH:mm", u"HH:mm:ss", u"",
     u""},
    {1063, u"lt-LT", u"yyyy-MM-dd", u"yyyy 'm.' MMMM d 'd.'", u"HH:mm", u"HH:mm:ss", u"", u""},
    {1055, u"tr-TR", u"d.MM.yyyy", u"d MMMM yyyy dddd", u"HH:mm", u"HH:mm:ss", u"\u00d6\u00d6",
     u"\u00d6S"},
    {1032, u"el-GR", u"d/M/yyyy", u"dddd, d MMMM yyyy", u"h:mm tt", u"h:mm:ss tt", u"\u03c0\u03bc",
     u"\u03bc\u03bc"},
    {1037, u"he-IL", u"dd/MM/yyyy", u"dddd dd MMMM yyyy", u"HH:mm", u"HH:mm:ss", u"AM", u"PM"},
    {1025, u"ar-SA", u"dd/MM/yyyy", u"dd/MMMM/yyyy", u"hh:mm tt", u"hh:mm:ss tt", u"\u0635",
     u"\u0645"},
    {1081, u"hi-IN", u"dd-MM-yyyy", u"dd MMMM yyyy", u"HH:mm", u"HH:mm:ss",
     u"\u092a\u0942\u0930\u094d\u0935\u093e\u0939\u094d\u0928",
     u"\u0905\u092a\u0930\u093e\u0939\u094d\u0928"},
    {1054, u"th-TH", u"d/M/yyyy", u"d MMMM yyyy", u"H:mm", u"H:mm:ss", u"AM", u"PM"},
    {1066, u"vi-VN", u"dd/MM/yyyy", u"dd MMMM yyyy", u"h:mm tt", u"h:mm:ss tt", u"SA", u"CH"},
    {1057, u"id-ID", u"dd/MM/yyyy", u"dd MMMM yyyy", u"HH:mm", u"HH:mm:ss", u"", u""},
    {1086, u"ms-MY", u"d/MM/yyyy", u"d MMMM yyyy", u"h:mm tt", u"h:mm:ss tt", u"PG", u"PTG"},
    {1027, u"ca-ES", u"dd/MM/yyyy", u"dddd, d MMMM' de 'yyyy", u"H:mm", u"H:mm:ss", u"", u""},
};

// The table's patterns for an LCID: the exact entry, else one of the same primary language
// (de-LU takes de-DE's), so that a locale the table lacks still writes dates as its language.
const Entry *patternsFor(int lcid)
{
    for (const Entry &e : kLocales)
        if (e.lcid == lcid)
            return &e;
    for (const Entry &e : kLocales)
        if ((e.lcid & 0x3FF) == (lcid & 0x3FF))
            return &e;
    return nullptr;
}

QString icuName(int lcid)
{
    if (lcid <= 0)
        return QString();
    char buffer[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n
        = uloc_getLocaleForLCID(static_cast<uint32_t>(lcid), buffer, sizeof buffer, &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || n <= 0)
        return QString();
    // ICU answers an unknown region with its language's default locale: only an LCID that
    // comes back from the name is one ICU knows.
    if (uloc_getLCID(buffer) != static_cast<uint32_t>(lcid))
        return QString();
    return QString::fromLatin1(buffer, n);
}

int icuLcid(const QString &name)
{
    const QByteArray id = name.toLatin1();
    return static_cast<int>(uloc_getLCID(id.constData()));
}

// The Qt locale behind an LCID; language C when neither ICU nor Qt knows it.
QLocale qtLocaleOf(int lcid)
{
    if (lcid == 1033)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    const QString name = icuName(lcid);
    if (name.isEmpty())
        return QLocale::c();
    // ICU writes a sort order after "@"; Qt takes the rest, and gives C for a language it
    // lacks.
    return QLocale(name.left(name.indexOf(u'@')));
}

// Qt's pattern syntax in the original's: h without AP means 24-hour (H), AP/ap/A/a is tt, the
// time zone has no counterpart.
QString originalPattern(const QString &qt)
{
    const bool twelveHour = qt.contains(u'a', Qt::CaseInsensitive);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < qt.size(); ++i) {
        const QChar c = qt[i];
        if (c == u'\'') {
            quoted = !quoted;
            out += c;
        } else if (quoted) {
            out += c;
        } else if (c == u'h' && !twelveHour) {
            out += u'H';
        } else if (c == u'a' || c == u'A') {
            if (i + 1 < qt.size() && (qt[i + 1] == u'p' || qt[i + 1] == u'P'))
                ++i;
            out += u"tt"_s;
        } else if (c == u't') {
            while (!out.isEmpty() && out.back() == u' ')
                out.chop(1);
        } else {
            out += c;
        }
    }
    return out.trimmed();
}

RegionalSettings settingsOf(int lcid, const QLocale &locale)
{
    RegionalSettings r;
    r.lcid = lcid;
    if (const Entry *e = patternsFor(lcid)) {
        r.shortDate = QString::fromUtf16(e->shortDate);
        r.longDate = QString::fromUtf16(e->longDate);
        r.shortTime = QString::fromUtf16(e->shortTime);
        r.longTime = QString::fromUtf16(e->longTime);
        r.am = QString::fromUtf16(e->am);
        r.pm = QString::fromUtf16(e->pm);
    } else {
        r.shortDate = originalPattern(locale.dateFormat(QLocale::ShortFormat));
        r.longDate = originalPattern(locale.dateFormat(QLocale::LongFormat));
        r.shortTime = originalPattern(locale.timeFormat(QLocale::ShortFormat));
        r.longTime = originalPattern(locale.timeFormat(QLocale::LongFormat));
        r.am = locale.amText();
        r.pm = locale.pmText();
    }
    r.decimal = locale.decimalPoint();
    r.group = locale.groupSeparator();
    // The original's platform uses a plain no-break space where Qt has the narrow one.
    r.group.replace(QChar(0x202F), QChar(0x00A0));
    // Arabic locales write numbers with the Latin separators there.
    r.decimal.replace(QChar(0x066B), u'.');
    r.group.replace(QChar(0x066C), u',');
    r.currency = locale.currencySymbol();
    // Japanese settings there use the plain yen sign, not the full-width one.
    r.currency.replace(QChar(0xFFE5), QChar(0x00A5));
    r.dateSeparator = u"/"_s;
    for (QChar c : r.shortDate)
        if (!c.isLetter() && c != u'\'') {
            r.dateSeparator = QString(c);
            break;
        }
    r.timeSeparator = u":"_s;
    for (QChar c : r.longTime)
        if (c == u':' || c == u'.') {
            r.timeSeparator = QString(c);
            break;
        }
    return r;
}

// "de_LU.UTF-8@euro" -> 4103; C and POSIX, and names nobody knows, count as 1033.
int lcidFromEnvironment()
{
    for (const char *var : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANG"}) {
        const QByteArray raw = qgetenv(var);
        if (raw.isEmpty())
            continue;
        QString name = QString::fromLocal8Bit(raw);
        for (QChar stop : {u'.', u'@'}) {
            const auto at = name.indexOf(stop);
            if (at >= 0)
                name.truncate(at);
        }
        if (name.isEmpty() || name == u"C"_s || name == u"POSIX"_s)
            break;
        const QLocale locale(name);
        return locale.language() == QLocale::C ? 1033 : lcidOf(locale);
    }
    return 1033;
}

struct State
{
    int lcid = 1033;
    int userDefault = 1033;
    QLocale locale;
    RegionalSettings settings;

    State()
    {
        userDefault = lcidFromEnvironment();
        select(userDefault, qtLocaleOf(userDefault));
    }
    void select(int id, const QLocale &qt)
    {
        lcid = id;
        locale = qt;
        settings = settingsOf(id, qt);
    }
};

State &state()
{
    thread_local State s;
    return s;
}

} // namespace

int currentLcid()
{
    return state().lcid;
}

const QLocale &currentLocale()
{
    return state().locale;
}

const RegionalSettings &currentSettings()
{
    return state().settings;
}

int setCurrentLcid(int lcid)
{
    State &s = state();
    if (lcid == 0)
        lcid = s.userDefault;
    bool known = false;
    const QLocale locale = localeOf(lcid, &known);
    if (!known)
        return 0;
    const int previous = s.lcid;
    if (lcid != s.lcid)
        s.select(lcid, locale);
    return previous;
}

int lcidOf(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return 1033;
    // Qt's name is language_TERRITORY, which ICU reads as the specific locale (en_US is 1033,
    // where the bare language would give the neutral 9); a script Qt adds only when it is not
    // the language's usual one.
    QString name = locale.name();
    const QLocale plain(locale.language(), locale.territory());
    if (plain.script() != locale.script()) {
        const QString full = locale.bcp47Name();
        const QByteArray tag = full.toLatin1();
        char buffer[ULOC_FULLNAME_CAPACITY];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t n
            = uloc_forLanguageTag(tag.constData(), buffer, sizeof buffer, nullptr, &status);
        if (U_SUCCESS(status) && n > 0 && status != U_STRING_NOT_TERMINATED_WARNING)
            name = QString::fromLatin1(buffer, n);
    }
    const int lcid = icuLcid(name);
    return lcid > 0 ? lcid : 1033;
}

QLocale localeOf(int lcid, bool *ok)
{
    const QLocale locale = qtLocaleOf(lcid);
    const bool known = locale.language() != QLocale::C;
    if (ok)
        *ok = known;
    return known ? locale : QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace vbs
