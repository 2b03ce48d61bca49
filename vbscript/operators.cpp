// The operators, with the original's result subtypes. Each entry point tries the common
// numeric cases (Integer, Long, Double) first and only then takes the general path through
// operand classification.
#include "operators.h"

#include "bytes.h"
#include "datetime.h"
#include "error.h"
#include "numbers.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace vbs::ops {

namespace {

// Wide enough for a product of two Currency values.
__extension__ typedef __int128 Int128;

// An operand stripped of Refs and objects (which stand for their default value).
class Operand
{
public:
    Operand() = default;
    explicit Operand(const Value &v)
    {
        bind(v);
        resolve();
    }
    Operand(const Operand &) = delete;
    Operand &operator=(const Operand &) = delete;
    const Value &operator*() const { return *v_; }
    const Value *operator->() const { return v_; }
    Type type() const { return v_->type(); }

private:
    friend struct Operands;
    void bind(const Value &v) { v_ = &v.deref(); }
    void hold()
    {
        held_ = *v_;
        v_ = &held_;
    }
    void resolve()
    {
        if (v_->type() != Type::Object)
            return;
        held_ = scalar(*v_);
        v_ = &held_;
    }

    const Value *v_ = nullptr;
    Value held_;
};

// Both operands of a binary operator. A default member is script code that may free or change
// whatever the other operand refers to (an array element, a variable): when either side is
// an object, both are copied before either is converted.
struct Operands
{
    Operand a, b;
    Operands(const Value &x, const Value &y)
    {
        a.bind(x);
        b.bind(y);
        if (a.type() == Type::Object || b.type() == Type::Object) {
            a.hold();
            b.hold();
            a.resolve();
            b.resolve();
        }
    }
};

// Variant() and Byte(): both carry vbArray.
bool isArrayType(Type t)
{
    return (static_cast<uint16_t>(t) & 0x2000) != 0;
}

bool fitsInteger(int64_t v)
{
    return v >= INT16_MIN && v <= INT16_MAX;
}
bool fitsLong(int64_t v)
{
    return v >= INT32_MIN && v <= INT32_MAX;
}

// Result of an integer operation in the narrowest of Byte/Integer/Long/Double that is at
// least `type` and holds it.
Value integral(int64_t v, Type type)
{
    switch (type) {
    case Type::Byte:
        if (v >= 0 && v <= 255)
            return Value::byte(static_cast<uint8_t>(v));
        [[fallthrough]];
    case Type::Integer:
        if (fitsInteger(v))
            return Value::integer(static_cast<int16_t>(v));
        [[fallthrough]];
    case Type::Long:
        if (fitsLong(v))
            return Value::longValue(static_cast<int32_t>(v));
        [[fallthrough]];
    default: return Value::real(static_cast<double>(v));
    }
}

Value checkedDouble(double d)
{
    if (!std::isfinite(d))
        raise(err::Overflow);
    return Value::real(d);
}

// A Date result outside the calendar becomes a Double, as Long and Single results do.
Value checkedDate(double d)
{
    if (!(d >= datetime::kMinSerial && d < datetime::kMaxSerial + 1e-8))
        return checkedDouble(d);
    return Value::date(d);
}

Value checkedSingle(double d)
{
    if (!std::isfinite(d))
        raise(err::Overflow);
    if (std::fabs(d) > FLT_MAX)
        return Value::real(d); // Single promotes to Double
    return Value::single(static_cast<float>(d));
}

int64_t checkedCurrency(Int128 v)
{
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
        raise(err::Overflow);
    return static_cast<int64_t>(v);
}

// Division of a scaled product back to the scale, half to even.
Int128 rescale(Int128 product)
{
    Int128 q = product / kCurrencyScale;
    const Int128 r = product % kCurrencyScale;
    const Int128 twice = 2 * (r < 0 ? -r : r);
    if (twice > kCurrencyScale || (twice == kCurrencyScale && (q % 2 != 0)))
        q += r < 0 ? -1 : 1;
    return q;
}

double stringNumber(const Value &v)
{
    return numbers::toNumber(v.rawString());
}

// The arithmetic type an operand contributes: Boolean counts as Integer, String as Double.
Type arithType(Type t)
{
    switch (t) {
    case Type::Boolean: return Type::Integer;
    case Type::String: return Type::Double;
    case Type::Empty:
    case Type::Byte:
    case Type::Integer:
    case Type::Long:
    case Type::Single:
    case Type::Double:
    case Type::Currency:
    case Type::Date: return t;
    default: raise(err::TypeMismatch);
    }
}

int rank(Type t)
{
    switch (t) {
    case Type::Empty: return 0;
    case Type::Byte: return 1;
    case Type::Integer: return 2;
    case Type::Long: return 3;
    case Type::Single: return 4;
    case Type::Double: return 5;
    case Type::Currency: return 6;
    case Type::Date: return 7;
    default: return 8;
    }
}

// The common type of two arithmetic types (Empty takes the other's type).
Type commonType(Type a, Type b)
{
    if (a == Type::Empty)
        return b == Type::Empty ? Type::Integer : b;
    if (b == Type::Empty)
        return a;
    if ((a == Type::Single && b == Type::Long) || (a == Type::Long && b == Type::Single))
        return Type::Double;
    return rank(a) >= rank(b) ? a : b;
}

int64_t asInt64(const Value &v)
{
    switch (v.type()) {
    case Type::Empty: return 0;
    case Type::Boolean: return v.rawBool() ? -1 : 0;
    case Type::Byte: return v.rawByte();
    case Type::Integer: return v.rawInteger();
    case Type::Long: return v.rawLong();
    default: return 0;
    }
}

double asDouble(const Value &v)
{
    switch (v.type()) {
    case Type::String: return stringNumber(v);
    default: return v.toDouble();
    }
}

int64_t asCurrency(const Value &v)
{
    return v.toCurrency();
}

enum class Arith { Add, Sub, Mul };

Value arithmetic(Arith op, const Value &a0, const Value &b0)
{
    const Operands ab(a0, b0);
    const Operand &a = ab.a, &b = ab.b;
    const Type ta = a.type(), tb = b.type();
    if (ta == Type::Null || tb == Type::Null) {
        if (isArrayType(ta) || isArrayType(tb) || ta == Type::Error || tb == Type::Error)
            raise(err::TypeMismatch);
        return Value::null();
    }
    if (op == Arith::Add) {
        if (ta == Type::String && tb == Type::String) {
            QString s = a->rawString();
            s += b->rawString();
            return Value(std::move(s));
        }
        if (ta == Type::Empty && tb == Type::String)
            return *b;
        if (tb == Type::Empty && ta == Type::String)
            return *a;
    }
    Type t = commonType(arithType(ta), arithType(tb));
    // Multiplication ranks Double above Currency; addition and subtraction the other way.
    if (op == Arith::Mul && t == Type::Currency
        && (arithType(ta) == Type::Double || arithType(tb) == Type::Double))
        t = Type::Double;
    if (t == Type::Date) {
        const double x = asDouble(*a), y = asDouble(*b);
        switch (op) {
        case Arith::Add: return checkedDate(x + y);
        case Arith::Sub:
            if (ta == Type::Date && tb == Type::Date)
                return checkedDouble(x - y);
            return checkedDate(x - y);
        case Arith::Mul: return checkedDouble(x * y);
        }
    }
    switch (t) {
    case Type::Byte:
    case Type::Integer:
    case Type::Long: {
        const int64_t x = asInt64(*a), y = asInt64(*b);
        switch (op) {
        case Arith::Add: return integral(x + y, t);
        case Arith::Sub: return integral(x - y, t);
        case Arith::Mul: return integral(x * y, t);
        }
        break;
    }
    case Type::Single: {
        const double x = asDouble(*a), y = asDouble(*b);
        switch (op) {
        case Arith::Add: return checkedSingle(double(float(x)) + double(float(y)));
        case Arith::Sub: return checkedSingle(double(float(x)) - double(float(y)));
        case Arith::Mul: return checkedSingle(double(float(x)) * double(float(y)));
        }
        break;
    }
    case Type::Currency: {
        const Int128 x = asCurrency(*a), y = asCurrency(*b);
        switch (op) {
        case Arith::Add: return Value::currency(checkedCurrency(x + y));
        case Arith::Sub: return Value::currency(checkedCurrency(x - y));
        case Arith::Mul: return Value::currency(checkedCurrency(rescale(x * y)));
        }
        break;
    }
    default: {
        const double x = asDouble(*a), y = asDouble(*b);
        switch (op) {
        case Arith::Add: return checkedDouble(x + y);
        case Arith::Sub: return checkedDouble(x - y);
        case Arith::Mul: return checkedDouble(x * y);
        }
    }
    }
    raise(err::TypeMismatch);
}

// Operands of \, Mod and the logical operators: whole numbers of Long range at most.
struct IntOperand
{
    int64_t value;
    Type type; // Byte, Integer, Long, Boolean (logical only), Null
};

IntOperand intOperand(const Value &v, bool logical)
{
    switch (v.type()) {
    case Type::Null: return {0, Type::Null};
    case Type::Empty: return {0, Type::Empty};
    case Type::Boolean: return {v.rawBool() ? -1 : 0, logical ? Type::Boolean : Type::Integer};
    case Type::Byte: return {v.rawByte(), Type::Byte};
    case Type::Integer: return {v.rawInteger(), Type::Integer};
    case Type::Long: return {v.rawLong(), Type::Long};
    case Type::String:
        if (logical) {
            const QStringView s = QStringView(v.rawString()).trimmed();
            if (s.compare(u"True", Qt::CaseInsensitive) == 0
                || s.compare(u"#TRUE#", Qt::CaseInsensitive) == 0)
                return {-1, Type::Boolean};
            if (s.compare(u"False", Qt::CaseInsensitive) == 0
                || s.compare(u"#FALSE#", Qt::CaseInsensitive) == 0)
                return {0, Type::Boolean};
        }
        return {Value::real(stringNumber(v)).toLong(), Type::Long};
    case Type::Single:
    case Type::Double:
    case Type::Currency:
    case Type::Date: return {v.toLong(), Type::Long};
    default: raise(err::TypeMismatch);
    }
}

// Result type of an integer-valued binary operator.
Type intResultType(Type a, Type b)
{
    if (a == Type::Empty)
        a = b == Type::Empty ? Type::Integer : b;
    if (b == Type::Empty)
        b = a;
    if (a == b)
        return a;
    if (a == Type::Long || b == Type::Long)
        return Type::Long;
    return Type::Integer; // mixes of Byte, Integer and Boolean
}

Value intValue(int64_t v, Type t)
{
    switch (t) {
    case Type::Boolean: return Value(v != 0);
    case Type::Byte: return Value::byte(static_cast<uint8_t>(v));
    case Type::Integer: return Value::integer(static_cast<int16_t>(v));
    default: return Value::longValue(static_cast<int32_t>(v));
    }
}

enum class IntOp { Div, Mod };

Value intArithmetic(IntOp op, const Value &a0, const Value &b0)
{
    const Operands ab(a0, b0);
    const Operand &a = ab.a, &b = ab.b;
    const IntOperand x = intOperand(*a, false), y = intOperand(*b, false);
    if (x.type == Type::Null || y.type == Type::Null)
        return Value::null();
    if (y.value == 0)
        raise(err::DivisionByZero);
    const int64_t r = op == IntOp::Div ? x.value / y.value : x.value % y.value;
    const Type t = intResultType(x.type, y.type);
    // The only way out of range: the most negative value divided by -1.
    if (t == Type::Long && !fitsLong(r))
        raise(err::Overflow);
    if (t == Type::Integer && !fitsInteger(r))
        return Value::longValue(static_cast<int32_t>(r));
    return intValue(r, t);
}

enum class Logic { And, Or, Xor, Eqv, Imp };

// The subtype a logical operator gives: Boolean, Byte and Integer keep theirs when both sides
// share it, mixes of the three are Integer, and anything else, Empty too, is Long.
Type logicalType(Type t)
{
    return t == Type::Boolean || t == Type::Byte || t == Type::Integer || t == Type::Null
        ? t
        : Type::Long;
}

Type logicalResultType(Type a, Type b)
{
    a = logicalType(a);
    b = logicalType(b);
    if (a == b)
        return a;
    if (a == Type::Long || b == Type::Long)
        return Type::Long;
    return Type::Integer;
}

int64_t logic(Logic op, int64_t x, int64_t y)
{
    switch (op) {
    case Logic::And: return x & y;
    case Logic::Or: return x | y;
    case Logic::Xor: return x ^ y;
    case Logic::Eqv: return ~(x ^ y);
    case Logic::Imp: return ~x | y;
    }
    return 0;
}

Value logical(Logic op, const Value &a0, const Value &b0)
{
    const Value &da = a0.deref(), &db = b0.deref();
    if (da.type() == Type::Boolean && db.type() == Type::Boolean) {
        const bool x = da.rawBool(), y = db.rawBool();
        switch (op) {
        case Logic::And: return Value(x && y);
        case Logic::Or: return Value(x || y);
        case Logic::Xor: return Value(x != y);
        case Logic::Eqv: return Value(x == y);
        case Logic::Imp: return Value(!x || y);
        }
    }
    const Operands ab(a0, b0);
    const Operand &a = ab.a, &b = ab.b;
    const IntOperand x = intOperand(*a, true), y = intOperand(*b, true);
    const bool nx = x.type == Type::Null, ny = y.type == Type::Null;
    if (nx || ny) {
        // Three-valued logic: a known operand may decide the result alone.
        if (nx && ny)
            return Value::null();
        const IntOperand &known = nx ? y : x;
        const Type kt = logicalType(known.type);
        switch (op) {
        case Logic::And:
            if (known.value == 0)
                return intValue(0, kt);
            return Value::null();
        case Logic::Or:
            if (known.value == -1)
                return intValue(-1, kt);
            return Value::null();
        case Logic::Imp:
            if (nx && y.value == -1) // Null Imp True
                return intValue(-1, kt);
            if (ny && x.value == 0) // False Imp Null
                return intValue(-1, kt);
            return Value::null();
        default: return Value::null();
        }
    }
    return intValue(logic(op, x.value, y.value), logicalResultType(x.type, y.type));
}

// -1, 0, 1 of two doubles.
int sign3(double x, double y)
{
    return x < y ? -1 : (x > y ? 1 : 0);
}

int stringCompare(const QString &x, const QString &y, bool text)
{
    const int c = QString::compare(x, y, text ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool isIntegral(Type t)
{
    return t == Type::Boolean || t == Type::Byte || t == Type::Integer || t == Type::Long;
}

// Comparison of non-Null operands (Null is handled by the callers).
int compareValues(const Value &a, const Value &b, bool text)
{
    const Type ta = a.type(), tb = b.type();
    if (ta == Type::String && tb == Type::String)
        return stringCompare(a.rawString(), b.rawString(), text);
    if (isArrayType(ta) || isArrayType(tb) || ta == Type::Error || tb == Type::Error)
        raise(err::TypeMismatch);
    if (ta == Type::String || tb == Type::String) {
        const Type other = ta == Type::String ? tb : ta;
        if (other == Type::Empty) // Empty compares as ""
            return stringCompare(ta == Type::String ? a.rawString() : QString(),
                                 tb == Type::String ? b.rawString() : QString(), text);
        // A number is less than any string.
        return ta == Type::String ? 1 : -1;
    }
    if ((isIntegral(ta) || ta == Type::Empty) && (isIntegral(tb) || tb == Type::Empty)) {
        const int64_t x = asInt64(a), y = asInt64(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == Type::Currency && tb == Type::Currency) {
        const int64_t x = a.rawCurrency(), y = b.rawCurrency();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == Type::Single && tb == Type::Single)
        return sign3(a.rawSingle(), b.rawSingle());
    return sign3(a.toDouble(), b.toDouble());
}

bool cmpResult(Cmp op, int c)
{
    switch (op) {
    case Cmp::Eq: return c == 0;
    case Cmp::Ne: return c != 0;
    case Cmp::Lt: return c < 0;
    case Cmp::Gt: return c > 0;
    case Cmp::Le: return c <= 0;
    case Cmp::Ge: return c >= 0;
    }
    return false;
}

} // namespace

Value add(const Value &a0, const Value &b0)
{
    const Value &a = a0.deref(), &b = b0.deref();
    if (a.type() == b.type()) {
        switch (a.type()) {
        case Type::Integer: {
            const int32_t r = int32_t(a.rawInteger()) + b.rawInteger();
            return fitsInteger(r) ? Value::integer(static_cast<int16_t>(r)) : Value::longValue(r);
        }
        case Type::Long: {
            int32_t r;
            if (!__builtin_add_overflow(a.rawLong(), b.rawLong(), &r))
                return Value::longValue(r);
            return Value::real(double(a.rawLong()) + double(b.rawLong()));
        }
        case Type::Double: return checkedDouble(a.rawDouble() + b.rawDouble());
        default: break;
        }
    }
    return arithmetic(Arith::Add, a, b);
}

Value sub(const Value &a0, const Value &b0)
{
    const Value &a = a0.deref(), &b = b0.deref();
    if (a.type() == b.type()) {
        switch (a.type()) {
        case Type::Integer: {
            const int32_t r = int32_t(a.rawInteger()) - b.rawInteger();
            return fitsInteger(r) ? Value::integer(static_cast<int16_t>(r)) : Value::longValue(r);
        }
        case Type::Long: {
            int32_t r;
            if (!__builtin_sub_overflow(a.rawLong(), b.rawLong(), &r))
                return Value::longValue(r);
            return Value::real(double(a.rawLong()) - double(b.rawLong()));
        }
        case Type::Double: return checkedDouble(a.rawDouble() - b.rawDouble());
        default: break;
        }
    }
    return arithmetic(Arith::Sub, a, b);
}

Value mul(const Value &a0, const Value &b0)
{
    const Value &a = a0.deref(), &b = b0.deref();
    if (a.type() == b.type()) {
        switch (a.type()) {
        case Type::Integer: {
            const int32_t r = int32_t(a.rawInteger()) * b.rawInteger();
            return fitsInteger(r) ? Value::integer(static_cast<int16_t>(r)) : Value::longValue(r);
        }
        case Type::Long: {
            int32_t r;
            if (!__builtin_mul_overflow(a.rawLong(), b.rawLong(), &r))
                return Value::longValue(r);
            return Value::real(double(a.rawLong()) * double(b.rawLong()));
        }
        case Type::Double: return checkedDouble(a.rawDouble() * b.rawDouble());
        default: break;
        }
    }
    return arithmetic(Arith::Mul, a, b);
}

Value div(const Value &a0, const Value &b0)
{
    const Operands ab(a0, b0);
    const Operand &a = ab.a, &b = ab.b;
    const Type ta = a.type(), tb = b.type();
    if (ta == Type::Null || tb == Type::Null) {
        if (isArrayType(ta) || isArrayType(tb) || ta == Type::Error || tb == Type::Error)
            raise(err::TypeMismatch);
        return Value::null();
    }
    const Type xa = arithType(ta), xb = arithType(tb);
    const double x = asDouble(*a), y = asDouble(*b);
    if (y == 0.0)
        raise(x == 0.0 || std::isnan(x) ? err::Overflow : err::DivisionByZero);
    const double r = x / y;
    auto singleish = [](Type t) {
        return t == Type::Single || t == Type::Byte || t == Type::Integer || t == Type::Empty;
    };
    if ((xa == Type::Single || xb == Type::Single) && singleish(xa) && singleish(xb))
        return checkedSingle(double(float(x)) / double(float(y)));
    return checkedDouble(r);
}

Value intDiv(const Value &a, const Value &b)
{
    const Value &x = a.deref(), &y = b.deref();
    if (x.type() == Type::Long && y.type() == Type::Long && y.rawLong() != 0
        && !(x.rawLong() == INT32_MIN && y.rawLong() == -1))
        return Value::longValue(x.rawLong() / y.rawLong());
    if (x.type() == Type::Integer && y.type() == Type::Integer && y.rawInteger() != 0)
        return integral(int32_t(x.rawInteger()) / y.rawInteger(), Type::Integer);
    return intArithmetic(IntOp::Div, a, b);
}

Value mod(const Value &a, const Value &b)
{
    const Value &x = a.deref(), &y = b.deref();
    if (x.type() == Type::Long && y.type() == Type::Long && y.rawLong() != 0 && y.rawLong() != -1)
        return Value::longValue(x.rawLong() % y.rawLong());
    if (x.type() == Type::Integer && y.type() == Type::Integer && y.rawInteger() != 0)
        return Value::integer(static_cast<int16_t>(int32_t(x.rawInteger()) % y.rawInteger()));
    return intArithmetic(IntOp::Mod, a, b);
}

Value pow(const Value &a0, const Value &b0)
{
    const Operands ab(a0, b0);
    const Operand &a = ab.a, &b = ab.b;
    if (a.type() == Type::Null || b.type() == Type::Null) {
        if (isArrayType(a.type()) || isArrayType(b.type()))
            raise(err::TypeMismatch);
        return Value::null();
    }
    arithType(a.type());
    arithType(b.type());
    const double x = asDouble(*a), y = asDouble(*b);
    const double r = std::pow(x, y);
    if (std::isnan(r) || (x == 0.0 && y < 0.0))
        raise(err::IllegalCall);
    return checkedDouble(r);
}

Value neg(const Value &a0)
{
    const Value &d = a0.deref();
    switch (d.type()) {
    case Type::Integer: return integral(-int64_t(d.rawInteger()), Type::Integer);
    case Type::Long: return integral(-int64_t(d.rawLong()), Type::Long);
    case Type::Double: return Value::real(-d.rawDouble());
    default: break;
    }
    const Operand a(a0);
    switch (a.type()) {
    case Type::Null: return Value::null();
    case Type::Empty: return Value::integer(0);
    case Type::Boolean: return Value::integer(a->rawBool() ? 1 : 0);
    case Type::Byte: return Value::integer(static_cast<int16_t>(-int(a->rawByte())));
    case Type::Integer: return integral(-int64_t(a->rawInteger()), Type::Integer);
    case Type::Long: return integral(-int64_t(a->rawLong()), Type::Long);
    case Type::Single: return Value::single(-a->rawSingle());
    case Type::Double: return Value::real(-a->rawDouble());
    case Type::Currency:
        if (a->rawCurrency() == std::numeric_limits<int64_t>::min())
            raise(err::Overflow);
        return Value::currency(-a->rawCurrency());
    case Type::Date: return checkedDate(-a->rawDouble());
    case Type::String: return Value::real(-stringNumber(*a));
    default: raise(err::TypeMismatch);
    }
}

Value concatStrings(const Value &a, const Value &b)
{
    if (a.rawStringData()->oddBytes || b.rawStringData()->oddBytes) [[unlikely]]
        return bytes::concat(a, b);
    QString s;
    s.reserve(a.rawString().size() + b.rawString().size());
    s += a.rawString();
    s += b.rawString();
    return Value(std::move(s));
}

void appendInPlace(Value &target, std::span<Value> parts)
{
    qsizetype total = target.rawString().size();
    bool odd = target.rawStringData()->oddBytes;
    for (Value &x : parts) {
        if (x.type() == Type::Bytes)
            x = bytes::asString(x);
        else if (x.type() != Type::String && x.type() != Type::Null)
            x = Value(x.toString());
        if (x.type() == Type::String) {
            total += x.rawString().size();
            odd = odd || x.rawStringData()->oddBytes;
        }
    }
    if (total > kMaxStringLength)
        raise(err::OutOfMemory);
    if (odd) [[unlikely]] {
        StringData &d = target.mutableStringData();
        for (Value &x : parts)
            if (x.type() == Type::String)
                bytes::append(d, bytes::viewOf(x));
        return;
    }
    QString &t = target.mutableString();
    for (Value &x : parts)
        if (x.type() == Type::String)
            t += x.rawString();
}

Value concat(const Value &a0, const Value &b0)
{
    const Value &da = a0.deref(), &db = b0.deref();
    if (da.type() == Type::String && db.type() == Type::String)
        return concatStrings(da, db);
    const Operands ab(a0, b0);
    const Operand &a = ab.a, &b = ab.b;
    const bool na = a.type() == Type::Null, nb = b.type() == Type::Null;
    if (na && nb)
        return Value::null();
    // A Byte() joins as the byte string it holds.
    auto text = [](const Value &v, bool null) {
        if (null)
            return Value(QString());
        if (v.type() == Type::String)
            return v;
        if (v.type() == Type::Bytes)
            return bytes::asString(v);
        return Value(v.toString());
    };
    return concatStrings(text(*a, na), text(*b, nb));
}

Value notOp(const Value &a0)
{
    const Value &d = a0.deref();
    if (d.type() == Type::Boolean)
        return Value(!d.rawBool());
    const Operand a(a0);
    const IntOperand x = intOperand(*a, true);
    if (x.type == Type::Null)
        return Value::null();
    return intValue(~x.value, logicalType(x.type));
}

Value andOp(const Value &a, const Value &b)
{
    return logical(Logic::And, a, b);
}
Value orOp(const Value &a, const Value &b)
{
    return logical(Logic::Or, a, b);
}
Value xorOp(const Value &a, const Value &b)
{
    return logical(Logic::Xor, a, b);
}
Value eqvOp(const Value &a, const Value &b)
{
    return logical(Logic::Eqv, a, b);
}
Value impOp(const Value &a, const Value &b)
{
    return logical(Logic::Imp, a, b);
}

Value compare(Cmp op, const Value &a0, const Value &b0)
{
    const Value &da = a0.deref(), &db = b0.deref();
    if (da.type() == db.type()) {
        switch (da.type()) {
        case Type::Integer: return Value(cmpResult(op, da.rawInteger() - db.rawInteger()));
        case Type::Long:
            return Value(cmpResult(
                op, da.rawLong() < db.rawLong() ? -1 : (da.rawLong() > db.rawLong() ? 1 : 0)));
        case Type::Double: return Value(cmpResult(op, sign3(da.rawDouble(), db.rawDouble())));
        case Type::String:
            // Equality needs no order: unequal lengths settle it at once.
            if (op == Cmp::Eq)
                return Value(da.rawString() == db.rawString());
            if (op == Cmp::Ne)
                return Value(da.rawString() != db.rawString());
            return Value(cmpResult(op, stringCompare(da.rawString(), db.rawString(), false)));
        default: break;
        }
    }
    const Operands ab(a0, b0);
    const Operand &a = ab.a, &b = ab.b;
    if (a.type() == Type::Null || b.type() == Type::Null) {
        if (isArrayType(a.type()) || isArrayType(b.type()))
            raise(err::TypeMismatch);
        return Value::null();
    }
    return Value(cmpResult(op, compareValues(*a, *b, false)));
}

Value compareLiteral(Cmp op, const Value &a0, bool aLiteral, const Value &b0, bool bLiteral)
{
    // Only a string against a number depends on which side is literal.
    if ((!aLiteral && !bLiteral) || a0.deref().type() == b0.deref().type())
        return compare(op, a0, b0);
    const Operands ab(a0, b0);
    const Operand &a = ab.a, &b = ab.b;
    const Type ta = a.type(), tb = b.type();
    auto numeric = [](Type t) {
        switch (t) {
        case Type::Integer:
        case Type::Long:
        case Type::Single:
        case Type::Double:
        case Type::Currency:
        case Type::Byte:
        case Type::Boolean:
        case Type::Date: return true;
        default: return false;
        }
    };
    const bool mixed = (ta == Type::String && numeric(tb)) || (tb == Type::String && numeric(ta));
    if (!mixed)
        return compare(op, *a, *b);
    const Value &str = ta == Type::String ? *a : *b;
    const Value &num = ta == Type::String ? *b : *a;
    const bool strHard = ta == Type::String ? aLiteral : bLiteral;
    const bool numHard = ta == Type::String ? bLiteral : aLiteral;
    int c;
    if (strHard && !numHard) {
        // The soft number is read as text.
        const int r = stringCompare(num.toString(), str.rawString(), false);
        c = ta == Type::String ? -r : r;
    } else {
        // The string takes the literal's type; text that is not of it is a type mismatch.
        Value converted;
        if (num.type() == Type::Date)
            converted = Value::date(str.toDate());
        else if (num.type() == Type::Boolean)
            converted = Value(str.toBool());
        else
            converted = Value::real(stringNumber(str));
        c = ta == Type::String ? compareValues(converted, num, false)
                               : compareValues(num, converted, false);
    }
    return Value(cmpResult(op, c));
}

Value compareHard(Cmp op, const Value &a, bool aLiteral, const Value &b, bool bLiteral)
{
    if (!aLiteral && !bLiteral)
        return compare(op, a, b);
    return compareLiteral(op, a, aLiteral, b, bLiteral);
}

int compare3(const Value &a0, const Value &b0, bool textCompare)
{
    const Operands ab(a0, b0);
    const Operand &a = ab.a, &b = ab.b;
    if (a.type() == Type::Null || b.type() == Type::Null)
        raise(err::InvalidUseOfNull);
    return compareValues(*a, *b, textCompare);
}

bool is(const Value &a0, const Value &b0)
{
    const Value &a = a0.deref(), &b = b0.deref();
    if (a.type() != Type::Object || b.type() != Type::Object)
        raise(err::ObjectRequired);
    return a.rawObject() == b.rawObject();
}

Value scalar(const Value &v)
{
    Value r = v.deref();
    for (int depth = 0; r.type() == Type::Object; ++depth) {
        if (depth > 16)
            raise(err::TypeMismatch);
        r = r.defaultValue();
    }
    return r;
}

bool truth(const Value &v)
{
    const Value &d = v.deref();
    switch (d.type()) {
    case Type::Boolean: return d.rawBool();
    case Type::Null: return false;
    case Type::Object: {
        const Operand o(d);
        return o.type() == Type::Null ? false : o->toBool();
    }
    default: return d.toBool();
    }
}

} // namespace vbs::ops
