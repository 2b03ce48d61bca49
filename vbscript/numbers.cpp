// Number text in the current locale: CStr forms and the string-to-number coercion.
#include "numbers.h"

#include "error.h"
#include "locale.h"
#include "value.h"

#include <charconv>
#include <cmath>
#include <string>

using namespace Qt::StringLiterals;

namespace vbs::numbers {

namespace {

// printf's %G with the given precision is the original's form: exponent when the decimal
// exponent is < -4 or >= the precision, at least two exponent digits.
QString formatG(double v, int precision)
{
    if (v == 0.0)
        return u"0"_s; // also -0
    if (std::isnan(v))
        return u"-1.#IND"_s;
    if (std::isinf(v))
        return v > 0 ? u"1.#INF"_s : u"-1.#INF"_s;
    // to_chars, unlike printf, ignores the C library's locale.
    char buf[40];
    const auto [end, ec]
        = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
    QString s = QString::fromLatin1(buf, end - buf).toUpper();
    const QString &decimal = currentSettings().decimal;
    if (decimal != u"."_s)
        s.replace(u'.', decimal);
    return s;
}

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int d;
    if (u >= u'0' && u <= u'9')
        d = u - u'0';
    else if (u >= u'a' && u <= u'f')
        d = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        d = u - u'A' + 10;
    else
        return -1;
    return d < base ? d : -1;
}

// The ASCII digit of a digit character ('0'..'9', also full-width), or 0.
char asciiDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return static_cast<char>(u);
    if (u >= 0xFF10 && u <= 0xFF19)
        return static_cast<char>('0' + (u - 0xFF10));
    return 0;
}

// &Hxxx / &Oxxx: up to 16 bits of digits give an Integer (so &HFFFF is -1), more a Long;
// beyond 32 bits they overflow.
Reading parseRadix(QStringView t, double &out)
{
    if (t.size() < 3 || t[0] != u'&')
        return Reading::NotNumeric;
    const QChar kind = t[1].toUpper();
    int base;
    if (kind == u'H')
        base = 16;
    else if (kind == u'O')
        base = 8;
    else
        return Reading::NotNumeric;
    QStringView digits = t.mid(2);
    if (digits.endsWith(u'&'))
        digits.chop(1);
    if (digits.isEmpty())
        return Reading::NotNumeric;
    uint64_t value = 0;
    bool overflow = false;
    for (QChar c : digits) {
        const int d = digitValue(c, base);
        if (d < 0)
            return Reading::NotNumeric;
        value = value * base + d;
        overflow = overflow || value > 0xFFFFFFFFull;
        value &= 0xFFFFFFFFFull;
    }
    if (overflow)
        return Reading::Overflow;
    if (value <= 0xFFFF && (base == 16 ? digits.size() <= 4 : value <= 0xFFFF))
        out = static_cast<int16_t>(static_cast<uint16_t>(value));
    else
        out = static_cast<int32_t>(static_cast<uint32_t>(value));
    return Reading::Number;
}

} // namespace

QString formatDouble(double v)
{
    return formatG(v, 15);
}

QString formatSingle(float v)
{
    return formatG(v, 7);
}

QString formatCurrency(int64_t scaled)
{
    const bool negative = scaled < 0;
    // Magnitude in unsigned arithmetic: the most negative value has no positive twin.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(scaled) : uint64_t(scaled);
    QString s = QString::number(magnitude / kCurrencyScale);
    uint64_t frac = magnitude % kCurrencyScale;
    if (frac != 0) {
        QString digits = QString::number(frac).rightJustified(4, u'0');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        s += currentSettings().decimal + digits;
    }
    if (negative)
        s.prepend(u'-');
    return s;
}

bool parse(QStringView text, double &out)
{
    return read(text, out) == Reading::Number;
}

