// The machine's set-up, its entry points, and frames: pushing, popping, calls from native code.
#include "machine.h"

#include "error.h"
#include "lexer.h"
#include "objects/objects.h"
#include "scriptclass.h"

#include <new>

using namespace Qt::StringLiterals;

namespace vbs {

namespace {

constexpr uint64_t kCheckEvery = 2048;
constexpr int64_t kMaxArrayElements = int64_t(1) << 26;
// Frames' registers and records together: deep recursion ends here with "Out of stack space",
// past 100 000 levels of an ordinary procedure.
// Native stack kept free below a nested run (Class_Terminate, default members, callbacks).
constexpr std::size_t kNativeReserve = 256 * 1024;
constexpr int kMaxNested = 2000;
constexpr uint32_t kChunk = 1 << 14;

[[noreturn]] void raiseNamed(int number, const QString &name)
{
    throw ScriptError::runtimeNamed(number, name);
}

} // namespace

// ---- registers ----

Value *RegisterStack::pushChunk(uint32_t n, Mark &mark)
{
    // The next chunk, made (or made bigger) when needed.
    const uint32_t next = cur_ == kNone ? 0 : cur_ + 1;
    if (next < chunks_.size() && chunks_[next].size < n)
        chunks_.resize(next); // the kept ones above are not in use either
    if (next == chunks_.size()) {
        const uint32_t size = std::max(kChunk, n);
        const size_t below = next == 0 ? 0 : chunks_[next - 1].below + chunks_[next - 1].size;
        chunks_.push_back({std::make_unique<Value[]>(size), size, below});
    }
    mark.chunk = cur_;
    mark.top = top_;
    enter(next);
    Value *p = top_;
    top_ += n;
    return p;
}

void RegisterStack::popChunk(Value *base, uint32_t n, const Mark &mark) noexcept
{
    clear(base, n);
    if (mark.chunk == kNone) {
        cur_ = kNone;
        top_ = limit_ = nullptr;
        bytes_ = 0;
        return;
    }
    enter(mark.chunk);
    top_ = mark.top;
}

void RegisterStack::enter(uint32_t chunk) noexcept
{
    // The chunks below the current one are full or were left for it.
    bytes_ = (chunks_[chunk].below + chunks_[chunk].size) * sizeof(Value);
    cur_ = chunk;
    top_ = chunks_[cur_].v.get();
    limit_ = top_ + chunks_[cur_].size;
}

// ---- set-up ----

Machine::Machine()
    : err_(new ErrObject)
    , hostLink_(new HostLink)
    , lifetime_(*this)
{
    hostLink_->host = host_;
}

Machine::~Machine()
{
    // Every script value goes while Class_Terminate can still run; the host's objects last,
    // so a terminator can still use them.
    lifetime_.releaseValues(globals_, false, true);
    lifetime_.releaseValues(globals_, true, true);
    for (auto &u : units_)
        for (ClassDef *c : u->classes)
            c->interp = nullptr;
    // No script code runs from here on, so emptying makes no new dictionaries.
    lifetime_.dropDictionaries();
    lifetime_.forgetDictionaries();
    lifetime_.breakCycles();
    hostLink_->host = nullptr;
}

void Machine::keepForRestart(const std::shared_ptr<Unit> &unit)
{
    programs_.push_back(unit);
    bindings_.clear();
    bindings_.reserve(globals_.table.size());
    for (const Global &g : globals_.table)
        bindings_.push_back({g.kind, g.proc, g.cls});
    unitsAtBinding_ = units_.size();
    rebindsAtBinding_ = globals_.rebinds;
}

bool Machine::restart(std::span<const std::pair<QString, Value>> assignments)
{
    // Names bound since the last addCode (by Execute, ExecuteGlobal or eval) may be baked into
    // the code of the kept texts; only a new engine undoes that.
    if (programs_.empty() || operations_ != 0 || globals_.table.size() != bindings_.size()
        || units_.size() != unitsAtBinding_ || globals_.rebinds != rebindsAtBinding_)
        return false;
    for (size_t i = 0; i < bindings_.size(); ++i) {
        const Global &g = globals_.table[i];
        const Binding &b = bindings_[i];
        // A module variable first assigned at run time is the only change a run makes.
        const bool assigned = b.kind == GKind::Undeclared && g.kind == GKind::Var;
        if ((g.kind != b.kind && !assigned) || g.proc != b.proc || g.cls != b.cls)
            return false;
    }
    std::vector<size_t> targets;
    for (const auto &[name, value] : assignments) {
        const int i = globals_.find(name.toLower());
        if (i < 0)
            return false;
        const GKind kind = bindings_[static_cast<size_t>(i)].kind;
        if (kind != GKind::Var && kind != GKind::Undeclared)
            return false;
        // Procedures that use the name as their own until the module assigns it would have to
        // be bound again, which only a run of the assignment does.
        if (globals_.table[static_cast<size_t>(i)].lateUses)
            return false;
        for (const auto &unit : programs_) {
            for (const auto &init : unit->main->arrayInits)
                if (init.first == i)
                    return false;
            for (const auto &init : unit->main->dynArrayInits)
                if (init.first == i)
                    return false;
        }
        targets.push_back(static_cast<size_t>(i));
    }
    Operation op(*this);
    try {
        // As when an engine ends, but the module's constants and the host's objects stay.
        lifetime_.releaseValues(globals_, false, false);
        lifetime_.breakCycles();
        for (size_t i = 0; i < bindings_.size(); ++i)
            globals_.table[i].kind = bindings_[i].kind;
        err_ = Ptr<ErrObject>(new ErrObject);
        random = RandomState {};
        // Arrays are refused above, so the first text's set-up leaves these as they are.
        for (size_t k = 0; k < targets.size(); ++k) {
            Global &g = globals_.table[targets[k]];
            g.value = assignments[k].second;
            g.kind = GKind::Var;
        }
        for (const auto &unit : programs_)
            runMain(unit);
    } catch (const std::bad_alloc &) {
        throw ScriptError::runtime(err::OutOfMemory);
    }
    return true;
}

void Machine::retain(const std::shared_ptr<Unit> &u)
{
    if (!u->procs.empty() || !u->classes.empty())
        units_.push_back(u);
}

void Machine::unlink(ScriptObject *o) noexcept
{
    lifetime_.untrack(o);
}

Ptr<Object> Machine::createObject(const QString &progId)
{
    Ptr<Object> o = createObjectByProgId(progId, hostLink_);
    if (!o)
        raiseNamed(err::CantCreateObject, progId);
    if (auto *d = dynamic_cast<Dictionary *>(o.get()))
        lifetime_.track(d);
    return o;
}

void Machine::addObject(const QString &name, Ptr<Object> object)
{
    const int i = globals_.intern(name.toLower(), name);
    Global &g = globals_.table[static_cast<size_t>(i)];
    g.kind = GKind::Object;
    g.value = Value(std::move(object));
}

Machine::Operation::Operation(Machine &m)
    : m_(m)
{
    if (m_.operations_++ == 0) {
        m_.steps_ = 0;
        m_.nextCheck_ = kCheckEvery;
        if (m_.stepLimit_ && m_.stepLimit_ < m_.nextCheck_)
            m_.nextCheck_ = m_.stepLimit_;
        m_.ticksLeft_ = m_.nextCheck_;
        m_.nextAsk_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_.timeoutMs_);
    }
}

