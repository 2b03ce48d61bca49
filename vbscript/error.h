// Script failures: the language's error number, its standard description, and where it was.
#pragma once

#include <QString>

#include <cstdint>
#include <exception>

namespace vbs {

class ScriptError : public std::exception
{
public:
    enum class Kind : uint8_t {
        Compile, // raised while compiling; nothing of the text ran
        Runtime,
        Stopped, // the host asked to stop a long-running script; not a script error
    };

    ScriptError() = default;
    ScriptError(Kind kind, int32_t number, QString description);

    // A runtime error with the standard description of its number (Type mismatch, ...).
    static ScriptError runtime(int32_t number);
    // A runtime error with its own description; an empty one takes the standard text.
    static ScriptError runtime(int32_t number, const QString &description);
    // The standard description with the offending name, as the language shows it, e.g.
    // "Variable is undefined: 'x'" or "Object doesn't support this property or method: 'foo'".
    static ScriptError runtimeNamed(int32_t number, const QString &name);
    static ScriptError compile(int32_t number, int line, int column, const QString &lineText);
    static ScriptError stopped();

    // The original's HRESULT for the error: 0x800A0000 + number for language errors.
    uint32_t hresult() const noexcept;
    const char *what() const noexcept override;

    Kind kind = Kind::Runtime;
    int32_t number = 0; // Err.Number
    QString description; // Err.Description, without position
    QString source; // Err.Source: "VBScript runtime error", "VBScript compilation error", ...
    int line = 0; // 1-based line in the text given to the engine; 0 when unknown
    int column = 0; // 1-based column; 0 when unknown
    QString lineText; // that line's text
    // The offending name that description ends with (": 'name'"); empty when none. The host
    // shows the named text, Err.Description the bare one.
    QString name;
    QString bareDescription() const;

private:
    mutable QByteArray what_;
};

// The standard description of a language error number in the user's language (Japanese or
// English, messages.h), or an empty text when it has none.
QString errorDescription(int32_t number);
// The same in the language asked for; English where no Japanese text has been written yet.
QString errorDescription(int32_t number, bool japanese);
// Err.Source of the engine's own errors, and Err.Raise's text for a number without one, in
// the user's language.
QString runtimeErrorSource();
QString compileErrorSource();
QString unknownErrorDescription();

// The language's number for a failure status: the language's own statuses (0x800A0000 plus
// the number) and the automation ones it has numbers for (out of memory is 7, a type
// mismatch 13, ...) map to the language's numbers; any other status is kept as it is.
int32_t languageErrorNumber(int32_t status);

[[noreturn]] void raise(int32_t number);
[[noreturn]] void raise(int32_t number, const QString &description);

// The language's error numbers, by name (errors.def).
namespace err {
#define VBS_ERROR(name, number, text) constexpr int32_t name = number;
#include "vbscript/errors.def"
#undef VBS_ERROR
} // namespace err

} // namespace vbs
