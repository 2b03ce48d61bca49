// Functions that reach the host or the engine itself: objects, locale, UI, version.
#include "vbscript/host.h"
#include "vbscript/error.h"
#include "vbscript/library/args.h"
#include "vbscript/library/builtins.h"
#include "vbscript/locale.h"
#include "vbscript/objects/picture.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace vbs {

using namespace lib;

namespace {

Value fnCreateObject(Context &ctx, std::span<const Value> args)
{
    return Value(ctx.createObject(text(args[0])));
}

Value fnGetObject(Context &, std::span<const Value> args)
{
    const QString name
        = given(args, 1) ? text(args[1]) : (given(args, 0) ? text(args[0]) : QString());
    throw ScriptError::runtimeNamed(err::CantCreateObject, name);
}

Value fnGetLocale(Context &, std::span<const Value>)
{
    return Value::longValue(currentLcid());
}

// An LCID, or a locale name such as "en-us" or "ja_JP".
Value fnSetLocale(Context &, std::span<const Value> args)
{
    int lcid = 0;
    if (given(args, 0)) {
        const Value v = plain(args[0]);
        if (v.isString()) {
            QString name = v.rawString().trimmed();
            name.replace(u'-', u'_');
            bool numeric = false;
            const int asNumber = name.toInt(&numeric);
            if (numeric) {
                lcid = asNumber;
            } else if (!name.isEmpty()) {
                const QLocale locale(name);
                if (locale.language() == QLocale::C)
                    raise(err::IllegalCall);
                lcid = lcidOf(locale);
            }
        } else {
            lcid = number(v);
        }
    }
    const int previous = currentLcid();
    if (lcid != 0) {
        bool known = false;
        localeOf(lcid, &known);
        if (!known)
            raise(err::IllegalCall);
    }
    if (setCurrentLcid(lcid) == 0 && lcid != 0)
        raise(err::IllegalCall);
    return Value::longValue(previous);
}

Value fnScriptEngine(Context &, std::span<const Value>)
{
    return Value(u"VBScript"_s);
}

Value fnMajorVersion(Context &, std::span<const Value>)
{
    return Value::longValue(5);
}

Value fnMinorVersion(Context &, std::span<const Value>)
{
    return Value::longValue(8);
}

Value fnBuildVersion(Context &, std::span<const Value>)
{
    return Value::longValue(16384);
}

Value fnRGB(Context &, std::span<const Value> args)
{
    int32_t parts[3];
    for (size_t i = 0; i < 3; ++i) {
        const int32_t c = number(args[i]);
        if (c < 0)
            raise(err::IllegalCall);
        parts[i] = c > 255 ? 255 : c;
    }
    return Value::longValue(parts[0] | (parts[1] << 8) | (parts[2] << 16));
}

const QString &defaultTitle()
{
    static const QString title = u"VBScript"_s;
    return title;
}

Value fnMsgBox(Context &ctx, std::span<const Value> args)
{
    const QString prompt = text(args[0]);
    const int32_t buttons = given(args, 1) ? number(args[1]) : 0;
    const QString title = given(args, 2) ? text(args[2]) : defaultTitle();
    return Value::integer(static_cast<int16_t>(ctx.host().msgBox(prompt, buttons, title)));
}

// Cancel gives Empty, which a script tells from an entered empty text with IsEmpty.
Value fnInputBox(Context &ctx, std::span<const Value> args)
{
    const QString prompt = text(args[0]);
    const QString title = given(args, 1) ? text(args[1]) : defaultTitle();
    const QString defaultText = given(args, 2) ? text(args[2]) : QString();
    bool cancelled = false;
    QString answer = ctx.host().inputBox(prompt, title, defaultText, cancelled);
    if (cancelled)
        return Value();
    return Value(std::move(answer));
}

Value fnLoadPicture(Context &, std::span<const Value> args)
{
    return Value(loadPicture(text(args[0])));
}

constexpr Builtin kHost[] = {
    {"CreateObject", 1, 2, fnCreateObject},
    {"GetObject", 0, 2, fnGetObject},
    {"GetLocale", 0, 0, fnGetLocale},
    {"SetLocale", 0, 1, fnSetLocale},
    {"ScriptEngine", 0, 0, fnScriptEngine},
    {"ScriptEngineMajorVersion", 0, 0, fnMajorVersion},
    {"ScriptEngineMinorVersion", 0, 0, fnMinorVersion},
    {"ScriptEngineBuildVersion", 0, 0, fnBuildVersion},
    {"RGB", 3, 3, fnRGB},
    {"MsgBox", 1, 5, fnMsgBox},
    {"InputBox", 1, 7, fnInputBox},
    {"LoadPicture", 1, 1, fnLoadPicture},
};

} // namespace

std::span<const Builtin> hostBuiltins()
{
    return kHost;
}

} // namespace vbs
