// One kernel per operator: the common subtypes (Integer, Long, Double, String) computed
// inline, everything else through the language's general rules in operators.cpp. Every
// instruction that applies an operator calls its kernel here, and only here.
//
// Operands arrive dereferenced. The destination may be one of the operands: each kernel
// reads what it needs before it writes. Errors are thrown as ScriptError.
#pragma once

#include "error.h"
#include "operators.h"
#include "value.h"

#include <cmath>
#include <new>

namespace vbs::kernel {

VBS_INLINE bool isInt(Type t)
{
    return t == Type::Integer || t == Type::Long;
}

VBS_INLINE int64_t intOf(const Value &v)
{
    return v.type() == Type::Integer ? v.rawInteger() : v.rawLong();
}

// Overwrites dst. The old value goes after the new one is in place: releasing it may run a
// Class_Terminate that reads the variable.
VBS_INLINE void put(Value &dst, Value &&v) noexcept
{
    if (dst.counted()) {
        dst = std::move(v);
        return;
    }
    new (&dst) Value(std::move(v));
}

// The general rules run on copies of the operands: they may run script code (an object's
// default value) that changes the variables the operands were read from.
template<Value (*F)(const Value &, const Value &)>
[[gnu::noinline]] Value general(Value a, Value b)
{
    return F(a, b);
}
template<Value (*F)(const Value &)>
[[gnu::noinline]] Value general(Value a)
{
    return F(a);
}
[[gnu::noinline]] inline Value generalCompare(ops::Cmp c, Value a, bool hardA, Value b, bool hardB)
{
    return ops::compareHard(c, a, hardA, b, hardB);
}

VBS_INLINE void putBool(Value &dst, bool b) noexcept
{
    dst.clear();
    new (&dst) Value(b);
}

// A whole-number result: Integer when both operands were and it fits, Long when it fits,
// Double beyond (the language's promotion on overflow).
VBS_INLINE Value intResult(int64_t r, bool small)
{
    if (small && r >= INT16_MIN && r <= INT16_MAX)
        return Value::integer(static_cast<int16_t>(r));
    if (r >= INT32_MIN && r <= INT32_MAX)
        return Value::longValue(static_cast<int32_t>(r));
    return Value::real(static_cast<double>(r));
}

VBS_INLINE bool small(const Value &a, const Value &b)
{
    return a.type() == Type::Integer && b.type() == Type::Integer;
}

// Double arithmetic stays on the fast path while it stays finite.
VBS_INLINE bool numbers(const Value &a, const Value &b, double &x, double &y)
{
    const Type ta = a.type(), tb = b.type();
    if (ta == Type::Double)
        x = a.rawDouble();
    else if (isInt(ta))
        x = static_cast<double>(intOf(a));
    else
        return false;
    if (tb == Type::Double)
        y = b.rawDouble();
    else if (isInt(tb))
        y = static_cast<double>(intOf(b));
    else
        return false;
    return true;
}

VBS_INLINE void add(Value &dst, const Value &a, const Value &b)
{
    if (isInt(a.type()) && isInt(b.type())) {
        put(dst, intResult(intOf(a) + intOf(b), small(a, b)));
        return;
    }
    double x, y;
    if (numbers(a, b, x, y) && std::isfinite(x + y)) {
        put(dst, Value::real(x + y));
        return;
    }
    put(dst, general<ops::add>(a, b));
}

VBS_INLINE void sub(Value &dst, const Value &a, const Value &b)
{
    if (isInt(a.type()) && isInt(b.type())) {
        put(dst, intResult(intOf(a) - intOf(b), small(a, b)));
        return;
    }
    double x, y;
    if (numbers(a, b, x, y) && std::isfinite(x - y)) {
        put(dst, Value::real(x - y));
        return;
    }
    put(dst, general<ops::sub>(a, b));
}

VBS_INLINE void mul(Value &dst, const Value &a, const Value &b)
{
    if (isInt(a.type()) && isInt(b.type())) {
        put(dst, intResult(intOf(a) * intOf(b), small(a, b)));
        return;
    }
    double x, y;
    if (numbers(a, b, x, y) && std::isfinite(x * y)) {
        put(dst, Value::real(x * y));
        return;
    }
    put(dst, general<ops::mul>(a, b));
}

// / of Integer, Long and Double operands is a Double.
VBS_INLINE void div(Value &dst, const Value &a, const Value &b)
{
    double x, y;
    if (numbers(a, b, x, y) && y != 0.0 && std::isfinite(x / y)) {
        put(dst, Value::real(x / y));
        return;
    }
    put(dst, general<ops::div>(a, b));
}

VBS_INLINE void intDiv(Value &dst, const Value &a, const Value &b)
{
    if (isInt(a.type()) && isInt(b.type())) {
        const int64_t x = intOf(a), y = intOf(b);
        if (y != 0 && !(x == INT32_MIN && y == -1)) {
            put(dst, intResult(x / y, small(a, b)));
            return;
        }
    }
    put(dst, general<ops::intDiv>(a, b));
}

VBS_INLINE void mod(Value &dst, const Value &a, const Value &b)
{
    if (isInt(a.type()) && isInt(b.type())) {
        const int64_t x = intOf(a), y = intOf(b);
        if (y != 0) {
            put(dst, intResult(y == -1 ? 0 : x % y, small(a, b)));
            return;
        }
    }
    put(dst, general<ops::mod>(a, b));
}

VBS_INLINE void pow(Value &dst, const Value &a, const Value &b)
{
    put(dst, general<ops::pow>(a, b));
}

VBS_INLINE void concat(Value &dst, const Value &a, const Value &b)
{
    if (a.type() == Type::String && b.type() == Type::String) {
        if (a.rawString().size() + b.rawString().size() > kMaxStringLength)
            raise(err::OutOfMemory);
        put(dst, ops::concatStrings(a, b));
        return;
    }
    Value r = general<ops::concat>(a, b);
    if (r.type() == Type::String && r.rawString().size() > kMaxStringLength)
        raise(err::OutOfMemory);
    put(dst, std::move(r));
}

VBS_INLINE void neg(Value &dst, const Value &a)
{
    if (a.type() == Type::Long && a.rawLong() != INT32_MIN) {
        put(dst, Value::longValue(-a.rawLong()));
        return;
    }
    if (a.type() == Type::Double) {
        put(dst, Value::real(-a.rawDouble()));
        return;
    }
    put(dst, general<ops::neg>(a));
}

VBS_INLINE void notOp(Value &dst, const Value &a)
{
    if (a.type() == Type::Boolean) {
        putBool(dst, !a.rawBool());
        return;
    }
    put(dst, general<ops::notOp>(a));
}

VBS_INLINE void logical(Value &dst, Op op, const Value &a, const Value &b)
{
    if (a.type() == Type::Boolean && b.type() == Type::Boolean) {
        const bool x = a.rawBool(), y = b.rawBool();
        switch (op) {
        case Op::And: putBool(dst, x && y); return;
        case Op::Or: putBool(dst, x || y); return;
        default: break;
        }
    } else if (isInt(a.type()) && isInt(b.type()) && (op == Op::And || op == Op::Or)) {
        const int64_t x = intOf(a), y = intOf(b);
        put(dst, intResult(op == Op::And ? (x & y) : (x | y), small(a, b)));
        return;
    }
    switch (op) {
    case Op::And: put(dst, general<ops::andOp>(a, b)); return;
    case Op::Or: put(dst, general<ops::orOp>(a, b)); return;
    case Op::Xor: put(dst, general<ops::xorOp>(a, b)); return;
    case Op::Eqv: put(dst, general<ops::eqvOp>(a, b)); return;
    default: put(dst, general<ops::impOp>(a, b)); return;
    }
}

VBS_INLINE bool holds(ops::Cmp c, int r)
{
    switch (c) {
    case ops::Cmp::Eq: return r == 0;
    case ops::Cmp::Ne: return r != 0;
    case ops::Cmp::Lt: return r < 0;
    case ops::Cmp::Gt: return r > 0;
    case ops::Cmp::Le: return r <= 0;
    default: return r >= 0;
    }
}

// A comparison whose sides may be literals of the text (hardA, hardB; see
// ops::compareLiteral): Boolean, or Null when a side is Null.
VBS_INLINE void compare(Value &dst, ops::Cmp c, const Value &a, const Value &b, bool hardA,
                        bool hardB)
{
    const Type ta = a.type(), tb = b.type();
    if (isInt(ta) && isInt(tb)) {
        const int64_t x = intOf(a), y = intOf(b);
        putBool(dst, holds(c, x < y ? -1 : x > y ? 1 : 0));
        return;
    }
    if (ta == Type::Double && tb == Type::Double) {
        const double x = a.rawDouble(), y = b.rawDouble();
        putBool(dst, holds(c, x < y ? -1 : x > y ? 1 : 0));
        return;
    }
    put(dst, generalCompare(c, a, hardA, b, hardB));
}

// The same comparison as a condition: Null is False.
VBS_INLINE bool test(ops::Cmp c, const Value &a, const Value &b, bool hardA, bool hardB)
{
    const Type ta = a.type(), tb = b.type();
    if (isInt(ta) && isInt(tb)) {
        const int64_t x = intOf(a), y = intOf(b);
        return holds(c, x < y ? -1 : x > y ? 1 : 0);
    }
    if (ta == Type::String && tb == Type::String) {
        if (c == ops::Cmp::Eq || c == ops::Cmp::Ne)
            return (a.rawString() == b.rawString()) == (c == ops::Cmp::Eq);
        const int r = QString::compare(a.rawString(), b.rawString(), Qt::CaseSensitive);
        return holds(c, r < 0 ? -1 : r > 0 ? 1 : 0);
    }
    if (ta == Type::Double && tb == Type::Double) {
        const double x = a.rawDouble(), y = b.rawDouble();
        return holds(c, x < y ? -1 : x > y ? 1 : 0);
    }
    return ops::truth(generalCompare(c, a, hardA, b, hardB));
}

// The truth of a condition (If, While, Until).
VBS_INLINE bool truth(const Value &v)
{
    if (v.type() == Type::Boolean)
        return v.rawBool();
    return ops::truth(v);
}

} // namespace vbs::kernel
