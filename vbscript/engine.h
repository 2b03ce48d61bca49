// The engine's public face: one global module and the four operations a script host needs;
// what it asks of its host is in host.h.
//
// Each operation compiles its whole text before running any of it: a syntax error anywhere
// runs nothing. Failures are thrown as ScriptError with the line and column in the text given.
#pragma once

#include "host.h"
#include "value.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <utility>

namespace vbs {

class Engine
{
public:
    Engine();
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // The host is not owned; nullptr restores the defaults.
    void setHost(Host *host);
    Host &host();
    // Milliseconds before the host is asked whether to stop; <= 0 never asks. Default 10 000.
    void setTimeout(int ms);
    int timeout() const;
    // Stops a script with ScriptError::Kind::Stopped after about this many steps (statements
    // and loop iterations); 0, the default, means no limit. For fuzzing and tests.
    void setStepLimit(uint64_t steps);

    // Makes an object visible to scripts as a read-only global (e.g. WScript).
    void addObject(const QString &name, Ptr<Object> object);
    // CreateObject as scripts call it (WScript.CreateObject too): the object for a ProgID,
    // reaching this engine's host, or error 429 naming it.
    Ptr<Object> createObject(const QString &progId);

    // Compiles the text and runs its top-level statements in the global module; its Sub,
    // Function and Class definitions stay callable by name.
    void addCode(const QString &code);
    // Runs a text of many lines in the global module (like addCode: procedures are hoisted and
    // new names assigned become globals that stay in the instance).
    void executeStatement(const QString &code);
    // Starts the module afresh with the code it has, as a new engine given the same addCode
    // texts (and objects) would be, without compiling anything again: every module variable is
    // Empty (every script object released, Class_Terminate run, as when an engine ends), Err
    // is cleared, Rnd starts its sequence again, and the texts' top-level statements run again
    // (their failures are thrown). Values the caller still holds lose what their objects held.
    // False, changing nothing, when text compiled since the last addCode (Execute,
    // ExecuteGlobal, eval) changed the module's names: only a new engine is fresh then.
    bool restart();
    // As restart(), with each value assigned to its module variable before the first text's
    // first statement runs, as an assignment statement there would assign it. False, changing
    // nothing, also when a name is not a plain variable of the module (a constant, an array,
    // a procedure or a class, or a name the code never uses).
    bool restart(std::span<const std::pair<QString, Value>> assignments);
    // Evaluates an expression in the global module.
    Value eval(const QString &expression);
    // Calls a Sub or Function by name; returns its value (Empty if none). The arguments are
    // passed by value: a procedure's ByRef writes go to copies.
    Value run(const QString &name, std::span<const Value> args);

private:
    class Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace vbs