Machine::Operation::~Operation()
{
    --m_.operations_;
}

void Machine::checkpoint()
{
    steps_ = nextCheck_;
    if (stepLimit_ && steps_ >= stepLimit_) {
        ticksLeft_ = 1; // and again at the next step
        throw ScriptError::stopped();
    }
    nextCheck_ = steps_ + kCheckEvery;
    if (stepLimit_ && nextCheck_ > stepLimit_)
        nextCheck_ = stepLimit_;
    ticksLeft_ = nextCheck_ - steps_;
    if (timeoutMs_ > 0 && std::chrono::steady_clock::now() >= nextAsk_) {
        if (host_->shouldStop())
            throw ScriptError::stopped();
        nextAsk_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
    }
}

// ---- entry points ----

Activation &Machine::pushBoundary(const Code *code)
{
    Activation &f = frames_.full() ? newRecordChunk() : frames_.push();
    f.init(code, nullptr, npins_);
    Value *regs = stack_.push(code->nregs);
    if (!regs) {
        regs = newRegisterChunk(code->nregs, f.mark);
        f.flags = Activation::kNewChunk;
    }
    f.regs = regs;
    f.flags |= Activation::kBoundary;
    return f;
}

void Machine::runMain(const std::shared_ptr<Unit> &u, Activation *caller)
{
    Proc *main = u->main;
    checkNative();
    Activation &f = pushBoundary(main->code);
    try {
        setUpArrays(main, f.regs, true);
    } catch (...) {
        popFrame();
        throw;
    }
    if (caller) {
        aliasScope(f, *caller);
        if (caller->me) {
            f.me = caller->me;
            f.me->addRef();
            f.flags |= Activation::kHasMe;
        }
    }
    runNested();
}

