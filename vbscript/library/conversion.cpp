// CStr CInt CLng CDbl CSng CBool CByte CCur CDate: the Value conversions, as functions.
#include "vbscript/bytes.h"
#include "vbscript/error.h"
#include "vbscript/library/builtins.h"

namespace vbs {

namespace {

Value cStr(Context &, std::span<const Value> args)
{
    // A byte string stays exactly what it is; a Byte() becomes the byte string it holds.
    const Value &v = args[0].deref();
    if (v.type() == Type::String)
        return v;
    if (v.type() == Type::Bytes)
        return bytes::asString(v);
    return Value(v.toString());
}

Value cInt(Context &, std::span<const Value> args)
{
    return Value::integer(args[0].toInteger());
}

Value cLng(Context &, std::span<const Value> args)
{
    return Value::longValue(args[0].toLong());
}

Value cDbl(Context &, std::span<const Value> args)
{
    return Value::real(args[0].toDouble());
}

Value cSng(Context &, std::span<const Value> args)
{
    return Value::single(args[0].toSingle());
}

Value cBool(Context &, std::span<const Value> args)
{
    return Value(args[0].toBool());
}

Value cByte(Context &, std::span<const Value> args)
{
    return Value::byte(args[0].toByte());
}

Value cCur(Context &, std::span<const Value> args)
{
    return Value::currency(args[0].toCurrency());
}

Value cDate(Context &, std::span<const Value> args)
{
    return Value::date(args[0].toDate());
}

constexpr Builtin kConversions[] = {
    {"CStr", 1, 1, cStr, true},   {"CInt", 1, 1, cInt, true}, {"CLng", 1, 1, cLng, true},
    {"CDbl", 1, 1, cDbl, true},   {"CSng", 1, 1, cSng, true}, {"CBool", 1, 1, cBool, true},
    {"CByte", 1, 1, cByte, true}, {"CCur", 1, 1, cCur, true}, {"CDate", 1, 1, cDate, true},
};

} // namespace

std::span<const Builtin> conversionBuiltins()
{
    return kConversions;
}

} // namespace vbs
