// The built-in function library as data: tables of (name, arity, function), one table per
// family, registered by the engine at start. Arguments arrive dereferenced (no Refs);
// an optional argument left out in the middle ("MsgBox p, , t") is Value::missing(), and
// trailing ones left out are simply absent (args.size() < maxArgs).
#pragma once

#include "vbscript/value.h"

#include <QString>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace vbs {

class Host;

// Rnd's generator: the original's 24-bit linear congruential sequence.
struct RandomState
{
    uint32_t seed = 327680; // the sequence every run starts with, before Randomize
    float last = 0.0f;
};

// What the engine provides to the library.
class Context
{
public:
    virtual ~Context() = default;
    virtual Host &host() = 0;
    // CreateObject: a known ProgID's object, else error 429 naming it.
    virtual Ptr<Object> createObject(const QString &progId) = 0;
    RandomState random;
};

using BuiltinFn = Value (*)(Context &ctx, std::span<const Value> args);

struct Builtin
{
    const char *name; // as documented (mixed case); looked up case-insensitively
    int16_t minArgs;
    int16_t maxArgs; // wide enough for Array() with a long list of elements
    BuiltinFn fn;
    // A C* conversion: its value is all it is for, so calling it as a statement is an error.
    bool conversion = false;
};

// One table per family (library/<family>.cpp).
std::span<const Builtin> conversionBuiltins(); // CStr CInt CLng CDbl CSng CBool CByte CCur CDate
std::span<const Builtin>
typeInfoBuiltins(); // VarType TypeName IsEmpty IsNull IsNumeric IsDate IsObject IsArray
std::span<const Builtin> stringBuiltins();
std::span<const Builtin> mathBuiltins();
std::span<const Builtin> dateBuiltins();
std::span<const Builtin> formatBuiltins();
std::span<const Builtin> arrayBuiltins(); // Array LBound UBound Join Split Filter
std::span<const Builtin> hostBuiltins(); // CreateObject GetObject MsgBox InputBox GetLocale ...

// The Randomize statement: seeds from the timer, or from the given number.
void randomize(RandomState &state, const Value *seed);

// The language's named constants (vbCrLf, vbTextCompare, vbOKOnly, ...), read-only.
std::vector<std::pair<QString, Value>> builtinConstants();

} // namespace vbs
