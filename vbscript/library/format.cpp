// FormatNumber, FormatCurrency, FormatPercent and FormatDateTime in the current locale.
// Numbers are rounded half away from zero on their decimal digits (15 significant for a
// Double), as the original's formatting does, not on the binary value.
#include "vbscript/datetime.h"
#include "vbscript/error.h"
#include "vbscript/library/args.h"
#include "vbscript/library/builtins.h"
#include "vbscript/locale.h"
#include "vbscript/numbers.h"

#include <QLocale>

#include <cmath>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace vbs {

using namespace lib;

namespace {

// A decimal number as digit strings, without sign.
struct Decimal
{
    bool negative = false;
    QString whole; // at least one digit
    QString fraction;
};

Decimal decimalOf(const Value &v)
{
    Decimal d;
    switch (v.type()) {
    case Type::Currency: {
        const int64_t c = v.rawCurrency();
        const uint64_t a = c < 0 ? 0 - static_cast<uint64_t>(c) : static_cast<uint64_t>(c);
        d.negative = c < 0;
        d.whole = QString::number(a / kCurrencyScale);
        d.fraction = QString::number(a % kCurrencyScale).rightJustified(4, u'0');
        return d;
    }
    case Type::Integer:
    case Type::Long:
    case Type::Byte:
    case Type::Boolean:
    case Type::Empty: {
        const int32_t n = v.toLong();
        d.negative = n < 0;
        d.whole = QString::number(std::abs(static_cast<int64_t>(n)));
        return d;
    }
    default: break;
    }
    const double x = v.type() == Type::Single ? static_cast<double>(v.rawSingle()) : v.toDouble();
    if (!std::isfinite(x))
        raise(err::Overflow);
    d.negative = x < 0;
    // m.mmmmmmmmmmmmmme±x: 15 significant digits.
    const QString e = QString::number(std::fabs(x), 'e', v.type() == Type::Single ? 6 : 14);
    const qsizetype ePos = e.indexOf(u'e');
    QString mantissa = e.left(ePos);
    mantissa.remove(u'.');
    const int exp = e.mid(ePos + 1).toInt();
    if (exp >= 0) {
        if (mantissa.size() <= exp + 1) {
            d.whole = mantissa.leftJustified(exp + 1, u'0');
        } else {
            d.whole = mantissa.left(exp + 1);
            d.fraction = mantissa.mid(exp + 1);
        }
    } else {
        d.whole = u"0"_s;
        d.fraction = QString(-exp - 1, u'0') + mantissa;
    }
    return d;
}

bool isZero(const Decimal &d)
{
    for (QChar c : d.whole + d.fraction)
        if (c != u'0')
            return false;
    return true;
}

void roundTo(Decimal &d, int digits)
{
    if (d.fraction.size() > digits) {
        const bool up = d.fraction.at(digits) >= u'5';
        d.fraction.truncate(digits);
        if (up) {
            QString all = d.whole + d.fraction;
            qsizetype i = all.size() - 1;
            while (i >= 0 && all.at(i) == u'9')
                all[i--] = u'0';
            if (i < 0)
                all.prepend(u'1');
            else
                all[i] = QChar(static_cast<char16_t>(all.at(i).unicode() + 1));
            d.whole = all.left(all.size() - digits);
            d.fraction = all.right(digits);
        }
    }
    d.fraction = d.fraction.leftJustified(digits, u'0');
    qsizetype lead = 0;
    while (lead < d.whole.size() - 1 && d.whole.at(lead) == u'0')
        ++lead;
    d.whole.remove(0, lead);
    if (isZero(d))
        d.negative = false; // -0.001 shown with two decimals is 0.00
}

// The optional arguments shared by the three number formats.
struct Options
{
    int digits;
    bool leadingDigit = true;
    bool parens = false;
    bool group = true;
};

// vbTrue / vbFalse / vbUseDefault (or left out).
bool tristate(std::span<const Value> args, size_t i, bool byDefault)
{
    if (!given(args, i))
        return byDefault;
    const int32_t t = number(args[i]);
    if (t == -2)
        return byDefault;
    return t != 0;
}

Options optionsOf(std::span<const Value> args, int defaultDigits, bool defaultParens)
{
    Options o;
    o.digits = defaultDigits;
    if (given(args, 1)) {
        const int32_t n = number(args[1]);
        if (n < -1 || n > 255)
            raise(err::IllegalCall);
        if (n >= 0)
            o.digits = n;
    }
    o.leadingDigit = tristate(args, 2, true);
    o.parens = tristate(args, 3, defaultParens);
    o.group = tristate(args, 4, true);
    return o;
}

// The format functions take no Null: it is a type mismatch for them, not 94.
Value numericArg(const Value &arg)
{
    const Value v = plain(arg);
    if (v.isNull())
        raise(err::TypeMismatch);
    if (v.isString()) {
        double d = 0;
        if (!numbers::parse(v.rawString(), d))
            raise(err::TypeMismatch);
        return Value::real(d);
    }
    if (v.type() == Type::Date)
        return Value::real(v.rawDouble());
    return v;
}

// The number's digits with separators, without sign.
QString digitsText(const Decimal &d, const Options &o)
{
    const RegionalSettings &rs = currentSettings();
    QString whole = d.whole;
    if (whole == u"0" && !o.leadingDigit && o.digits > 0)
        whole.clear();
    if (o.group && !rs.group.isEmpty()) {
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, rs.group);
    }
    if (o.digits > 0)
        return whole + rs.decimal + d.fraction;
    return whole;
}

