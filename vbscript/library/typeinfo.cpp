// VarType TypeName IsEmpty IsNull IsNumeric IsDate IsObject IsArray.
#include "vbscript/datetime.h"
#include "vbscript/error.h"
#include "vbscript/library/builtins.h"
#include "vbscript/numbers.h"

using namespace Qt::StringLiterals;

namespace vbs {

namespace {

// An object with a default property reports the type of that property's value.
Value varType(Context &, std::span<const Value> args)
{
    const Value &v = args[0].deref();
    if (v.type() == Type::Object && v.rawObject()) {
        Ptr<Object> keep(v.rawObject());
        try {
            const Value inner = keep->invoke(kDefaultMember, CallKind::Get, {});
            return Value::integer(static_cast<int16_t>(inner.varType()));
        } catch (const ScriptError &e) {
            // No default member, or one that needs arguments: a plain object.
            if (e.kind != ScriptError::Kind::Runtime
                || (e.number != err::NoSuchMember && e.number != err::WrongArgCount
                    && e.number != err::ArgumentNotOptional))
                throw;
        }
    }
    return Value::integer(static_cast<int16_t>(v.varType()));
}

QString typeNameOf(const Value &v)
{
    switch (v.type()) {
    case Type::Empty: return u"Empty"_s;
    case Type::Null: return u"Null"_s;
    case Type::Integer: return u"Integer"_s;
    case Type::Long: return u"Long"_s;
    case Type::Single: return u"Single"_s;
    case Type::Double: return u"Double"_s;
    case Type::Currency: return u"Currency"_s;
    case Type::Date: return u"Date"_s;
    case Type::String: return u"String"_s;
    case Type::Object: return v.rawObject() ? v.rawObject()->typeName() : u"Nothing"_s;
    case Type::Error: return u"Error"_s;
    case Type::Boolean: return u"Boolean"_s;
    case Type::Byte: return u"Byte"_s;
    case Type::Array: return v.rawArray()->strings ? u"String()"_s : u"Variant()"_s;
    case Type::Bytes: return u"Byte()"_s;
    case Type::Ref: break;
    }
    return u"Unknown"_s;
}

Value typeName(Context &, std::span<const Value> args)
{
    return Value(typeNameOf(args[0].deref()));
}

Value isEmpty(Context &, std::span<const Value> args)
{
    return Value(args[0].isEmpty());
}

Value isNull(Context &, std::span<const Value> args)
{
    return Value(args[0].isNull());
}

bool isNumericValue(const Value &v)
{
    switch (v.type()) {
    case Type::Empty:
    case Type::Integer:
    case Type::Long:
    case Type::Single:
    case Type::Double:
    case Type::Currency:
    case Type::Boolean:
    case Type::Byte: return true;
    case Type::String: {
        double d;
        return numbers::parse(v.rawString(), d);
    }
    default: return false;
    }
}

Value isNumeric(Context &, std::span<const Value> args)
{
    return Value(isNumericValue(args[0].deref()));
}

Value isDate(Context &, std::span<const Value> args)
{
    const Value &v = args[0].deref();
    if (v.type() == Type::Date)
        return Value(true);
    if (v.type() == Type::String) {
        double serial;
        return Value(datetime::parse(v.rawString(), serial));
    }
    return Value(false);
}

Value isObject(Context &, std::span<const Value> args)
{
    return Value(args[0].isObject());
}

Value isArray(Context &, std::span<const Value> args)
{
    return Value(args[0].isArray() || args[0].isByteArray());
}

constexpr Builtin kTypeInfo[] = {
    {"VarType", 1, 1, varType},   {"TypeName", 1, 1, typeName},   {"IsEmpty", 1, 1, isEmpty},
    {"IsNull", 1, 1, isNull},     {"IsNumeric", 1, 1, isNumeric}, {"IsDate", 1, 1, isDate},
    {"IsObject", 1, 1, isObject}, {"IsArray", 1, 1, isArray},
};

} // namespace

std::span<const Builtin> typeInfoBuiltins()
{
    return kTypeInfo;
}

} // namespace vbs
