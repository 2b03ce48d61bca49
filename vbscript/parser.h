// Tokens to a syntax tree. Throws ScriptError (compile) with the line and column of the
// offending token.
#pragma once

#include "ast.h"

#include <QString>

#include <memory>

namespace vbs {

// A whole program text: module-level statements, procedures and classes.
std::shared_ptr<Unit> parseProgram(const QString &text);

// Takes a program text's parts as the parser completes them, in the text's order: each
// module-level statement (what it adds to the unit's main: body statements, Dims, Consts),
// procedure and class. The nodes of a part are made in an arena the sink hands out for it
// and are the sink's from then on. A procedure or class inside a module-level block comes
// before the statement around it.
class ProgramSink
{
public:
    virtual ~ProgramSink() = default;
    virtual NodeArena *arena() = 0;
    virtual void statement(NodeArena *nodes) = 0;
    virtual void procedure(Proc *p, NodeArena *nodes) = 0;
    virtual void classDef(ClassDef *c, NodeArena *nodes) = 0;
};

// The same read a part at a time into sink (unit's source set): no tree of the whole text.
void parseProgram(const std::shared_ptr<Unit> &unit, ProgramSink &sink);
// A definition read again from the text it came from (scratch: a unit with that text, for
// the nodes): the module-level procedure like p, or the class like c with its methods.
// lineStart: where the definition's first line begins in the text.
Proc *parseAgain(const std::shared_ptr<Unit> &scratch, const Proc &p, qsizetype lineStart);
ClassDef *parseAgain(const std::shared_ptr<Unit> &scratch, const ClassDef &c, qsizetype lineStart);

// A single expression (Eval).
std::shared_ptr<Unit> parseExpression(const QString &text);

} // namespace vbs
