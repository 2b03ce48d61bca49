// One kernel per operator: the common subtypes (Integer, Long, Double, String) computed
// inline, everything else through the language's general rules in operators.cpp. Every
// instruction that applies an operator calls its kernel here, and only here.
//
// Operands may be references (by-reference slots): the out-of-line tier follows them. The
// destination may be one of the operands: each kernel reads what it needs before it writes.
// Errors are thrown as ScriptError.
#pragma once

#include "error.h"
#include "operators.h"
#include "value.h"

#include <bit>
#include <cmath>
#include <new>

namespace vbs::kernel {

VBS_INLINE unsigned tag(const Value &v)
{
    return static_cast<uint16_t>(v.type());
}

VBS_INLINE bool isInt(Type t)
{
    return static_cast<uint16_t>(static_cast<uint16_t>(t) - 2u) < 2u;
}

// Integer or Long only.
VBS_INLINE int64_t intOf(const Value &v)
{
    return v.rawWhole();
}

// Both operands Integer or Long (one test): tag(a) | tag(b) is then the type of their
// result while it fits.
VBS_INLINE bool bothInt(const Value &a, const Value &b)
{
    return ((tag(a) - 2u) | (tag(b) - 2u)) < 2u;
}

VBS_INLINE bool bothDouble(const Value &a, const Value &b)
{
    return ((tag(a) ^ 5u) | (tag(b) ^ 5u)) == 0;
}

VBS_INLINE uint64_t bitsOf(double d)
{
    return std::bit_cast<uint64_t>(d);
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

// dst = src, which is not a reference: a value without a counted payload is copied as its
// tag and bits, without a temporary. Not noexcept: copying an array may allocate (see
// ArrayData::elementRefs).
VBS_INLINE void copy(Value &dst, const Value &src)
{
    if (!src.counted()) [[likely]] {
        dst.setScalar(src.type(), src.rawBits());
        return;
    }
    put(dst, Value(src));
}

VBS_INLINE void putBool(Value &dst, bool b) noexcept
{
    dst.setScalar(Type::Boolean, b ? 1u : 0u);
}

VBS_INLINE void putDouble(Value &dst, double d) noexcept
{
    dst.setScalar(Type::Double, bitsOf(d));
}

// A whole-number result into dst, for operands of types t = tag(a) | tag(b): Integer when
// both operands were and it fits, Long when it fits, Double beyond (the language's promotion
// on overflow).
VBS_INLINE void putWhole(Value &dst, int64_t r, unsigned t) noexcept
{
    if (t == static_cast<unsigned>(Type::Integer) ? r == static_cast<int16_t>(r)
                                                  : r == static_cast<int32_t>(r)) [[likely]] {
        dst.setScalar(static_cast<Type>(t), static_cast<uint64_t>(r));
        return;
    }
    if (r == static_cast<int32_t>(r))
        dst.setScalar(Type::Long, static_cast<uint64_t>(r));
    else
        putDouble(dst, static_cast<double>(r));
}

// Integer, Long or Double operands as Doubles (mixed arithmetic, /).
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

// An operator in two tiers: Fast, inline, computes the common subtypes of plain operands
// and says whether it did; the rest goes out of line, where references are followed, Fast
// tried again, and the general rule F applied to copies of the operands (it may run script
// code, an object's default value, that changes the variables they were read from).
using FastFn = bool (*)(Value &, const Value &, const Value &);
using RuleFn = Value (*)(const Value &, const Value &);

template<FastFn Fast, RuleFn F>
[[gnu::noinline]] void slow(Value &dst, const Value &a, const Value &b)
{
    const Value &x = a.deref(), &y = b.deref();
    if (Fast(dst, x, y))
        return;
    Value r = F(Value(x), Value(y));
    put(dst, std::move(r));
}

template<FastFn Fast, RuleFn F>
VBS_INLINE void apply(Value &dst, const Value &a, const Value &b)
{
    if (!Fast(dst, a, b)) [[unlikely]]
        slow<Fast, F>(dst, a, b);
}

VBS_INLINE bool addFast(Value &dst, const Value &a, const Value &b)
{
    if (bothInt(a, b)) [[likely]] {
        putWhole(dst, intOf(a) + intOf(b), tag(a) | tag(b));
        return true;
    }
    double x, y;
    if (numbers(a, b, x, y) && std::isfinite(x + y)) {
        putDouble(dst, x + y);
        return true;
    }
    return false;
}

VBS_INLINE bool subFast(Value &dst, const Value &a, const Value &b)
{
    if (bothInt(a, b)) [[likely]] {
        putWhole(dst, intOf(a) - intOf(b), tag(a) | tag(b));
        return true;
    }
    double x, y;
    if (numbers(a, b, x, y) && std::isfinite(x - y)) {
        putDouble(dst, x - y);
        return true;
    }
    return false;
}

VBS_INLINE bool mulFast(Value &dst, const Value &a, const Value &b)
{
    if (bothInt(a, b)) [[likely]] {
        putWhole(dst, intOf(a) * intOf(b), tag(a) | tag(b));
        return true;
    }
    double x, y;
    if (numbers(a, b, x, y) && std::isfinite(x * y)) {
        putDouble(dst, x * y);
        return true;
    }
    return false;
}

// / of Integer, Long and Double operands is a Double.
VBS_INLINE bool divFast(Value &dst, const Value &a, const Value &b)
{
    double x, y;
    if (numbers(a, b, x, y) && y != 0.0 && std::isfinite(x / y)) {
        putDouble(dst, x / y);
        return true;
    }
    return false;
}

VBS_INLINE bool intDivFast(Value &dst, const Value &a, const Value &b)
{
    if (bothInt(a, b)) {
        const int32_t x = static_cast<int32_t>(intOf(a)), y = static_cast<int32_t>(intOf(b));
        if (y != 0 && !(x == INT32_MIN && y == -1)) {
            putWhole(dst, x / y, tag(a) | tag(b));
            return true;
        }
    }
    return false;
}

VBS_INLINE bool modFast(Value &dst, const Value &a, const Value &b)
{
    if (bothInt(a, b)) {
        const int32_t x = static_cast<int32_t>(intOf(a)), y = static_cast<int32_t>(intOf(b));
        if (y != 0) {
            putWhole(dst, y == -1 ? 0 : x % y, tag(a) | tag(b));
            return true;
        }
    }
    return false;
}

VBS_INLINE void add(Value &dst, const Value &a, const Value &b)
{
    apply<addFast, ops::add>(dst, a, b);
}

VBS_INLINE void sub(Value &dst, const Value &a, const Value &b)
{
    apply<subFast, ops::sub>(dst, a, b);
}

VBS_INLINE void mul(Value &dst, const Value &a, const Value &b)
{
    apply<mulFast, ops::mul>(dst, a, b);
}

// The error of a zero divisor of plain numbers, or 0: the division kernels return it instead
// of throwing, since it is the error scripts handle most and a throw costs more than the
// rest of the statement. Other operands convert first (which may fail otherwise).
VBS_INLINE int wholeByZero(const Value &a, const Value &b)
{
    return bothInt(a, b) && intOf(b) == 0 ? err::DivisionByZero : 0;
}

VBS_INLINE int realByZero(const Value &a, const Value &b)
{
    double x, y;
    if (!numbers(a, b, x, y) || y != 0.0)
        return 0;
    return x == 0.0 || std::isnan(x) ? err::Overflow : err::DivisionByZero;
}

// slow() for a division: the zero divisor reported, everything else as there.
template<FastFn Fast, RuleFn F, int (*Zero)(const Value &, const Value &)>
[[gnu::noinline]] int slowDivision(Value &dst, const Value &a, const Value &b)
{
    const Value &x = a.deref(), &y = b.deref();
    if (Fast(dst, x, y))
        return 0;
    if (const int e = Zero(x, y))
        return e;
    Value r = F(Value(x), Value(y));
    put(dst, std::move(r));
    return 0;
}

VBS_INLINE int div(Value &dst, const Value &a, const Value &b)
{
    if (divFast(dst, a, b)) [[likely]]
        return 0;
    return slowDivision<divFast, ops::div, realByZero>(dst, a, b);
}

VBS_INLINE int intDiv(Value &dst, const Value &a, const Value &b)
{
    if (intDivFast(dst, a, b)) [[likely]]
        return 0;
    return slowDivision<intDivFast, ops::intDiv, wholeByZero>(dst, a, b);
}

VBS_INLINE int mod(Value &dst, const Value &a, const Value &b)
{
    if (modFast(dst, a, b)) [[likely]]
        return 0;
    return slowDivision<modFast, ops::mod, wholeByZero>(dst, a, b);
}

// One-operand and logical rules out of line, on copies of the operands (see slow()).
template<Value (*F)(const Value &, const Value &)>
[[gnu::noinline]] Value general(Value a, Value b)
{
    return F(a.deref(), b.deref());
}
template<Value (*F)(const Value &)>
[[gnu::noinline]] Value general(Value a)
{
    return F(a.deref());
}

VBS_INLINE void pow(Value &dst, const Value &a, const Value &b)
{
    put(dst, general<ops::pow>(a, b));
}

[[gnu::noinline]] inline void concatSlow(Value &dst, const Value &a, const Value &b)
{
    const Value &x = a.deref(), &y = b.deref();
    Value r = x.type() == Type::String && y.type() == Type::String ? ops::concatStrings(x, y)
                                                                   : general<ops::concat>(x, y);
    if (r.type() == Type::String && r.rawString().size() > kMaxStringLength)
        raise(err::OutOfMemory);
    put(dst, std::move(r));
}

VBS_INLINE void concat(Value &dst, const Value &a, const Value &b)
{
    if (a.type() == Type::String && b.type() == Type::String) {
        if (a.rawString().size() + b.rawString().size() > kMaxStringLength)
            raise(err::OutOfMemory);
        put(dst, ops::concatStrings(a, b));
        return;
    }
    concatSlow(dst, a, b);
}

VBS_INLINE void neg(Value &dst, const Value &a)
{
    if (isInt(a.type())) {
        putWhole(dst, -intOf(a), tag(a));
        return;
    }
    if (a.type() == Type::Double) {
        putDouble(dst, -a.rawDouble());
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
    } else if (bothInt(a, b) && (op == Op::And || op == Op::Or)) {
        const int64_t x = intOf(a), y = intOf(b);
        putWhole(dst, op == Op::And ? (x & y) : (x | y), tag(a) | tag(b));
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

template<class T>
VBS_INLINE bool holds(ops::Cmp c, T x, T y)
{
    switch (c) {
    case ops::Cmp::Eq: return x == y;
    case ops::Cmp::Ne: return x != y;
    case ops::Cmp::Lt: return x < y;
    case ops::Cmp::Gt: return x > y;
    case ops::Cmp::Le: return x <= y;
    default: return x >= y;
    }
}

// The comparison of two plain numbers of the common subtypes, when both are.
VBS_INLINE bool compareFast(ops::Cmp c, const Value &a, const Value &b, bool &r)
{
    if (bothInt(a, b)) [[likely]] {
        r = holds(c, intOf(a), intOf(b));
        return true;
    }
    if (bothDouble(a, b)) {
        r = holds(c, a.rawDouble(), b.rawDouble());
        return true;
    }
    return false;
}

// A comparison whose sides may be literals of the text (hardA, hardB; see
// ops::compareLiteral), with references followed: Boolean, or Null when a side is Null.
[[gnu::noinline]] inline void compareSlow(Value &dst, ops::Cmp c, const Value &a, const Value &b,
                                          bool hardA, bool hardB)
{
    const Value &x = a.deref(), &y = b.deref();
    bool r;
    if (compareFast(c, x, y, r)) {
        putBool(dst, r);
        return;
    }
    Value v = ops::compareHard(c, Value(x), hardA, Value(y), hardB);
    put(dst, std::move(v));
}

VBS_INLINE void compare(Value &dst, ops::Cmp c, const Value &a, const Value &b, bool hardA,
                        bool hardB)
{
    bool r;
    if (compareFast(c, a, b, r)) [[likely]] {
        putBool(dst, r);
        return;
    }
    compareSlow(dst, c, a, b, hardA, hardB);
}

// The same comparison as a condition: Null is False.
[[gnu::noinline]] inline bool testSlow(ops::Cmp c, const Value &a, const Value &b, bool hardA,
                                       bool hardB)
{
    const Value &x = a.deref(), &y = b.deref();
    bool r;
    if (compareFast(c, x, y, r))
        return r;
    if (x.type() == Type::String && y.type() == Type::String) {
        if (c == ops::Cmp::Eq || c == ops::Cmp::Ne)
            return (x.rawString() == y.rawString()) == (c == ops::Cmp::Eq);
        const int k = QString::compare(x.rawString(), y.rawString(), Qt::CaseSensitive);
        return holds(c, k < 0 ? -1 : k > 0 ? 1 : 0);
    }
    return ops::truth(ops::compareHard(c, Value(x), hardA, Value(y), hardB));
}

VBS_INLINE bool test(ops::Cmp c, const Value &a, const Value &b, bool hardA, bool hardB)
{
    bool r;
    if (compareFast(c, a, b, r)) [[likely]]
        return r;
    return testSlow(c, a, b, hardA, hardB);
}

// The truth of a condition (If, While, Until).
VBS_INLINE bool truth(const Value &v)
{
    if (v.type() == Type::Boolean)
        return v.rawBool();
    return ops::truth(v.deref());
}

} // namespace vbs::kernel
