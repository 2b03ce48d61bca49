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

// The standard description of a language error number, or an empty text when it has none.
QString errorDescription(int32_t number);

[[noreturn]] void raise(int32_t number);
[[noreturn]] void raise(int32_t number, const QString &description);

// Error numbers used across the engine.
namespace err {
constexpr int32_t IllegalCall = 5; // Invalid procedure call or argument
constexpr int32_t Overflow = 6;
constexpr int32_t OutOfMemory = 7;
constexpr int32_t SubscriptOutOfRange = 9;
constexpr int32_t ArrayLocked = 10; // This array is fixed or temporarily locked
constexpr int32_t DivisionByZero = 11;
constexpr int32_t TypeMismatch = 13;
constexpr int32_t OutOfStringSpace = 14;
constexpr int32_t OutOfStackSpace = 28;
constexpr int32_t SubNotDefined = 35; // Sub or Function not defined
constexpr int32_t FileNotFound = 53;
constexpr int32_t BadFileMode = 54;
constexpr int32_t InputPastEnd = 62;
constexpr int32_t PermissionDenied = 70;
constexpr int32_t PathNotFound = 76;
constexpr int32_t ObjectVariableNotSet = 91;
constexpr int32_t InvalidUseOfNull = 94;
constexpr int32_t CantCreateObject = 429; // ActiveX component can't create object
constexpr int32_t ObjectRequired = 424;
constexpr int32_t NoSuchMember = 438; // Object doesn't support this property or method
constexpr int32_t WrongArgCount = 450; // Wrong number of arguments or invalid property assignment
constexpr int32_t NotACollection = 451; // Object not a collection
constexpr int32_t KeyExists
    = 457; // This key is already associated with an element of this collection
constexpr int32_t VariableUndefined = 500;
constexpr int32_t IllegalAssignment = 501;
constexpr int32_t ElementNotFound = 32811;
// Compile errors
constexpr int32_t SyntaxError = 1002;
constexpr int32_t ExpectedEnd = 1014;
constexpr int32_t ExpectedEndOfStatement = 1025;
constexpr int32_t UnterminatedString = 1033;
constexpr int32_t NameRedefined = 1041;
} // namespace err

} // namespace vbs
