#include "ResultText.h"

#include "scripthost/Failure.h"
#include "scripthost/HostMessages.h"

#include "vbscript/error.h"
#include "vbscript/value.h"

using namespace Qt::StringLiterals;

namespace {

QString typeName(vbs::Type type)
{
    switch (type) {
    case vbs::Type::Null: return u"Null"_s;
    case vbs::Type::Array: return u"Array Variant"_s;
    case vbs::Type::Object: return u"Dispatch"_s;
    case vbs::Type::Error: return u"Error"_s;
    case vbs::Type::Integer: return u"Smallint"_s;
    case vbs::Type::Long: return u"Integer"_s;
    case vbs::Type::Single: return u"Single"_s;
    case vbs::Type::Double: return u"Double"_s;
    case vbs::Type::Currency: return u"Currency"_s;
    case vbs::Type::Date: return u"Date"_s;
    case vbs::Type::Boolean: return u"Boolean"_s;
    case vbs::Type::Byte: return u"Byte"_s;
    default: return u"Variant"_s;
    }
}

QString resultText(const vbs::Value &result, bool strict)
{
    const vbs::Value &value = result.deref();
    switch (value.type()) {
    case vbs::Type::Empty: return QString();
    case vbs::Type::String: return value.rawString();
    case vbs::Type::Null:
        if (strict)
            throw Failure(conversionErrorMessage(typeName(vbs::Type::Null)));
        return QString();
    case vbs::Type::Array: throw Failure(conversionErrorMessage(typeName(vbs::Type::Array)));
    case vbs::Type::Bytes: throw Failure(conversionErrorMessage(u"Array Byte"_s));
    case vbs::Type::Object: {
        // An object's text is that of its default value; one without a default member, or
        // Nothing, has none.
        vbs::Value inner;
        bool hasText = value.rawObject() != nullptr;
        if (hasText) {
            try {
                inner = value.defaultValue();
            } catch (const vbs::ScriptError &error) {
                if (error.kind == vbs::ScriptError::Kind::Stopped)
                    throw SilentAbort();
                // A default member that fails tells the user more than the conversion would.
                if (error.number != vbs::err::NoSuchMember)
                    throw Failure(scriptErrorMessage(error));
                hasText = false;
            }
        }
        if (!hasText || inner.isObject())
            throw Failure(conversionErrorMessage(typeName(vbs::Type::Object)));
        return resultText(inner, strict);
    }
    default: try { return value.toString();
        } catch (const vbs::ScriptError &) {
            throw Failure(conversionErrorMessage(typeName(value.type())));
        }
    }
}

} // namespace

QString conversionErrorMessage(const QString &fromType)
{
    return u"%1型から %2 型へのバリアント型変換はできません"_s.arg(fromType, u"OleStr"_s);
}

QString strictResultText(const vbs::Value &value)
{
    return resultText(value, true);
}

QString lenientResultText(const vbs::Value &value)
{
    return resultText(value, false);
}
