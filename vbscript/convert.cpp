// The language's coercions between subtypes (the C* conversion rules).
#include "datetime.h"
#include "error.h"
#include "locale.h"
#include "numbers.h"
#include "value.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vbs {

namespace {

// Objects stand for their default value; a default member may itself return an object.
Value scalarOf(const Value &v)
{
    Value r = v.deref().defaultValue();
    for (int depth = 0; r.type() == Type::Object; ++depth) {
        if (depth > 16)
            raise(err::TypeMismatch);
        r = r.defaultValue();
    }
    return r;
}

double parseNumber(const QString &s)
{
    return numbers::toNumber(s);
}

// Banker's rounding to an integer in [lo, hi], else Overflow.
int64_t roundToRange(double d, double lo, double hi)
{
    const double r = std::nearbyint(d);
    if (!(r >= lo && r <= hi)) // also catches NaN
        raise(err::Overflow);
    return static_cast<int64_t>(r);
}

// Currency (scaled) to a whole number, rounding half to even.
int64_t roundCurrency(int64_t scaled)
{
    int64_t q = scaled / kCurrencyScale;
    const int64_t r = scaled % kCurrencyScale;
    const int64_t twice = 2 * (r < 0 ? -r : r);
    if (twice > kCurrencyScale || (twice == kCurrencyScale && (q % 2 != 0)))
        q += r < 0 ? -1 : 1;
    return q;
}

int64_t integralIn(const Value &v, int64_t lo, int64_t hi)
{
    const Value &d = v.deref();
    int64_t r;
    switch (d.type()) {
    case Type::Empty: return 0;
    case Type::Boolean: r = d.rawBool() ? -1 : 0; break;
    case Type::Byte: r = d.rawByte(); break;
    case Type::Integer: r = d.rawInteger(); break;
    case Type::Long: r = d.rawLong(); break;
    case Type::Currency: r = roundCurrency(d.rawCurrency()); break;
    case Type::Single:
        return roundToRange(d.rawSingle(), static_cast<double>(lo), static_cast<double>(hi));
    case Type::Double:
    case Type::Date:
        return roundToRange(d.rawDouble(), static_cast<double>(lo), static_cast<double>(hi));
    case Type::String:
        return roundToRange(parseNumber(d.rawString()), static_cast<double>(lo),
                            static_cast<double>(hi));
    case Type::Null: raise(err::InvalidUseOfNull);
    case Type::Object: return integralIn(scalarOf(d), lo, hi);
    default: raise(err::TypeMismatch);
    }
    if (r < lo || r > hi)
        raise(err::Overflow);
    return r;
}

// Currency from decimal text without passing through a double, which would lose the last
// digits of large amounts. False when the text has an exponent or radix prefix (the caller
// then takes the double route); the text has been checked to be numeric.
bool exactCurrency(const QString &text, int64_t &out)
{
    QString t = text;
    const RegionalSettings &rs = currentSettings();
    if (!rs.currency.isEmpty())
        t.remove(rs.currency);
    for (QChar c : t)
        if (c == u'e' || c == u'E' || c == u'd' || c == u'D' || c == u'&')
            return false;
    const qsizetype point = t.indexOf(rs.decimal);
    const bool negative = t.contains(u'-');
    __extension__ typedef __int128 Int128;
    Int128 value = 0;
    int intDigits = 0, fracDigits = 0;
    int roundDigit = -1; // the fifth decimal
    bool sticky = false; // any non-zero digit after it
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t u = t[i].unicode();
        int d;
        if (u >= u'0' && u <= u'9')
            d = u - u'0';
        else if (u >= 0xFF10 && u <= 0xFF19)
            d = u - 0xFF10;
        else
            continue;
        if (point < 0 || i < point) {
            if (++intDigits > 20)
                raise(err::Overflow);
            value = value * 10 + d;
        } else if (fracDigits < 4) {
            value = value * 10 + d;
            ++fracDigits;
        } else if (roundDigit < 0) {
            roundDigit = d;
        } else if (d != 0) {
            sticky = true;
        }
    }
    for (; fracDigits < 4; ++fracDigits)
        value *= 10;
    if (roundDigit > 5 || (roundDigit == 5 && (sticky || value % 2 != 0)))
        ++value;
    if (negative)
        value = -value;
    if (value > INT64_MAX || value < INT64_MIN)
        raise(err::Overflow);
    out = static_cast<int64_t>(value);
    return true;
}

} // namespace