QString withSign(const QString &body, bool negative, bool parens)
{
    if (!negative)
        return body;
    if (parens)
        return u'(' + body + u')';
    // A plain hyphen-minus, as the original's regional settings have it (not U+2212).
    return u'-' + body;
}

Value fnFormatNumber(Context &, std::span<const Value> args)
{
    const Value v = numericArg(args[0]);
    const Options o = optionsOf(args, 2, false);
    Decimal d = decimalOf(v);
    roundTo(d, o.digits);
    return Value(withSign(digitsText(d, o), d.negative, o.parens));
}

Value fnFormatPercent(Context &, std::span<const Value> args)
{
    const Value v = numericArg(args[0]);
    const Options o = optionsOf(args, 2, false);
    Decimal d = decimalOf(v);
    // Times 100 on the digits, so no binary rounding creeps in.
    QString f = d.fraction.leftJustified(2, u'0');
    d.whole += f.left(2);
    d.fraction = f.mid(2);
    roundTo(d, o.digits);
    return Value(withSign(digitsText(d, o) + u'%', d.negative, o.parens));
}

// Where the locale puts its currency symbol, and how many decimals it shows.
struct CurrencyForm
{
    QString prefix, suffix;
    int digits = 2;
};

CurrencyForm currencyForm()
{
    const QLocale &locale = currentLocale();
    const QString symbol = currentSettings().currency;
    CurrencyForm f;
    const QString one = locale.toCurrencyString(1.0, symbol, 0);
    const qsizetype at = one.indexOf(u'1');
    if (at >= 0) {
        f.prefix = one.left(at);
        f.suffix = one.mid(at + 1);
    } else {
        f.prefix = symbol;
    }
    const QString sample = locale.toCurrencyString(1.5, symbol);
    const qsizetype dot = sample.indexOf(locale.decimalPoint());
    if (dot < 0) {
        f.digits = 0;
    } else {
        int n = 0;
        for (qsizetype i = dot + locale.decimalPoint().size();
             i < sample.size() && sample.at(i).isDigit(); ++i)
            ++n;
        f.digits = n;
    }
    return f;
}

Value fnFormatCurrency(Context &, std::span<const Value> args)
{
    const Value v = numericArg(args[0]);
    const CurrencyForm cf = currencyForm();
    // English (United States) shows negative amounts in parentheses by default.
    const Options o = optionsOf(args, cf.digits, currentLcid() == 1033);
    Decimal d = decimalOf(v);
    roundTo(d, o.digits);
    const QString body = cf.prefix + digitsText(d, o) + cf.suffix;
    return Value(withSign(body, d.negative, o.parens));
}

// Locales whose time pattern carries an empty AM/PM designator would leave a space behind.
QString formatted(double serial, QStringView pattern)
{
    return datetime::format(serial, pattern).trimmed();
}

Value fnFormatDateTime(Context &, std::span<const Value> args)
{
    const Value v = plain(args[0]);
    if (v.isNull())
        raise(err::TypeMismatch);
    const double serial = v.toDate();
    const int32_t format = given(args, 1) ? number(args[1]) : 0;
    const RegionalSettings &rs = currentSettings();
    switch (format) {
    case 0: return Value(datetime::toString(serial));
    case 1: return Value(formatted(serial, rs.longDate));
    case 2: return Value(formatted(serial, rs.shortDate));
    case 3: return Value(formatted(serial, rs.longTime));
    case 4: return Value(formatted(serial, u"HH:mm"));
    default: raise(err::IllegalCall);
    }
}

constexpr Builtin kFormat[] = {
    {"FormatCurrency", 1, 5, fnFormatCurrency},
    {"FormatDateTime", 1, 2, fnFormatDateTime},
    {"FormatNumber", 1, 5, fnFormatNumber},
    {"FormatPercent", 1, 5, fnFormatPercent},
};

} // namespace

std::span<const Builtin> formatBuiltins()
{
    return kFormat;
}

} // namespace vbs
