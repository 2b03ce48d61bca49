// Bytecode from a resolved syntax tree (compiler.h resolves names first). Each procedure, each
// class method and the text's top level get a Code of their own, owned by the Unit.
#pragma once

#include "ast.h"
#include "bytecode.h"
#include "compiler.h"

namespace vbs {

// Compiles every procedure of the unit, its classes' methods and its top level (or its Eval
// expression). Called again after a rebinding: the new code replaces the old for new calls,
// while frames already running keep theirs (the unit keeps every Code it made).
void generateCode(Unit &unit, Globals &globals);
// Makes the code of the procedures a rebinding changed (Globals::reboundProcs) again.
void regenerateRebound(Globals &globals);

} // namespace vbs