Value Value::defaultValue() const
{
    const Value &v = deref();
    if (v.type_ != Type::Object)
        return v;
    if (!v.u_.o)
        raise(err::ObjectVariableNotSet);
    Ptr<Object> keep(v.u_.o); // the call may drop the caller's last reference
    return keep->invoke(kDefaultMember, CallKind::Get, {});
}

QString Value::toString() const
{
    const Value &v = deref();
    switch (v.type_) {
    case Type::Empty: return QString();
    case Type::Null: raise(err::InvalidUseOfNull);
    case Type::Integer: return QString::number(v.u_.i16);
    case Type::Long: return QString::number(v.u_.i32);
    case Type::Byte: return QString::number(v.u_.u8);
    case Type::Single: return numbers::formatSingle(v.u_.f32);
    case Type::Double: return numbers::formatDouble(v.u_.f64);
    case Type::Currency: return numbers::formatCurrency(v.u_.i64);
    case Type::Date: return datetime::toString(v.u_.f64);
    case Type::String: return v.u_.s->str;
    case Type::Boolean: return v.u_.b ? u"True"_s : u"False"_s;
    case Type::Object: return scalarOf(v).toString();
    case Type::Error: {
        // Language errors show their own number, other codes the whole SCODE.
        const uint32_t scode = static_cast<uint32_t>(v.u_.i32);
        const int32_t number
            = (scode & 0xFFFF0000u) == 0x800A0000u ? int32_t(scode & 0xFFFF) : v.u_.i32;
        return u"Error "_s + QString::number(number);
    }
    default: raise(err::TypeMismatch);
    }
}

double Value::toDouble() const
{
    const Value &v = deref();
    switch (v.type_) {
    case Type::Empty: return 0.0;
    case Type::Null: raise(err::InvalidUseOfNull);
    case Type::Integer: return v.u_.i16;
    case Type::Long: return v.u_.i32;
    case Type::Byte: return v.u_.u8;
    case Type::Single: return v.u_.f32;
    case Type::Double:
    case Type::Date: return v.u_.f64;
    case Type::Currency: return static_cast<double>(v.u_.i64) / kCurrencyScale;
    case Type::String: return parseNumber(v.u_.s->str);
    case Type::Boolean: return v.u_.b ? -1.0 : 0.0;
    case Type::Object: return scalarOf(v).toDouble();
    default: raise(err::TypeMismatch);
    }
}

float Value::toSingle() const
{
    const Value &v = deref();
    if (v.type_ == Type::Single)
        return v.u_.f32;
    const double d = v.toDouble();
    if (std::fabs(d) > FLT_MAX)
        raise(err::Overflow);
    return static_cast<float>(d);
}

int32_t Value::toLong() const
{
    const Value &v = deref();
    if (v.type_ == Type::Long)
        return v.u_.i32;
    return static_cast<int32_t>(integralIn(v, INT32_MIN, INT32_MAX));
}

int16_t Value::toInteger() const
{
    const Value &v = deref();
    if (v.type_ == Type::Integer)
        return v.u_.i16;
    return static_cast<int16_t>(integralIn(v, INT16_MIN, INT16_MAX));
}

uint8_t Value::toByte() const
{
    const Value &v = deref();
    if (v.type_ == Type::Byte)
        return v.u_.u8;
    if (v.type_ == Type::Boolean)
        return v.u_.b ? 255 : 0; // True's bits, as a Byte holds them
    return static_cast<uint8_t>(integralIn(v, 0, 255));
}

