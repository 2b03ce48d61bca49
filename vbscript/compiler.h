// Name resolution: turns a parsed Unit into one the code generator can turn into bytecode
// without looking up names. Locals become frame slots, module names indices in the global table,
// library functions and constants direct pointers and values. Definitions reach the global table
// only when the whole text compiled.
#pragma once

#include "ast.h"

#include <QHash>
#include <QString>

#include <deque>
#include <memory>

namespace vbs {

struct Global
{
    Value value;
    GKind kind = GKind::Undeclared;
    Proc *proc = nullptr;
    ClassDef *cls = nullptr;
    QString spelling;
    // Procedures use the name as an implicit local (Globals::lateLocals) until the module
    // makes it a variable: a run that first assigns it binds those uses (bindLateLocals).
    bool lateUses = false;
};

// The module's names. Entries are never removed, so indices and addresses stay valid.
struct Globals
{
    std::deque<Global> table;
    QHash<QString, int> index;
    // Undeclared names that procedures use as implicit locals. When later text (Execute,
    // ExecuteGlobal) makes the name a module name, those uses bind to it instead.
    // (see bindLateLocals).
    // A use in a kept tree (use), or, where the tree is dropped once the code exists, the
    // procedure's one slot for the name: its code is then made again (regenerateRebound).
    struct LateUse
    {
        Proc *proc;
        Expr *use;
        int slot;
    };
    QHash<QString, std::vector<LateUse>> lateLocals;
    // Counts those rebindings: code specialised on a name being a local checks it is current.
    uint32_t rebinds = 0;
    // The names rebound by the last text compiled (activations still running take them over).
    std::vector<QString> rebound;
    // The procedures whose uses were rebound since their code was last made.
    std::vector<Proc *> reboundProcs;

    // The entries in the order their values are released when the module ends: that of the
    // names' first uses in the text, however the text was compiled (see Resolver).
    std::vector<uint32_t> order;

    int find(const QString &name) const { return index.value(name, -1); }
    int intern(const QString &name, const QString &spelling)
    {
        auto it = index.constFind(name);
        if (it != index.constEnd())
            return *it;
        int i = static_cast<int>(table.size());
        table.emplace_back();
        table.back().spelling = spelling;
        table.back().lateUses = lateLocals.contains(name);
        index.insert(name, i);
        order.push_back(static_cast<uint32_t>(i));
        return i;
    }
};

// Variables that texts run by Execute declare in a running procedure (Dim, or a first
// assignment): locals of that call, beside the slots the procedure was compiled with.
struct DynLocals
{
    QHash<QString, int> index; // name -> position in values
    std::deque<Value> values; // never move: frames alias them
};

// Where run-time compiled text (Execute, Eval) runs: inside this procedure's scope, whose
// locals and dynamic locals its frame aliases. outer == nullptr: the global module.
struct CompileScope
{
    Proc *outer = nullptr;
    const DynLocals *dyn = nullptr;
};

void compileProgram(Unit &unit, Globals &globals, const CompileScope &scope);

class Compiler;

// Resolution for code whose tree is dropped once it is made (the bytecode machine's): the text
// whole, or a part at a time as the parser hands them over. Implicit locals are recorded by
// name and slot, not by use. Throws ScriptError (compile).
class Resolver
{
public:
    Resolver(Unit &unit, Globals &globals);
    ~Resolver();
    Resolver(const Resolver &) = delete;
    Resolver &operator=(const Resolver &) = delete;

    void program(const CompileScope &scope);
    void expression(const CompileScope &scope);

    // How a name not local to a procedure resolves at module level now: a definition of
    // this text so far, a name defined before or a built-in one, or neither (yet).
    enum class Found : uint8_t { ThisText, Elsewhere, Nowhere };
    Found lookup(const QString &name) const;
    // The text's module-level definitions, as it makes them (redefinitions throw).
    void define(Proc *p);
    void define(ClassDef *c);
    void defineVariable(const DimDecl &d);
    void defineConstant(const ConstDecl &c); // evaluates its value now
    // Parts, their nodes (and those the resolver adds) in nodes.
    void statement(Stmt *s, NodeArena &nodes); // of the text's top level, in order
    void procedure(Proc *p, NodeArena &nodes);
    void classDef(ClassDef *c, NodeArena &nodes);
    // After the last part: the top level's shape, then the definitions go into the table.
    void finish();
    // What the parts resolved next are (a procedure's or class's place among its kind): the
    // names the text adds are released in the order a whole text would have made them.
    enum class Phase : uint8_t { Main, Procedure, Class, Install };
    void part(Phase phase, uint32_t ordinal);

    // The body of p read again from the text (again), resolved into p's frame as it stands:
    // its slots unchanged, the names it no longer has as locals (Proc::locals) found anew.
    // cls: the class read again with it, for a method's constants.
    static void resolveAgain(Globals &globals, Proc *p, Proc *again, ClassDef *cls,
                             NodeArena &nodes);

private:
    std::unique_ptr<Compiler> c_;
};
// Binds implicit locals whose names the module now defines (declared, or assigned by a run)
// to the module's names, except in
// procedures with a running frame that has already given the local a value: theirs wait
// until the last such frame has returned (Proc::lateBindPending), so that one name stays one
// variable in a procedure while it runs. Counts the rebindings in Globals::rebinds.
void bindLateLocals(Globals &globals);
// The same for one name only (folded), as a run makes it a module variable.
void bindLateLocals(Globals &globals, const QString &name);
void compileExpression(Unit &unit, Globals &globals, const CompileScope &scope);

const Builtin *findBuiltin(const QString &lowerName);
const Value *findConstant(const QString &lowerName);

} // namespace vbs
