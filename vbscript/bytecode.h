// Compiled code: the instruction words of one procedure (or one text's top level) and the
// tables its instructions index. The compiler (codegen.cpp) makes it, the machine runs it.
#pragma once

#include "value.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

namespace vbs {

struct Builtin;
struct Global;
struct Proc;
struct Unit;

enum class Opc : uint8_t {
#define VBS_OP(name, words, meaning) name,
#include "vbscript/opcodes.def"
#undef VBS_OP
    Count_
};

inline constexpr uint8_t kOpWords[] = {
#define VBS_OP(name, words, meaning) words,
#include "vbscript/opcodes.def"
#undef VBS_OP
};

// Words an instruction takes (1 or 2).
inline int opWords(Opc op)
{
    return kOpWords[static_cast<size_t>(op)];
}
const char *opName(Opc op);

struct Ins
{
    Opc op;
    uint8_t x; // flags, per instruction
    uint16_t a;
    uint16_t b;
    uint16_t c;
    uint32_t bx() const noexcept { return b | (uint32_t(c) << 16); }
    void setBx(uint32_t v) noexcept
    {
        b = static_cast<uint16_t>(v);
        c = static_cast<uint16_t>(v >> 16);
    }
};
static_assert(sizeof(Ins) == 8);

constexpr uint16_t kNoReg = 0xFFFF;

// The extension operand of a two-word instruction.
inline uint32_t ext(const Ins &ins) noexcept
{
    return (&ins)[1].bx();
}

// Flags in Ins::x.
namespace insx {
constexpr uint8_t kVarKind = 3; // var operands: 0 register, 1 module variable, 2 field
constexpr uint8_t kVarReg = 0;
constexpr uint8_t kVarGlobal = 1;
constexpr uint8_t kVarField = 2;
constexpr uint8_t kExplicit = 4; // Option Explicit applies to the module name
constexpr uint8_t kSetKind = 8; // an assignment by Set
constexpr uint8_t kStatement = 16; // a call whose value is not wanted (CallKind::Call)
constexpr uint8_t kMove = 32; // Let/Set: the value is a temporary, moved from
constexpr uint8_t kLate
    = 64; // Index: the register is an implicit local a module name may take over
constexpr uint8_t kHardA = 1; // comparisons: the left side is a literal or constant
constexpr uint8_t kHardB = 2;
// Operators and comparisons: an operand is a module variable, code.globals[field] (module
// code gets the fast paths of registers); kGD: the result goes to one.
constexpr uint8_t kGB = 16; // operand b (jumps: the right side)
constexpr uint8_t kGC = 32; // operand c
constexpr uint8_t kGA = 64; // jumps: the left side, in a
constexpr uint8_t kGD = 128; // operators: the result, to module variable a
constexpr uint8_t kGlobals = kGB | kGC | kGA | kGD;
// Comparison jumps: empty the left (a) or right (b) register after the test, a temporary
// that may hold an object.
constexpr uint8_t kKillA = 8;
constexpr uint8_t kKillB = 32;
// Index: the one argument is a variable's own register, borrowed (not emptied after).
constexpr uint8_t kBorrowed = 128;
} // namespace insx

// The statement an instruction belongs to, for error positions and On Error Resume Next.
struct PcRange
{
    uint32_t start; // first instruction
    uint32_t end; // one past the last
    uint32_t resume; // where execution goes on after an error handled here
    int32_t line;
    int32_t col;
    uint16_t temps; // the statement's temporaries are R[temps..]: emptied when it fails
};

// A member call site's memory: the object kind it saw last and the member's id there.
struct MemberSite
{
    QString name; // folded
    QString text; // as the error message shows it ('obj.Foo')
    QString object; // the object's name, when it is a plain name
    uint16_t nargs = 0;
    uint32_t global = 0; // New: the class name's module entry
    const void *key = nullptr;
    int id = -1;
    // With key a script class: the public procedure a call of nargs arguments runs.
    Proc *direct = nullptr;
};

// Select Case over whole-number or text constants: the arm of each value, first one winning.
struct SwitchTable
{
    bool text = false;
    QHash<int64_t, uint32_t> numbers;
    QHash<QString, uint32_t> texts;
    uint32_t otherwise = 0; // no item matched: the Case Else arm or the end
};

struct Code
{
    std::vector<Ins> ins;
    std::vector<Value> k;
    std::vector<Global *> globals; // module-name operands (entries of the global table never move)
    std::vector<const Builtin *> builtins;
    std::vector<QString> names; // spellings for messages (Raise, CallV)
    std::vector<MemberSite> members;
    std::vector<SwitchTable> switches;
    std::vector<std::vector<uint16_t>> paths; // SetPath: subscript count of each level
    std::vector<PcRange> ranges; // sorted by start, not overlapping
    // The name an instruction's error message shows: (instruction, index in spelled), sorted.
    std::vector<std::pair<uint32_t, uint32_t>> spellings;
    std::vector<QString> spelled;
    QHash<QString, int> implicitSlots; // the procedure's implicit locals when this was made
    Proc *proc = nullptr;
    Unit *unit = nullptr;
    uint32_t nregs = 0;
    // The procedure's shape, kept here where a call reads it with the code.
    uint16_t nparams = 0;
    int32_t resultSlot = -1;
    bool byValParams = false; // a ByVal parameter
    bool arrays = false; // arrays are set up at entry
    bool procedure = false; // a Sub, Function or Property (not a text's top level)

    // The statement range holding instruction pc, or nullptr.
    const PcRange *rangeAt(uint32_t pc) const noexcept;
    // The name instruction pc's messages show, or nullptr.
    const QString *spellingAt(uint32_t pc) const noexcept;
};

// A readable listing of the code, one instruction a line (for debugging the compiler).
QString disassemble(const Code &code);

} // namespace vbs