int64_t Value::toCurrency() const
{
    const Value &v = deref();
    switch (v.type_) {
    case Type::Currency: return v.u_.i64;
    case Type::Empty: return 0;
    case Type::Integer: return int64_t(v.u_.i16) * kCurrencyScale;
    case Type::Long: return int64_t(v.u_.i32) * kCurrencyScale;
    case Type::Byte: return int64_t(v.u_.u8) * kCurrencyScale;
    case Type::Boolean: return v.u_.b ? -kCurrencyScale : 0;
    case Type::Null: raise(err::InvalidUseOfNull);
    case Type::Object: return scalarOf(v).toCurrency();
    case Type::String: {
        const double d = parseNumber(v.u_.s->str);
        int64_t exact;
        if (exactCurrency(v.u_.s->str, exact))
            return exact;
        return Value::real(d).toCurrency();
    }
    case Type::Single:
    case Type::Double:
    case Type::Date: {
        const double d = v.toDouble();
        const double scaled = d * double(kCurrencyScale);
        if (std::fabs(scaled) < 9007199254740992.0) // 2^53: the product is exact enough
            return static_cast<int64_t>(std::nearbyint(scaled));
        // Larger amounts: the product needs more digits than a double holds, so scale the
        // decimal the value reads as (CCur(922337203685477) stays whole).
        if (!(std::fabs(d) < 922337203685478.0))
            raise(err::Overflow);
        char buf[64];
        const auto res
            = std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::fixed);
        __extension__ typedef __int128 Int128;
        Int128 r = 0;
        int fracDigits = -1, roundDigit = -1;
        bool sticky = false;
        for (const char *p = buf; p != res.ptr; ++p) {
            if (*p == '.') {
                fracDigits = 0;
            } else if (fracDigits < 4) {
                r = r * 10 + (*p - '0');
                if (fracDigits >= 0)
                    ++fracDigits;
            } else if (roundDigit < 0) {
                roundDigit = *p - '0';
            } else if (*p != '0') {
                sticky = true;
            }
        }
        for (fracDigits = std::max(fracDigits, 0); fracDigits < 4; ++fracDigits)
            r *= 10;
        if (roundDigit > 5 || (roundDigit == 5 && (sticky || r % 2 != 0)))
            ++r;
        if (d < 0)
            r = -r;
        if (r < INT64_MIN || r > INT64_MAX)
            raise(err::Overflow);
        return static_cast<int64_t>(r);
    }
    default: raise(err::TypeMismatch);
    }
}

double Value::toDate() const
{
    const Value &v = deref();
    double serial;
    switch (v.type_) {
    case Type::Date: return v.u_.f64;
    case Type::Null: raise(err::InvalidUseOfNull);
    case Type::String:
        if (datetime::parse(v.u_.s->str, serial))
            return serial;
        // Text that is a number is that day: CDate("1") is the day after day 0.
        serial = parseNumber(v.u_.s->str);
        break;
    case Type::Object: return scalarOf(v).toDate();
    default: serial = v.toDouble(); break;
    }
    if (!(serial >= datetime::kMinSerial && serial < datetime::kMaxSerial + 1e-8))
        raise(err::Overflow);
    return serial;
}

bool Value::toBool() const
{
    const Value &v = deref();
    switch (v.type_) {
    case Type::Boolean: return v.u_.b;
    case Type::Empty: return false;
    case Type::Null: raise(err::InvalidUseOfNull);
    case Type::Integer: return v.u_.i16 != 0;
    case Type::Long: return v.u_.i32 != 0;
    case Type::Byte: return v.u_.u8 != 0;
    case Type::Single: return v.u_.f32 != 0.0f;
    case Type::Double:
    case Type::Date: return v.u_.f64 != 0.0;
    case Type::Currency: return v.u_.i64 != 0;
    case Type::String: {
        const QString &s = v.u_.s->str;
        // The words, and their #TRUE# / #FALSE# forms.
        const QStringView t = QStringView(s).trimmed();
        if (t.compare(u"True", Qt::CaseInsensitive) == 0
            || t.compare(u"#TRUE#", Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(u"False", Qt::CaseInsensitive) == 0
            || t.compare(u"#FALSE#", Qt::CaseInsensitive) == 0)
            return false;
        return parseNumber(s) != 0.0;
    }
    case Type::Object: return scalarOf(v).toBool();
    default: raise(err::TypeMismatch);
    }
}

} // namespace vbs
