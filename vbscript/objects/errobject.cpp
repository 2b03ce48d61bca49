#include "errobject.h"

using namespace Qt::StringLiterals;

namespace vbs {

namespace {
enum Member { Number = 0, Description, Source, HelpFile, HelpContext, Raise, Clear };
}

QString ErrObject::typeName() const
{
    return u"ErrObject"_s;
}

int ErrObject::memberId(QStringView n)
{
    if (n == u"number")
        return Number;
    if (n == u"description")
        return Description;
    if (n == u"source")
        return Source;
    if (n == u"helpfile")
        return HelpFile;
    if (n == u"helpcontext")
        return HelpContext;
    if (n == u"raise")
        return Raise;
    if (n == u"clear")
        return Clear;
    return kNoMember;
}

void ErrObject::clear()
{
    number = 0;
    description.clear();
    source.clear();
    helpFile.clear();
    helpContext = 0;
}

void ErrObject::set(const ScriptError &e)
{
    number = e.number;
    description = e.bareDescription();
    source = e.source;
    if (source.isEmpty())
        source = e.kind == ScriptError::Kind::Compile ? compileErrorSource() : runtimeErrorSource();
    if (pendingNumber_ == e.number) {
        helpFile = pendingHelpFile_;
        helpContext = pendingHelpContext_;
    } else {
        helpFile.clear();
        helpContext = 0;
    }
    pendingNumber_ = 0;
    pendingHelpFile_.clear();
    pendingHelpContext_ = 0;
}

ScriptError ErrObject::raiseError(std::span<Value> args)
{
    auto arg = [&](size_t i) -> const Value * {
        if (i >= args.size() || args[i].isMissing())
            return nullptr;
        return &args[i].deref();
    };
    if (args.empty() || args.size() > 5 || !arg(0))
        return ScriptError::runtime(err::WrongArgCount);
    const int32_t n = languageErrorNumber(arg(0)->toLong());
    if (n == 0)
        return ScriptError::runtime(err::IllegalCall);
    // Arguments left out take the values the Err object still holds, whatever its number;
    // only what was cleared takes the standard value.
    QString desc = arg(2) ? arg(2)->toString() : description;
    if (desc.isEmpty() && !arg(2))
        desc = errorDescription(n);
    if (desc.isEmpty() && !arg(2))
        desc = unknownErrorDescription();
    ScriptError e(ScriptError::Kind::Runtime, n, desc);
    e.source = arg(1) ? arg(1)->toString() : source;
    if (e.source.isEmpty() && !arg(1))
        e.source = runtimeErrorSource();
    pendingNumber_ = n;
    pendingHelpFile_ = arg(3) ? arg(3)->toString() : helpFile;
    pendingHelpContext_ = arg(4) ? arg(4)->toLong() : helpContext;
    return e;
}

Value ErrObject::invoke(int id, CallKind kind, std::span<Value> args)
{
    if (kind == CallKind::Let) {
        if (args.size() != 1)
            raise(err::WrongArgCount);
        const Value &v = args[0].deref();
        switch (id) {
        case Number: number = v.toLong(); return Value();
        case Description: description = v.toString(); return Value();
        case Source: source = v.toString(); return Value();
        case HelpFile: helpFile = v.toString(); return Value();
        case HelpContext: helpContext = v.toLong(); return Value();
        default: raise(err::NoSuchMember);
        }
    }
    if (kind == CallKind::Set)
        raise(err::NoSuchMember);
    if (id != Raise && id != Clear && !args.empty())
        raise(err::WrongArgCount);
    switch (id) {
    case Number: return Value::longValue(number);
    case Description: return Value(description);
    case Source: return Value(source);
    case HelpFile: return Value(helpFile);
    case HelpContext: return Value::longValue(helpContext);
    case Clear:
        if (!args.empty())
            raise(err::WrongArgCount);
        clear();
        return Value();
    case Raise: throw raiseError(args);
    default: raise(err::NoSuchMember);
    }
}

} // namespace vbs
