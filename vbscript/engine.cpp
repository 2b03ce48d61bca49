#include "engine.h"

#include "interpreter.h"

namespace vbs {

Engine::Engine()
    : d_(std::make_unique<Interpreter>())
{ }

Engine::~Engine() = default;

void Engine::setHost(Host *host)
{
    d_->setHost(host);
}

Host &Engine::host()
{
    return d_->host();
}

void Engine::setTimeout(int ms)
{
    d_->setTimeout(ms);
}

int Engine::timeout() const
{
    return d_->timeout();
}

void Engine::setStepLimit(uint64_t steps)
{
    d_->setStepLimit(steps);
}

void Engine::addObject(const QString &name, Ptr<Object> object)
{
    d_->addObject(name, std::move(object));
}

Ptr<Object> Engine::createObject(const QString &progId)
{
    return d_->createObject(progId);
}

void Engine::addCode(const QString &code)
{
    d_->addCode(code);
}

void Engine::executeStatement(const QString &code)
{
    d_->addCode(code);
}

Value Engine::eval(const QString &expression)
{
    return d_->eval(expression);
}

Value Engine::run(const QString &name, std::span<const Value> args)
{
    return d_->run(name, args);
}

} // namespace vbs