Reading read(QStringView text, double &out)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return Reading::NotNumeric;
    if (t[0] == u'&')
        return parseRadix(t, out);
    // Accounting forms of a sign: (5) and a trailing 5- or 5+.
    const bool parens = t.size() >= 3 && t.front() == u'(' && t.back() == u')';
    const bool trailing = !parens && t.size() >= 2 && (t.back() == u'-' || t.back() == u'+')
        && t[0] != u'-' && t[0] != u'+';
    if (parens || trailing) {
        const QStringView inner = (parens ? t.sliced(1, t.size() - 2) : t.chopped(1)).trimmed();
        if (inner.isEmpty() || inner[0] == u'-' || inner[0] == u'+' || inner[0] == u'&'
            || inner.back() == u'-' || inner.back() == u'+')
            return Reading::NotNumeric;
        double v = 0;
        if (const Reading r = read(inner, v); r != Reading::Number)
            return r;
        out = v != 0.0 && (parens || t.back() == u'-') ? -v : v;
        return Reading::Number;
    }

    const RegionalSettings &rs = currentSettings();
    const QStringView decimal(rs.decimal);
    const QStringView group(rs.group);
    const QStringView currency(rs.currency);

    std::string ascii;
    ascii.reserve(static_cast<size_t>(t.size()));
    qsizetype i = 0;
    const qsizetype n = t.size();
    auto skipSpaces = [&] {
        while (i < n && t[i].isSpace())
            ++i;
    };
    auto skipCurrency = [&] {
        if (!currency.isEmpty() && t.mid(i).startsWith(currency)) {
            i += currency.size();
            skipSpaces();
            return true;
        }
        return false;
    };
    bool sawCurrency = skipCurrency();
    if (i < n && (t[i] == u'+' || t[i] == u'-')) {
        if (t[i] == u'-')
            ascii += '-';
        ++i;
        skipSpaces();
    }
    if (!sawCurrency)
        sawCurrency = skipCurrency();

    bool digits = false;
    while (i < n) {
        if (const char d = asciiDigit(t[i])) {
            ascii += d;
            digits = true;
            ++i;
        } else if (digits && !group.isEmpty() && t.mid(i).startsWith(group) && i + group.size() < n
                   && asciiDigit(t[i + group.size()])) {
            i += group.size();
        } else {
            break;
        }
    }
    if (i < n && t.mid(i).startsWith(decimal)) {
        i += decimal.size();
        ascii += '.';
        if (i >= n || !asciiDigit(t[i]))
            ascii += '0';
        while (i < n && asciiDigit(t[i])) {
            ascii += asciiDigit(t[i]);
            digits = true;
            ++i;
        }
    }
    if (!digits)
        return Reading::NotNumeric;
    if (i < n && (t[i] == u'e' || t[i] == u'E' || t[i] == u'd' || t[i] == u'D')) {
        ++i;
        ascii += 'e';
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ascii += static_cast<char>(t[i++].unicode());
        bool expDigits = false;
        while (i < n && asciiDigit(t[i])) {
            ascii += asciiDigit(t[i++]);
            expDigits = true;
        }
        if (!expDigits)
            return Reading::NotNumeric;
    }
    skipSpaces();
    if (!sawCurrency)
        skipCurrency();
    if (i != n)
        return Reading::NotNumeric;

    double v = 0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    if (ec == std::errc::result_out_of_range && ascii.find("e-") != std::string::npos) {
        out = 0; // too small to represent
        return Reading::Number;
    }
    if (ec == std::errc::result_out_of_range)
        return Reading::Overflow;
    if (ec != std::errc() || end != ascii.data() + ascii.size())
        return Reading::NotNumeric;
    out = v == 0.0 ? 0.0 : v; // no negative zero
    return Reading::Number;
}

double toNumber(QStringView text)
{
    double d = 0;
    switch (read(text, d)) {
    case Reading::Number: return d;
    case Reading::Overflow: raise(err::Overflow);
    case Reading::NotNumeric: break;
    }
    raise(err::TypeMismatch);
}

} // namespace vbs::numbers