Value Machine::evalMain(const std::shared_ptr<Unit> &u, Activation *caller)
{
    // Same frame as a text's top level; its code ends by returning the value.
    checkNative();
    Activation &f = pushBoundary(u->main->code);
    if (caller) {
        aliasScope(f, *caller);
        if (caller->me) {
            f.me = caller->me;
            f.me->addRef();
            f.flags |= Activation::kHasMe;
        }
    }
    return runNested();
}

Value Machine::run(const QString &name, std::span<const Value> args)
{
    const int i = globals_.find(name.toLower());
    if (i < 0 || globals_.table[static_cast<size_t>(i)].kind != GKind::Proc)
        raiseNamed(err::SubNotDefined, name);
    Proc *p = globals_.table[static_cast<size_t>(i)].proc;
    if (args.size() != p->params.size())
        raiseNamed(err::WrongArgCount, p->spelling);
    std::vector<Value> copies(args.begin(), args.end());
    return callProc(p, nullptr, copies, true);
}

// ---- frames ----

void Machine::checkNative()
{
    if (nested_ >= kMaxNested || stackSpaceLeft() < kNativeReserve)
        raise(err::OutOfStackSpace);
}

void Machine::setUpArrays(Proc *p, Value *regs, bool module)
{
    if (!p->hasArrays && !module)
        return;
    auto target = [&](int slot) -> Value & {
        if (module)
            return globals_.table[static_cast<size_t>(slot)].value;
        return regs[slot];
    };
    for (auto &[slot, bounds] : p->arrayInits)
        target(slot) = newArray(bounds);
    for (auto &[slot, unused] : p->dynArrayInits) {
        (void)unused;
        Value &t = target(slot);
        if (!t.isArray())
            t = Value::array(Ptr<ArrayData>(new ArrayData));
    }
}

uint32_t Machine::pinsCovering(const Value *args, size_t n) const
{
    uint32_t k = 0;
    for (size_t i = pins_.size(); i-- > 0;) {
        const Value *at = pins_[i].arg;
        if (at < args || at >= args + n)
            break;
        ++k;
    }
    return k;
}

void Machine::unpinSlow(uint32_t to) noexcept
{
    while (pins_.size() > to) {
        ArrayData *a = pins_.back().array.get();
        --a->locks;
        --a->pins;
        --a->elementRefs;
        pins_.pop_back();
        --npins_;
    }
}

void Machine::frameRefused(Proc *p, size_t nargs)
{
    if (nargs != p->params.size())
        raiseNamed(err::WrongArgCount, p->spelling);
    raise(err::OutOfStackSpace);
}

// The budget is checked where the stacks grow by a chunk, not at every call.
Activation &Machine::newRecordChunk()
{
    if (stack_.bytes() + (frames_.size() + 256) * sizeof(Activation) > kStackBudget)
        raise(err::OutOfStackSpace);
    return frames_.pushChunk();
}

