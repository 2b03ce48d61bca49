// Bytecode from a resolved syntax tree (compiler.h resolves names first). Each procedure, each
// class method and the text's top level get a Code of their own, owned by the Unit.
#pragma once

#include "ast.h"
#include "bytecode.h"
#include "compiler.h"

#include <memory>

namespace vbs {

// Compiles every procedure of the unit, its classes' methods and its top level (or its Eval
// expression). Called again after a rebinding: the new code replaces the old for new calls,
// while frames already running keep theirs (the unit keeps every Code it made).
void generateCode(Unit &unit, Globals &globals);
// The code of one procedure (p->code), from its resolved body (p->body unless given).
void generateProc(Unit &unit, Globals &globals, Proc *p);
void generateProc(Unit &unit, Globals &globals, Proc *p, const Block &body);

// The code of a text's top level, made a statement at a time as they are resolved (the
// statements' nodes may go once each is made); finish() gives it to unit.main.
class MainCode
{
public:
    MainCode(Unit &unit, Globals &globals);
    ~MainCode();
    MainCode(const MainCode &) = delete;
    MainCode &operator=(const MainCode &) = delete;
    void statement(Stmt *s);
    void finish();

private:
    class Impl;
    Unit &unit_;
    std::unique_ptr<Impl> d_;
};

} // namespace vbs
