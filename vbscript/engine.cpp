#include "engine.h"

#include "codegen.h"
#include "frontend.h"
#include "machine.h"
#include "parser.h"

#include <QDebug>

#include <cstdlib>

namespace vbs {

namespace {

// Text to runnable code: parse, resolve names, generate bytecode. When the new text binds
// names that earlier procedures used as implicit locals, their code is generated again.
class EnginePipeline final : public Pipeline
{
public:
    explicit EnginePipeline(Machine &m)
        : m_(m)
    { }

    std::shared_ptr<Unit> compile(const QString &text, const CompileScope &scope,
                                  bool expression) override
    {
        m_.globals().rebound.clear();
        Machine::RunningLists lists(m_);
        std::shared_ptr<Unit> u = compileText(text, m_.globals(), scope, expression);
        if (std::getenv("VBS_DISASM"))
            for (const auto &c : u->codes)
                qDebug().noquote() << disassemble(*c);
        refresh();
        return u;
    }

    void refresh() override
    {
        if (m_.globals().rebinds == rebindsSeen_)
            return;
        rebindsSeen_ = m_.globals().rebinds;
        regenerateRebound(m_.globals());
    }

private:
    Machine &m_;
    uint32_t rebindsSeen_ = 0;
};

} // namespace

class Engine::Impl
{
public:
    Impl()
        : machine(std::make_unique<Machine>())
        , pipeline(std::make_unique<EnginePipeline>(*machine))
    {
        machine->setPipeline(pipeline.get());
    }
    // The machine goes first: a Class_Terminate it runs at its end may still compile text.
    ~Impl() { machine.reset(); }
    std::unique_ptr<Machine> machine;
    std::unique_ptr<EnginePipeline> pipeline;
};

Engine::Engine()
    : d_(std::make_unique<Impl>())
{ }

Engine::~Engine() = default;

void Engine::setHost(Host *host)
{
    d_->machine->setHost(host);
}

Host &Engine::host()
{
    return d_->machine->host();
}

void Engine::setTimeout(int ms)
{
    d_->machine->setTimeout(ms);
}

int Engine::timeout() const
{
    return d_->machine->timeout();
}

void Engine::setStepLimit(uint64_t steps)
{
    d_->machine->setStepLimit(steps);
}

void Engine::addObject(const QString &name, Ptr<Object> object)
{
    d_->machine->addObject(name, std::move(object));
}

Ptr<Object> Engine::createObject(const QString &progId)
{
    return d_->machine->createObject(progId);
}

void Engine::addCode(const QString &code)
{
    Machine &m = *d_->machine;
    Machine::Operation op(m);
    try {
        std::shared_ptr<Unit> unit = d_->pipeline->compile(code, CompileScope {}, false);
        m.retain(unit);
        if (m.operations() == 1)
            m.keepForRestart(unit);
        m.runMain(unit);
    } catch (const std::bad_alloc &) {
        throw ScriptError::runtime(err::OutOfMemory);
    }
}

void Engine::executeStatement(const QString &code)
{
    addCode(code);
}

bool Engine::restart()
{
    return restart({});
}

bool Engine::restart(std::span<const std::pair<QString, Value>> assignments)
{
    return d_->machine->restart(assignments);
}

Value Engine::eval(const QString &expression)
{
    Machine &m = *d_->machine;
    Machine::Operation op(m);
    try {
        std::shared_ptr<Unit> unit = d_->pipeline->compile(expression, CompileScope {}, true);
        try {
            return m.evalMain(unit);
        } catch (ScriptError &e) {
            // The host's expression is its one line.
            if (e.line == 0) {
                e.line = 1;
                e.column = unit->expression->col;
                e.lineText = unit->lineText(1);
            }
            throw;
        }
    } catch (const std::bad_alloc &) {
        throw ScriptError::runtime(err::OutOfMemory);
    }
}

Value Engine::run(const QString &name, std::span<const Value> args)
{
    Machine &m = *d_->machine;
    Machine::Operation op(m);
    try {
        return m.run(name, args);
    } catch (const std::bad_alloc &) {
        throw ScriptError::runtime(err::OutOfMemory);
    }
}

} // namespace vbs
