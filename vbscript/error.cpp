#include "error.h"

#include <QStringView>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace vbs {

namespace {

struct Description
{
    int32_t number;
    const char16_t *text;
};

constexpr Description kDescriptions[] = {
#define VBS_ERROR(name, number, text) {number, text},
#include "vbscript/errors.def"
#undef VBS_ERROR
};

static_assert(std::is_sorted(std::begin(kDescriptions), std::end(kDescriptions),
                             [](const Description &a, const Description &b) {
                                 return a.number < b.number;
                             }));

QString runtimeSource()
{
    return u"VBScript runtime error"_s;
}

} // namespace

QString errorDescription(int32_t number)
{
    const auto it = std::lower_bound(std::begin(kDescriptions), std::end(kDescriptions), number,
                                     [](const Description &d, int32_t n) { return d.number < n; });
    if (it == std::end(kDescriptions) || it->number != number)
        return {};
    return QString::fromUtf16(it->text);
}

ScriptError::ScriptError(Kind kind, int32_t number, QString description)
    : kind(kind)
    , number(number)
    , description(std::move(description))
{
    switch (kind) {
    case Kind::Compile: source = u"VBScript compilation error"_s; break;
    case Kind::Runtime: source = runtimeSource(); break;
    case Kind::Stopped: break;
    }
}

ScriptError ScriptError::runtime(int32_t number)
{
    return ScriptError(Kind::Runtime, number, errorDescription(number));
}

ScriptError ScriptError::runtime(int32_t number, const QString &description)
{
    return ScriptError(Kind::Runtime, number,
                       description.isEmpty() ? errorDescription(number) : description);
}

ScriptError ScriptError::runtimeNamed(int32_t number, const QString &name)
{
    QString text = errorDescription(number);
    if (!name.isEmpty())
        text += u": '"_s + name + u'\'';
    ScriptError e(Kind::Runtime, number, text);
    e.name = name;
    return e;
}

QString ScriptError::bareDescription() const
{
    const QString suffix = u": '"_s + name + u'\'';
    if (!name.isEmpty() && description.endsWith(suffix))
        return description.chopped(suffix.size());
    return description;
}

ScriptError ScriptError::compile(int32_t number, int line, int column, const QString &lineText)
{
    ScriptError e(Kind::Compile, number, errorDescription(number));
    e.line = line;
    e.column = column;
    e.lineText = lineText;
    return e;
}

ScriptError ScriptError::stopped()
{
    return ScriptError(Kind::Stopped, 0, u"The script was stopped by the host"_s);
}

uint32_t ScriptError::hresult() const noexcept
{
    // Numbers that are already HRESULTs (Err.Raise &H80040001, ...) pass through.
    if (number < 0)
        return static_cast<uint32_t>(number);
    if (number == 0)
        return 0;
    return 0x800A0000u + static_cast<uint32_t>(number & 0xFFFF);
}

const char *ScriptError::what() const noexcept
{
    try {
        QString text = source.isEmpty() ? description : source + u": "_s + description;
        if (line > 0)
            text += u" (line %1, column %2)"_s.arg(line).arg(column);
        what_ = text.toUtf8();
        return what_.constData();
    } catch (...) {
        return "script error";
    }
}

void raise(int32_t number)
{
    throw ScriptError::runtime(number);
}

void raise(int32_t number, const QString &description)
{
    throw ScriptError::runtime(number, description);
}

} // namespace vbs