Value *Machine::newRegisterChunk(uint32_t n, RegisterStack::Mark &mark)
{
    try {
        if (stack_.bytes() + std::max(n, kChunk) * sizeof(Value)
                + frames_.size() * sizeof(Activation)
            > kStackBudget)
            raise(err::OutOfStackSpace);
        return stack_.pushChunk(n, mark);
    } catch (...) {
        frames_.pop();
        throw;
    }
}

void Machine::frameArrays(Proc *p, Activation &f)
{
    try {
        setUpArrays(p, f.regs, false);
    } catch (...) {
        popFrame();
        throw;
    }
}

void Machine::popFrameSlow() noexcept
{
    Activation &f = frames_.back();
    Proc *late = (f.flags & Activation::kLateBind) ? f.code->proc : nullptr;
    unpin(f.pinBase);
    if (f.flags & Activation::kNewChunk)
        stack_.popChunk(f.regs, f.code->nregs, f.mark);
    else
        stack_.pop(f.regs, f.code->nregs);
    // Me and the dynamic locals go while the record is still on top: a Class_Terminate they
    // run pushes its frames above it.
    if (f.flags & Activation::kHasMe) {
        ScriptObject *me = f.me;
        f.me = nullptr;
        f.flags &= static_cast<uint8_t>(~Activation::kHasMe);
        me->release();
    }
    if (f.flags & Activation::kOwnDyn) {
        DynLocals *dyn = f.dyn;
        f.dyn = nullptr;
        f.flags &= static_cast<uint8_t>(~Activation::kOwnDyn);
        delete dyn;
    }
    frames_.pop();
    if (late)
        lateBindReturn(late);
}

Value Machine::runNested()
{
    ++nested_;
    struct Leave
    {
        int &n;
        ~Leave() { --n; }
    } leave {nested_};
    return execute();
}

Value Machine::callProc(Proc *p, ScriptObject *me, std::span<Value> args, bool consume)
{
    checkNative();
    pushFrame(p, me, args, consume, nullptr).flags |= Activation::kBoundary;
    return runNested();
}

Value Machine::invokeScript(ScriptObject *o, int id, CallKind kind, std::span<Value> args,
                            bool allowPrivate)
{
    ClassDef *cls = o->cls;
    const int idx = id == kDefaultMember ? cls->defaultMember : id - 1;
    if (idx < 0 || idx >= static_cast<int>(cls->members.size()))
        raise(err::NoSuchMember);
    const ClassMember &m = cls->members[static_cast<size_t>(idx)];
    if (!m.isPublic && !allowPrivate)
        raiseNamed(err::NoSuchMember, m.spelling);
    if (m.field >= 0) {
        Value &fv = o->fields[static_cast<size_t>(m.field)];
        if (kind == CallKind::Get || kind == CallKind::Call) {
            if (args.empty())
                return fv;
            Value copy = fv;
            return applyArgs(copy, args, CallKind::Get, nullptr);
        }
        Value v = args.back().deref();
        if (args.size() == 1) {
            if (v.isArray() && v.rawArray()->fixed) {
                Ptr<ArrayData> copy(new ArrayData);
                copy->bounds = v.rawArray()->bounds;
                copy->elems = v.rawArray()->elems;
                v = Value::array(copy);
            }
            o->fields[static_cast<size_t>(m.field)] = std::move(v);
            return Value();
        }
        assignIndexed(o->fields[static_cast<size_t>(m.field)], args.first(args.size() - 1),
                      std::move(v), kind == CallKind::Set);
        return Value();
    }
    auto callWith = [&](Proc *p) -> Value {
        if (p->params.empty() && !args.empty() && kind != CallKind::Let && kind != CallKind::Set) {
            Value r = callProc(p, o, {});
            return applyArgs(r, args, CallKind::Get, nullptr);
        }
        return callProc(p, o, args);
    };
    switch (kind) {
    case CallKind::Get:
    case CallKind::Call:
        if (m.get)
            return callWith(m.get);
        if (m.method)
            return callWith(m.method);
        raiseNamed(err::NoSuchMember, m.spelling);
    case CallKind::Let:
        if (m.let)
            return callProc(m.let, o, args);
        if (m.method || m.get)
            raiseNamed(err::WrongArgCount, m.spelling);
        raiseNamed(err::NoSuchMember, m.spelling);
    case CallKind::Set:
        if (m.set)
            return callProc(m.set, o, args);
        if (m.let)
            return callProc(m.let, o, args);
        if (m.method || m.get)
            raiseNamed(err::WrongArgCount, m.spelling);
        raiseNamed(err::NoSuchMember, m.spelling);
    }
    return Value();
}

