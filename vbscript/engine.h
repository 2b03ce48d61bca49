// The engine's public face: one global module, the four operations a script host needs, and
// the hooks through which it asks its host for UI.
//
// Each operation compiles its whole text before running any of it: a syntax error anywhere
// runs nothing. Failures are thrown as ScriptError with the line and column in the text given.
#pragma once

#include "value.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <span>

namespace vbs {

// What the engine asks of whoever runs it. The defaults answer as a console without a user:
// go on past the time-out, OK to every message box, Cancel to every input box.
class Host
{
public:
    virtual ~Host() = default;
    // Asked when a script has run `timeout` ms, and again after each further period while the
    // answer is false. True stops the script with ScriptError::Kind::Stopped.
    virtual bool shouldStop() { return false; }
    // MsgBox(prompt, buttons, title): returns the button pressed (vbOK = 1, ...).
    virtual int msgBox(const QString &prompt, int buttons, const QString &title);
    // InputBox(prompt, title, default): the text entered, or cancelled = true (the script sees
    // an empty string).
    virtual QString inputBox(const QString &prompt, const QString &title,
                             const QString &defaultText, bool &cancelled);
};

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

    // Compiles the text and runs its top-level statements in the global module; its Sub,
    // Function and Class definitions stay callable by name.
    void addCode(const QString &code);
    // Runs a text of many lines in the global module (like addCode: procedures are hoisted and
    // new names assigned become globals that stay in the instance).
    void executeStatement(const QString &code);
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
