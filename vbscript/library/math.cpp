// Numeric functions. Abs, Int, Fix and Round keep the argument's subtype (text becomes
// Double, Boolean and Empty Integer); the transcendental ones give Double.
#include "vbscript/error.h"
#include "vbscript/library/args.h"
#include "vbscript/library/builtins.h"

#include <QTime>

#include <bit>
#include <cmath>
#include <limits>

namespace vbs {

using namespace lib;

namespace {

// The argument as a numeric Value of the subtype the functions keep; Null stays Null.
Value numeric(const Value &arg)
{
    const Value v = plain(arg);
    switch (v.type()) {
    case Type::Null:
    case Type::Integer:
    case Type::Long:
    case Type::Single:
    case Type::Double:
    case Type::Currency:
    case Type::Byte:
    case Type::Date: return v;
    case Type::Empty: return Value::integer(0);
    case Type::Boolean: return Value::integer(v.rawBool() ? -1 : 0);
    default: return Value::real(v.toDouble());
    }
}

double realArg(const Value &arg)
{
    const Value v = plain(arg);
    if (v.isNull())
        raise(err::InvalidUseOfNull);
    return v.toDouble();
}

// A rounded Currency can step just past the subtype's range.
Value currencyTimes(int64_t q, int64_t unit)
{
    int64_t r = 0;
    if (__builtin_mul_overflow(q, unit, &r))
        raise(err::Overflow);
    return Value::currency(r);
}

Value checkedReal(double r)
{
    if (!std::isfinite(r))
        raise(err::Overflow);
    return Value::real(r);
}

Value fnAbs(Context &, std::span<const Value> args)
{
    const Value v = numeric(args[0]);
    switch (v.type()) {
    case Type::Integer: {
        const int32_t x = v.rawInteger();
        if (x == std::numeric_limits<int16_t>::min())
            return Value::longValue(-x);
        return Value::integer(static_cast<int16_t>(x < 0 ? -x : x));
    }
    case Type::Long: {
        const int64_t x = v.rawLong();
        if (x == std::numeric_limits<int32_t>::min())
            return Value::real(static_cast<double>(-x));
        return Value::longValue(static_cast<int32_t>(x < 0 ? -x : x));
    }
    case Type::Single: return Value::single(std::fabs(v.rawSingle()));
    case Type::Double: return Value::real(std::fabs(v.rawDouble()));
    case Type::Date: return Value::date(std::fabs(v.rawDouble()));
    case Type::Currency: {
        const int64_t x = v.rawCurrency();
        if (x == std::numeric_limits<int64_t>::min())
            raise(err::Overflow);
        return Value::currency(x < 0 ? -x : x);
    }
    default: return v; // Null, Byte
    }
}

// Int (floor) and Fix (toward zero), keeping the subtype.
Value wholePart(const Value &arg, bool floorIt)
{
    const Value v = numeric(arg);
    auto whole = [floorIt](double d) { return floorIt ? std::floor(d) : std::trunc(d); };
    switch (v.type()) {
    case Type::Single: return Value::single(static_cast<float>(whole(v.rawSingle())));
    case Type::Double: return Value::real(whole(v.rawDouble()));
    case Type::Date: return Value::date(whole(v.rawDouble()));
    case Type::Currency: {
        const int64_t x = v.rawCurrency();
        int64_t q = x / kCurrencyScale;
        if (floorIt && x % kCurrencyScale < 0)
            --q;
        return currencyTimes(q, kCurrencyScale);
    }
    default: return v; // whole numbers and Null
    }
}

Value fnInt(Context &, std::span<const Value> args)
{
    return wholePart(args[0], true);
}

Value fnFix(Context &, std::span<const Value> args)
{
    return wholePart(args[0], false);
}

Value fnAtn(Context &, std::span<const Value> args)
{
    return Value::real(std::atan(realArg(args[0])));
}

Value fnCos(Context &, std::span<const Value> args)
{
    return checkedReal(std::cos(realArg(args[0])));
}

Value fnSin(Context &, std::span<const Value> args)
{
    return checkedReal(std::sin(realArg(args[0])));
}

Value fnTan(Context &, std::span<const Value> args)
{
    return checkedReal(std::tan(realArg(args[0])));
}

Value fnExp(Context &, std::span<const Value> args)
{
    return checkedReal(std::exp(realArg(args[0])));
}

Value fnLog(Context &, std::span<const Value> args)
{
    const double x = realArg(args[0]);
    if (!(x > 0))
        raise(err::IllegalCall);
    return Value::real(std::log(x));
}

Value fnSqr(Context &, std::span<const Value> args)
{
    const double x = realArg(args[0]);
    if (x < 0)
        raise(err::IllegalCall);
    return Value::real(std::sqrt(x));
}

Value fnSgn(Context &, std::span<const Value> args)
{
    const Value v = numeric(args[0]);
    if (v.isNull())
        raise(err::InvalidUseOfNull);
    double d = 0;
    switch (v.type()) {
    case Type::Integer: d = v.rawInteger(); break;
    case Type::Long: d = v.rawLong(); break;
    case Type::Byte: d = v.rawByte(); break;
    case Type::Single: d = v.rawSingle(); break;
    case Type::Currency: d = static_cast<double>(v.rawCurrency()); break;
    default: d = v.rawDouble(); break;
    }
    return Value::integer(static_cast<int16_t>(d > 0 ? 1 : (d < 0 ? -1 : 0)));
}

// Hex and Oct: Integer, Byte and Boolean as 16 bits, everything else as a Long (32 bits).
Value radix(const Value &arg, int base)
{
    const Value v = numeric(arg);
    if (v.isNull())
        return Value::null();
    uint32_t bits = 0;
    switch (v.type()) {
    case Type::Integer: bits = static_cast<uint16_t>(v.rawInteger()); break;
    case Type::Byte: bits = v.rawByte(); break;
    default: bits = static_cast<uint32_t>(v.toLong()); break;
    }
    return Value(QString::number(bits, base).toUpper());
}

Value fnHex(Context &, std::span<const Value> args)
{
    return radix(args[0], 16);
}

Value fnOct(Context &, std::span<const Value> args)
{
    return radix(args[0], 8);
}

double roundHalfEven(double x, int digits)
{
    if (!std::isfinite(x) || digits > 15 || std::fabs(x) >= 4503599627370496.0)
        return x;
    const double p = std::pow(10.0, digits);
    const double scaled = x * p;
    if (!std::isfinite(scaled))
        return x;
    return std::nearbyint(scaled) / p;
}

Value fnRound(Context &, std::span<const Value> args)
{
    int digits = 0;
    if (given(args, 1)) {
        const Value d = plain(args[1]);
        if (d.isNull())
            raise(err::InvalidUseOfNull);
        digits = d.toLong();
        if (digits < 0)
            raise(err::IllegalCall);
    }
    if (args[0].deref().type() == Type::Boolean)
        return args[0].deref(); // a Boolean is already whole, and stays a Boolean
    const Value v = numeric(args[0]);
    switch (v.type()) {
    case Type::Single:
        return Value::single(static_cast<float>(roundHalfEven(v.rawSingle(), digits)));
    case Type::Double: return Value::real(roundHalfEven(v.rawDouble(), digits));
    case Type::Date: return Value::date(roundHalfEven(v.rawDouble(), digits));
    case Type::Currency: {
        if (digits >= 4)
            return v;
        int64_t unit = 1;
        for (int i = digits; i < 4; ++i)
            unit *= 10;
        const int64_t x = v.rawCurrency();
        int64_t q = x / unit;
        int64_t r = x % unit;
        if (r < 0) {
            r += unit;
            --q;
        }
        if (2 * r > unit || (2 * r == unit && (q & 1)))
            ++q;
        return currencyTimes(q, unit);
    }
    default: return v;
    }
}

constexpr uint32_t kRndMask = 0xFFFFFF;

float nextRandom(RandomState &st)
{
    st.seed = (st.seed * 1140671485u + 12820163u) & kRndMask;
    st.last = static_cast<float>(st.seed) / 16777216.0f;
    return st.last;
}

Value fnRnd(Context &ctx, std::span<const Value> args)
{
    RandomState &st = ctx.random;
    if (!given(args, 0))
        return Value::single(nextRandom(st));
    const Value v = plain(args[0]);
    if (v.isNull())
        raise(err::InvalidUseOfNull);
    const float x = v.toSingle();
    if (x == 0)
        return Value::single(static_cast<float>(st.seed) / 16777216.0f);
    if (x < 0) {
        // The same negative number always starts the same sequence.
        const uint32_t bits = std::bit_cast<uint32_t>(x);
        st.seed = ((bits & kRndMask) + (bits >> 24)) & kRndMask;
    }
    return Value::single(nextRandom(st));
}

constexpr Builtin kMath[] = {
    {"Abs", 1, 1, fnAbs}, {"Atn", 1, 1, fnAtn}, {"Cos", 1, 1, fnCos},     {"Exp", 1, 1, fnExp},
    {"Fix", 1, 1, fnFix}, {"Hex", 1, 1, fnHex}, {"Int", 1, 1, fnInt},     {"Log", 1, 1, fnLog},
    {"Oct", 1, 1, fnOct}, {"Rnd", 0, 1, fnRnd}, {"Round", 1, 2, fnRound}, {"Sgn", 1, 1, fnSgn},
    {"Sin", 1, 1, fnSin}, {"Sqr", 1, 1, fnSqr}, {"Tan", 1, 1, fnTan},
};

} // namespace

std::span<const Builtin> mathBuiltins()
{
    return kMath;
}

// The number's high 32 bits, folded to 16, replace the middle bytes of the seed; the low byte
// stays, so only Rnd(-n) followed by Randomize m gives a repeatable sequence.
void randomize(RandomState &state, const Value *seed)
{
    double d = 0;
    if (seed && !seed->isMissing()) {
        const Value v = plain(*seed);
        if (v.isNull())
            raise(err::InvalidUseOfNull);
        d = v.toDouble();
    } else {
        const QTime now = QTime::currentTime();
        d = static_cast<double>(static_cast<float>(now.msecsSinceStartOfDay() / 1000.0));
    }
    const auto hi = static_cast<uint32_t>(std::bit_cast<uint64_t>(d) >> 32);
    const uint32_t mid = (((hi & 0xFFFF) ^ (hi >> 16)) << 8) & 0xFFFF00;
    state.seed = (state.seed & 0xFF) | mid;
}

} // namespace vbs
