#include "error.h"

#include "messages.h"

#include <QStringView>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace vbs {

namespace {

// Every name of errors.def, holding its Japanese text once errors_ja.def has given one. A
// Japanese entry for a name errors.def does not have fails to compile.
struct JapaneseTexts
{
#define VBS_ERROR(name, number, text) const char16_t *name = nullptr;
#include "vbscript/errors.def"
#undef VBS_ERROR
};

constexpr JapaneseTexts japaneseTexts()
{
    JapaneseTexts t;
#define VBS_ERROR_JA(name, text) t.name = text;
#include "vbscript/errors_ja.def"
#undef VBS_ERROR_JA
    return t;
}

constexpr JapaneseTexts kJapanese = japaneseTexts();

struct Description
{
    int32_t number;
    const char16_t *text;
    const char16_t *japanese; // nullptr: none yet, the English text stands
};

constexpr Description kDescriptions[] = {
#define VBS_ERROR(name, number, text) {number, text, kJapanese.name},
#include "vbscript/errors.def"
#undef VBS_ERROR
};

static_assert(std::is_sorted(std::begin(kDescriptions), std::end(kDescriptions),
                             [](const Description &a, const Description &b) {
                                 return a.number < b.number;
                             }));

} // namespace

QString errorDescription(int32_t number)
{
    return errorDescription(number, japaneseMessages());
}

QString errorDescription(int32_t number, bool japanese)
{
    const auto it = std::lower_bound(std::begin(kDescriptions), std::end(kDescriptions), number,
                                     [](const Description &d, int32_t n) { return d.number < n; });
    if (it == std::end(kDescriptions) || it->number != number)
        return {};
    return QString::fromUtf16(japanese && it->japanese ? it->japanese : it->text);
}

QString runtimeErrorSource()
{
    return japaneseMessages() ? u"VBScript 実行時エラー"_s : u"VBScript runtime error"_s;
}

QString compileErrorSource()
{
    return japaneseMessages() ? u"VBScript コンパイル エラー"_s : u"VBScript compilation error"_s;
}

QString unknownErrorDescription()
{
    return japaneseMessages() ? u"不明な実行時エラーです。"_s : u"Unknown runtime error"_s;
}

int32_t languageErrorNumber(int32_t status)
{
    const auto code = static_cast<uint32_t>(status);
    if ((code & 0xFFFF0000u) == 0x800A0000u)
        return static_cast<int32_t>(code & 0xFFFF);
    struct Mapped
    {
        uint32_t status;
        int32_t number;
    };
    static constexpr Mapped kSystem[] = {
        {0x80020003u, err::NoSuchMember}, // DISP_E_MEMBERNOTFOUND
        {0x80020005u, err::TypeMismatch}, // DISP_E_TYPEMISMATCH
        {0x80020006u, err::NoSuchMember}, // DISP_E_UNKNOWNNAME
        {0x80020007u, err::NamedArgsNotSupported}, // DISP_E_NONAMEDARGS
        {0x80020008u, err::UnsupportedAutomationType}, // DISP_E_BADVARTYPE
        {0x8002000Au, err::Overflow}, // DISP_E_OVERFLOW
        {0x8002000Bu, err::SubscriptOutOfRange}, // DISP_E_BADINDEX
        {0x8002000Du, err::ArrayLocked}, // DISP_E_ARRAYISLOCKED
        {0x8002000Eu, err::WrongArgCount}, // DISP_E_BADPARAMCOUNT
        {0x8002000Fu, err::ArgumentNotOptional}, // DISP_E_PARAMNOTOPTIONAL
        {0x80020012u, err::DivisionByZero}, // DISP_E_DIVBYZERO
        {0x8007000Eu, err::OutOfMemory}, // E_OUTOFMEMORY
        {0x80070057u, err::IllegalCall}, // E_INVALIDARG
    };
    for (const Mapped &m : kSystem)
        if (m.status == code)
            return m.number;
    return status;
}

ScriptError::ScriptError(Kind kind, int32_t number, QString description)
    : kind(kind)
    , number(number)
    , description(std::move(description))
{
    switch (kind) {
    case Kind::Compile: source = compileErrorSource(); break;
    case Kind::Runtime: source = runtimeErrorSource(); break;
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
