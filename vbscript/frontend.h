// Text to code for the bytecode machine: parse, resolve names, generate. A program text is
// compiled a part at a time as the parser completes it (a module-level statement, procedure or
// class), and each part's syntax tree goes as soon as its code exists; what stays is the code,
// the procedures' shape and the text itself. A procedure's code can be made again from the
// text when later text gives one of its names a new meaning (regenerateRebound).
#pragma once

#include "ast.h"
#include "compiler.h"

#include <QString>

#include <memory>

namespace vbs {

// The whole text is compiled before any of it runs: a compile error anywhere throws
// ScriptError and leaves the module's names as they were.
std::shared_ptr<Unit> compileText(const QString &text, Globals &globals, const CompileScope &scope,
                                  bool expression);

// Makes the code of the procedures a rebinding changed (Globals::reboundProcs) again.
void regenerateRebound(Globals &globals);

} // namespace vbs