// ---- Eval, Execute, ExecuteGlobal, GetRef ----

// The last running frame of p has returned: the implicit locals it kept bind to the module
// names defined meanwhile.
void Machine::bindWaiting(Proc *p) noexcept
{
    p->lateBindPending = false;
    bindLate();
}

// A frame of p marked when its binding waited has returned. The frames below it that run p
// ran then too, and are marked: the last of them finishes the binding.
void Machine::lateBindReturn(Proc *p) noexcept
{
    for (size_t i = frames_.size(); i-- > 0;)
        if (frames_[i].code->procedure && frames_[i].code->proc == p)
            return;
    if (p->lateBindPending)
        bindWaiting(p);
}

Machine::RunningLists::RunningLists(Machine &m)
    : m_(m)
{
    if (m_.listing_++ == 0)
        m_.listRunning();
}

Machine::RunningLists::~RunningLists()
{
    if (--m_.listing_ == 0)
        m_.unlistRunning();
}

void Machine::listRunning() noexcept
{
    // Innermost first, as the binding reads them.
    for (size_t i = 0; i < frames_.size(); ++i) {
        Activation &f = frames_[i];
        if (!f.code->procedure)
            continue;
        Proc *p = f.code->proc;
        f.running = {f.regs, p->running};
        p->running = &f.running;
    }
}

void Machine::unlistRunning() noexcept
{
    for (size_t i = 0; i < frames_.size(); ++i) {
        Activation &f = frames_[i];
        if (!f.code->procedure)
            continue;
        Proc *p = f.code->proc;
        p->running = nullptr;
        f.running = {nullptr, nullptr};
        if (p->lateBindPending)
            f.flags |= Activation::kLateBind;
    }
}

// A run has assigned a module name no text declared: it is a module variable from now on,
// also for the procedures that have so far used it as their own.
void Machine::created(Global &g) noexcept
{
    g.kind = GKind::Var;
    if (g.lateUses) [[unlikely]]
        bindLate(&g);
}

void Machine::bindLate(const Global *created) noexcept
{
    RunningLists lists(*this);
    try {
        if (created)
            bindLateLocals(globals_, created->spelling.toLower());
        else
            bindLateLocals(globals_);
        pipeline_->refresh();
        rebindRunning();
    } catch (...) {
        // Out of memory: the uses stay locals, as they were while the frame ran.
    }
}

void Machine::rebindRunning()
{
    // Procedures running now keep their code. An implicit local whose uses the new text bound
    // to a module variable (no running frame had given it a value) becomes a reference to
    // that variable in their frames, so they see the change at once.
    if (globals_.rebound.empty())
        return;
    for (size_t i = 0; i < frames_.size(); ++i) {
        Activation &f = frames_[i];
        const Code *code = f.code;
        if (code->implicitSlots.isEmpty())
            continue;
        for (const QString &name : globals_.rebound) {
            auto slot = code->implicitSlots.constFind(name);
            if (slot == code->implicitSlots.constEnd() || code->proc->locals.contains(name))
                continue;
            const int gi = globals_.find(name);
            if (gi < 0)
                continue;
            Global &g = globals_.table[static_cast<size_t>(gi)];
            if (g.kind == GKind::Var || g.kind == GKind::Object)
                f.regs[*slot] = Value::ref(&g.value);
            else if (g.kind == GKind::Const)
                f.regs[*slot] = g.value;
        }
    }
    globals_.rebound.clear();
}

