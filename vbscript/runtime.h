// What the objects the language makes (script class instances, GetRef references) need from
// the engine that runs them: calls back into script code, and the list of live instances.
#pragma once

#include "library/builtins.h"
#include "object.h"

#include <span>

namespace vbs {

class ScriptObject;
struct Proc;

class Runtime : public Context
{
public:
    // Runs a procedure from native code (Class_Terminate, a GetRef call, a default member).
    // consume: the arguments are the caller's temporaries and may be moved from.
    virtual Value callProc(Proc *p, ScriptObject *me, std::span<Value> args, bool consume = false)
        = 0;
    // A member of a script object by id, as Object::invoke; allowPrivate inside its class.
    virtual Value invokeScript(ScriptObject *o, int id, CallKind kind, std::span<Value> args,
                               bool allowPrivate)
        = 0;
    // An instance is going away: forget it.
    virtual void unlink(ScriptObject *o) noexcept = 0;
};

} // namespace vbs
