#include "scriptclass.h"

#include "error.h"

#include <deque>

using namespace Qt::StringLiterals;

namespace vbs {

ScriptObject::ScriptObject(ClassDef *c, std::shared_ptr<Unit> keep)
    : cls(c)
    , fields(c->fields.size())
    , keep_(std::move(keep))
{
    scriptObject_ = true;
}

QString ScriptObject::typeName() const
{
    return cls->spelling;
}

int ScriptObject::memberId(QStringView lowerName)
{
    if (lowerName.isEmpty())
        return cls->defaultMember >= 0 ? kDefaultMember : kNoMember;
    auto it = cls->memberIndex.constFind(lowerName.toString());
    if (it == cls->memberIndex.constEnd() || !cls->members[static_cast<size_t>(*it)].isPublic)
        return kNoMember;
    return *it + 1;
}

Value ScriptObject::invoke(int id, CallKind kind, std::span<Value> args)
{
    if (!cls->interp)
        raise(err::NoSuchMember);
    return cls->interp->invokeScript(this, id, kind, args, false);
}

namespace {
// Releasing a long chain of objects would recurse once per link; past a modest depth the
// rest are queued and finished by the outermost release.
thread_local int destroyDepth = 0;
thread_local std::deque<ScriptObject *> destroyQueue;
constexpr int kMaxDestroyDepth = 64;
} // namespace

void ScriptObject::destroy() noexcept
{
    if (destroyDepth >= kMaxDestroyDepth) {
        destroyQueue.push_back(this);
        return;
    }
    ++destroyDepth;
    finish();
    if (destroyDepth == 1) {
        while (!destroyQueue.empty()) {
            ScriptObject *o = destroyQueue.front();
            destroyQueue.pop_front();
            o->finish();
        }
    }
    --destroyDepth;
}

void ScriptObject::finish() noexcept
{
    if (!terminated_ && cls->term && cls->interp) {
        terminated_ = true;
        addRef();
        try {
            cls->interp->callProc(cls->term, this, {});
        } catch (...) {
            // Errors in Class_Terminate are not reported.
        }
        release(); // deletes, unless Class_Terminate stored Me somewhere
        return;
    }
    if (owner)
        owner->unlink(this);
    delete this;
}

ProcRef::ProcRef(Proc *proc, Runtime *interp, std::shared_ptr<Unit> keep)
    : proc_(proc)
    , interp_(interp)
    , keep_(std::move(keep))
{ }

QString ProcRef::typeName() const
{
    return u"Object"_s;
}

int ProcRef::memberId(QStringView lowerName)
{
    return lowerName.isEmpty() ? kDefaultMember : kNoMember;
}

Value ProcRef::invoke(int id, CallKind kind, std::span<Value> args)
{
    if (id != kDefaultMember || kind == CallKind::Let || kind == CallKind::Set)
        raise(err::NoSuchMember);
    return interp_->callProc(proc_, nullptr, args);
}

} // namespace vbs
