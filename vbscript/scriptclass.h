// Objects the language itself makes: instances of script classes and GetRef references.
#pragma once

#include "ast.h"
#include "object.h"
#include "runtime.h"
#include "value.h"

#include <memory>
#include <vector>

namespace vbs {

class ScriptObject final : public Object
{
public:
    ScriptObject(ClassDef *cls, std::shared_ptr<Unit> keep);
    QString typeName() const override;
    int memberId(QStringView lowerName) override;
    Value invoke(int id, CallKind kind, std::span<Value> args) override;

    ClassDef *const cls;
    std::vector<Value> fields;
    // The engine's list of live instances, for breaking reference cycles when it goes.
    Runtime *owner = nullptr;
    ScriptObject *prevLive = nullptr;
    ScriptObject *nextLive = nullptr;

protected:
    void destroy() noexcept override;

private:
    void finish() noexcept;
    std::shared_ptr<Unit> keep_; // the compiled class outlives the engine if need be
    bool terminated_ = false;
};

// GetRef("name"): calling its default member calls the procedure.
class ProcRef : public Object
{
public:
    ProcRef(Proc *proc, Runtime *interp, std::shared_ptr<Unit> keep);
    QString typeName() const override;
    int memberId(QStringView lowerName) override;
    Value invoke(int id, CallKind kind, std::span<Value> args) override;

private:
    Proc *proc_;
    Runtime *interp_;
    std::shared_ptr<Unit> keep_;
};

} // namespace vbs