Value Machine::special(int which, const Ins &ins, std::span<Value> args)
{
    const QString &name = top().code->names[ext(ins)];
    if (args.size() != 1 || args[0].isMissing())
        raiseNamed(err::WrongArgCount, name);
    const Value &a = args[0].deref();
    if (which < 3) {
        // Only text is code: Eval(5) is a type mismatch, not the text "5".
        const Value code = a.type() == Type::Object ? a.defaultValue() : a;
        if (code.type() != Type::String)
            raise(err::TypeMismatch);
        Value r = executeText(code.rawString(), which == 2, which == 0);
        return which == 0 ? r : Value();
    }
    const int i = globals_.find(a.toString().toLower());
    if (i < 0 || globals_.table[static_cast<size_t>(i)].kind != GKind::Proc)
        raise(err::IllegalCall);
    Proc *p = globals_.table[static_cast<size_t>(i)].proc;
    return Value(Ptr<Object>(new ProcRef(p, this, p->unit->shared_from_this())));
}

// A text run in a procedure's scope sees that call's locals and dynamic locals as its own.
void Machine::aliasScope(Activation &inner, Activation &outer)
{
    const Proc *p = inner.code->proc;
    for (int i = 0; i < p->outerLocals; ++i)
        inner.regs[i] = Value::ref(&outer.regs[i].deref());
    inner.dyn = outer.dyn;
    for (const auto &[slot, k] : p->dynSlots)
        inner.regs[slot] = Value::ref(&outer.dyn->values[static_cast<size_t>(k)]);
}

// The names a text run in a procedure's scope declared, or made by assigning to them, that the
// procedure did not have yet: they stay for the rest of the call.
void Machine::declareInScope(Proc &main, DynLocals &dyn)
{
    for (auto it = main.locals.cbegin(); it != main.locals.cend(); ++it) {
        if (*it < main.outerLocals || dyn.index.contains(it.key()))
            continue;
        const int k = static_cast<int>(dyn.values.size());
        dyn.values.emplace_back();
        dyn.index.insert(it.key(), k);
        main.dynSlots.emplace_back(*it, k);
        for (const DimDecl &d : main.dims)
            if (d.name == it.key() && d.isArray)
                dyn.values.back() = newArray(d.bounds);
    }
}

Value Machine::newArray(const std::vector<int32_t> &bounds)
{
    Ptr<ArrayData> a(new ArrayData);
    if (bounds.empty())
        return Value::array(a);
    int64_t total = 1;
    for (int32_t ub : bounds) {
        if (ub < 0)
            raise(err::SubscriptOutOfRange);
        const int64_t count = int64_t(ub) + 1; // 2147483647 + 1 leaves int32_t
        total *= count;
        if (total > kMaxArrayElements)
            raise(err::OutOfMemory);
        a->bounds.push_back({0, static_cast<int32_t>(count)});
    }
    a->elems.resize(static_cast<size_t>(total));
    a->fixed = true;
    return Value::array(a);
}

Value Machine::executeText(const QString &text, bool global, bool expression)
{
    Activation &f = top();
    CompileScope scope;
    Proc *fp = f.code->proc;
    const bool inProc = fp && (fp->kind != ProcKind::Main || f.dyn);
    if (!global && inProc) {
        if (!f.dyn) {
            f.dyn = new DynLocals;
            f.flags |= Activation::kOwnDyn;
        }
        scope.outer = fp;
        scope.dyn = f.dyn;
    }
    std::shared_ptr<Unit> u = pipeline_->compile(text, scope, expression);
    rebindRunning();
    if (expression)
        return evalMain(u, scope.outer ? &f : nullptr);
    if (scope.outer)
        declareInScope(*u->main, *f.dyn);
    retain(u);
    runMain(u, scope.outer ? &f : nullptr);
    return Value();
}

} // namespace vbs
