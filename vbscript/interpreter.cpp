#include "interpreter.h"
#include "bytes.h"
#include "error.h"
#include "lexer.h"
#include "objects/objects.h"
#include "operators.h"
#include "parser.h"
#include "scriptclass.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

using namespace Qt::StringLiterals;

namespace vbs {

namespace {

constexpr int kMaxCallDepth = 20000;
constexpr std::size_t kStackReserve = 384 * 1024;
constexpr uint64_t kCheckEvery = 2048;
constexpr int64_t kMaxArrayElements = int64_t(1) << 26;

[[noreturn]] void raiseNamed(int number, const QString &name)
{
    throw ScriptError::runtimeNamed(number, name);
}

[[gnu::always_inline]] inline Value intResult(int64_t r, bool small)
{
    if (small && r >= INT16_MIN && r <= INT16_MAX)
        return Value::integer(static_cast<int16_t>(r));
    if (r >= INT32_MIN && r <= INT32_MAX)
        return Value::longValue(static_cast<int32_t>(r));
    return Value::real(static_cast<double>(r));
}

// Mod and \ of Integer/Long operands (y != 0), in 32-bit division: much cheaper than 64-bit
// on many processors. INT32_MIN \ -1 leaves Long; the caller promotes it.
[[gnu::always_inline]] inline int64_t intMod(int64_t x, int64_t y)
{
    return y == -1 ? 0 : static_cast<int32_t>(x) % static_cast<int32_t>(y);
}

[[gnu::always_inline]] inline int64_t intQuot(int64_t x, int64_t y)
{
    return y == -1 ? -x : static_cast<int32_t>(x) / static_cast<int32_t>(y);
}

Value finite(double r)
{
    if (!std::isfinite(r))
        raise(err::Overflow);
    return Value::real(r);
}

} // namespace

// A plain variable or literal read in place (reading it has no side effects), else nullptr.
[[gnu::always_inline]] static inline const Value *plain(const Expr *e, const Frame &f)
{
    if (e->kind == EK::Literal)
        return &e->value;
    if (e->kind == EK::Ident) {
        if (e->res == Res::Local)
            return &f.locals[e->slot].deref();
        if (e->res == Res::Const)
            return &e->value;
        if (e->res == Res::Global) {
            Global &g = *static_cast<Global *>(e->global);
            if (g.kind == GKind::Var)
                return &g.value;
        }
    }
    return nullptr;
}

// Overwrites a Value with a temporary, inline when the old one holds no reference. The old
// value is released after the new one is in place: a Class_Terminate it runs may read the
// variable.
[[gnu::always_inline]] static inline void store(Value &t, Value &&v) noexcept
{
    if (t.counted()) {
        t = std::move(v);
        return;
    }
    new (&t) Value(std::move(v));
}

[[gnu::always_inline]] static inline bool isInt(Type t)
{
    return t == Type::Integer || t == Type::Long;
}

[[gnu::always_inline]] static inline int64_t intOf(const Value &v)
{
    return v.type() == Type::Integer ? v.rawInteger() : v.rawLong();
}

// The operands of an operator on two locals or literals, as its handler fixed them (see
// Expr::aSlot): false when either holds something other than an Integer or Long now.
template<bool aLit, bool bLit>
[[gnu::always_inline]] static inline bool intOperands(const Expr *e, const Frame &f, int64_t &x,
                                                      int64_t &y, bool &small)
{
    const Value &va = aLit ? e->a->value : f.locals[e->aSlot].deref();
    const Value &vb = bLit ? e->b->value : f.locals[e->bSlot].deref();
    if (!isInt(va.type()) || !isInt(vb.type())) [[unlikely]]
        return false;
    x = intOf(va);
    y = intOf(vb);
    small = va.type() == Type::Integer && vb.type() == Type::Integer;
    return true;
}

// x op y for a comparison operator fixed at compile time.
template<Op op>
[[gnu::always_inline]] static inline bool intCmp(int64_t x, int64_t y)
{
    static_assert(op >= Op::Eq && op <= Op::Ge);
    if constexpr (op == Op::Eq)
        return x == y;
    else if constexpr (op == Op::Ne)
        return x != y;
    else if constexpr (op == Op::Lt)
        return x < y;
    else if constexpr (op == Op::Gt)
        return x > y;
    else if constexpr (op == Op::Le)
        return x <= y;
    else
        return x >= y;
}

// plain(), or an element a(i) of a one-dimensional array in range, read in place (nullptr
// when the general path must decide). The pointer is good until anything is evaluated.
[[gnu::always_inline]] static inline const Value *direct(const Expr *e, const Frame &f)
{
    if (e->kind != EK::Call)
        return plain(e, f);
    const Expr *c = e->a;
    if (e->args.size() != 1 || c->kind != EK::Ident)
        return nullptr;
    const Value *slot = nullptr;
    if (c->res == Res::Local)
        slot = &f.locals[c->slot].deref();
    else if (c->res == Res::Global && static_cast<Global *>(c->global)->kind == GKind::Var)
        slot = &static_cast<Global *>(c->global)->value;
    if (!slot || slot->type() != Type::Array)
        return nullptr;
    const Value *sub = plain(e->args[0], f);
    if (!sub || !isInt(sub->type()))
        return nullptr;
    const ArrayData *arr = slot->rawArray();
    if (arr->bounds.size() != 1)
        return nullptr;
    const int64_t k = intOf(*sub) - arr->bounds[0].lower;
    if (k < 0 || k >= arr->bounds[0].count)
        return nullptr;
    return &arr->elems[static_cast<size_t>(k)];
}

// Whether direct() can ever read e in place: false for calls of procedures, builtins and
// anything computed.
static bool mayBeDirect(const Expr *e)
{
    if (e->kind == EK::Literal)
        return true;
    if (e->kind == EK::Ident)
        return e->res == Res::Local || e->res == Res::Const || e->res == Res::Global;
    if (e->kind != EK::Call || e->args.size() != 1 || e->a->kind != EK::Ident)
        return false;
    const Expr *c = e->a;
    if (c->res == Res::Local)
        return true;
    if (c->res != Res::Global)
        return false;
    const GKind k = static_cast<const Global *>(c->global)->kind;
    return k != GKind::Proc && k != GKind::Class;
}

// Neither operand of a binary operator can be read in place: its value paths need not try.
// A local or a whole-number literal: read in place with no further checks of its kind.
static bool localOrIntLiteral(const Expr *e)
{
    return (e->kind == EK::Ident && e->res == Res::Local)
        || (e->kind == EK::Literal && isInt(e->value.type()));
}

// Copies the slots of local operands into the operator's node (see Expr::aSlot).
static void noteOperandSlots(Expr *e)
{
    if (e->a && e->a->kind == EK::Ident)
        e->aSlot = e->a->slot;
    if (e->b && e->b->kind == EK::Ident)
        e->bSlot = e->b->slot;
}

// Binary operators' operand shape, decided on first use: 1 an operand may be read in place,
// 2 neither can, 3 both are locals or whole-number literals.
[[gnu::always_inline]] static inline uint8_t operandShape(Expr *e)
{
    if (e->operandShape == 0)
        e->operandShape = localOrIntLiteral(e->a) && localOrIntLiteral(e->b) ? 3
            : mayBeDirect(e->a) || mayBeDirect(e->b)                         ? 1
                                                                             : 2;
    return e->operandShape;
}

[[gnu::always_inline]] static inline bool computedOperands(Expr *e)
{
    return operandShape(e) == 2;
}

// The operators integer arithmetic is computed with on machine integers.
static bool intTreeOp(Op op)
{
    return op == Op::Add || op == Op::Sub || op == Op::Mul || op == Op::Mod || op == Op::IntDiv;
}

// Integer/Long arithmetic over plain variables and literals, computed without Values: false
// (nothing evaluated that matters) when a part has another type or a result leaves Long.
static bool intExpr(const Expr *e, const Frame &f, int64_t &out, bool &small)
{
    while (e->kind == EK::Paren)
        e = e->a;
    if (e->kind == EK::Binary) {
        if (e->depth > 32)
            return false;
        if (!intTreeOp(e->op))
            return false;
        int64_t x, y;
        bool sx, sy;
        auto part = [&f](const Expr *p, int64_t &v, bool &sv) {
            if (p->kind == EK::Binary || p->kind == EK::Paren)
                return intExpr(p, f, v, sv);
            const Value *d = direct(p, f);
            if (!d || !isInt(d->type()))
                return false;
            v = intOf(*d);
            sv = d->type() == Type::Integer;
            return true;
        };
        if (!part(e->a, x, sx) || !part(e->b, y, sy))
            return false;
        int64_t r;
        switch (e->op) {
        case Op::Add: r = x + y; break;
        case Op::Sub: r = x - y; break;
        case Op::Mul: r = x * y; break;
        default:
            if (y == 0)
                return false;
            r = e->op == Op::Mod ? intMod(x, y) : intQuot(x, y);
            break;
        }
        if (r < INT32_MIN || r > INT32_MAX)
            return false;
        out = r;
        small = sx && sy && r >= INT16_MIN && r <= INT16_MAX;
        return true;
    }
    const Value *v = direct(e, f);
    if (!v || !isInt(v->type()))
        return false;
    out = intOf(*v);
    small = v->type() == Type::Integer;
    return true;
}

// The element of a one-dimensional array for one Integer or Long subscript, else nullptr.
[[gnu::always_inline]] static inline Value *element1(Value *slot, const Value &sub)
{
    if (!slot || slot->type() != Type::Array || !isInt(sub.type()))
        return nullptr;
    ArrayData *a = slot->rawArray();
    if (a->bounds.size() != 1)
        return nullptr;
    int64_t k = intOf(sub) - a->bounds[0].lower;
    if (k < 0 || k >= a->bounds[0].count)
        raise(err::SubscriptOutOfRange);
    return &a->elems[static_cast<size_t>(k)];
}

// ---- value stack ----

Value *ValueStack::grow(size_t n, Mark &m)
{
    constexpr size_t kChunk = 1 << 14;
    if (chunks_.empty()) {
        chunks_.push_back({std::make_unique<Value[]>(std::max(kChunk, n)), std::max(kChunk, n)});
    }
    if (top_ + n > chunks_[cur_].size) {
        ++cur_;
        top_ = 0;
        if (cur_ == chunks_.size())
            chunks_.push_back(
                {std::make_unique<Value[]>(std::max(kChunk, n)), std::max(kChunk, n)});
        else if (chunks_[cur_].size < n)
            chunks_[cur_] = {std::make_unique<Value[]>(n), n};
    }
    Value *p = chunks_[cur_].v.get() + top_;
    top_ += n;
    m.base = p;
    return p;
}

namespace {
struct StackFrame
{
    ValueStack &s;
    ValueStack::Mark m;
    Value *p;
    StackFrame(ValueStack &stack, size_t n)
        : s(stack)
    {
        p = s.push(n, m);
    }
    ~StackFrame() { s.pop(m); }
};

// A literal or constant of the text keeps its type in a comparison: the other side's string
// or number is converted to it.
bool hardOperand(const Expr *e)
{
    while (e->kind == EK::Unary && (e->op == Op::Neg || e->op == Op::Pos))
        e = e->a;
    return e->kind == EK::Literal || (e->kind == EK::Ident && e->res == Res::Const);
}

[[gnu::always_inline]] inline bool cmpHolds(ops::Cmp c, int r)
{
    switch (c) {
    case ops::Cmp::Eq: return r == 0;
    case ops::Cmp::Ne: return r != 0;
    case ops::Cmp::Lt: return r < 0;
    case ops::Cmp::Gt: return r > 0;
    case ops::Cmp::Le: return r <= 0;
    default: return r >= 0;
    }
}

Value compareOp(ops::Cmp c, const Value &a, const Expr *ea, const Value &b, const Expr *eb)
{
    const bool ha = hardOperand(ea), hb = hardOperand(eb);
    if (!ha && !hb)
        return ops::compare(c, a, b);
    return ops::compareLiteral(c, a, ha, b, hb);
}
// compareOp() as a truth value. Two whole numbers or two texts compare the same whatever
// their source: no literal rules, no Value made.
[[gnu::always_inline]] inline bool compareTruth(ops::Cmp c, const Value &a, const Expr *ea,
                                                const Value &b, const Expr *eb)
{
    const Type ta = a.type(), tb = b.type();
    if ((ta == Type::Integer || ta == Type::Long) && (tb == Type::Integer || tb == Type::Long)) {
        const int64_t x = ta == Type::Integer ? a.rawInteger() : a.rawLong();
        const int64_t y = tb == Type::Integer ? b.rawInteger() : b.rawLong();
        return cmpHolds(c, x < y ? -1 : (x > y ? 1 : 0));
    }
    if (ta == Type::String && tb == Type::String) {
        if (c == ops::Cmp::Eq || c == ops::Cmp::Ne)
            return (a.rawString() == b.rawString()) == (c == ops::Cmp::Eq);
        const int r = QString::compare(a.rawString(), b.rawString(), Qt::CaseSensitive);
        return cmpHolds(c, r < 0 ? -1 : (r > 0 ? 1 : 0));
    }
    return ops::truth(compareOp(c, a, ea, b, eb));
}
} // namespace

// ---- arguments ----

struct Interpreter::Args
{
    alignas(Value) unsigned char storage[4 * sizeof(Value)];
    std::unique_ptr<Value[]> heap;
    Value *p = reinterpret_cast<Value *>(storage);
    size_t n = 0;
    std::unique_ptr<std::vector<Ptr<ArrayData>>> locked; // rarely needed
    Args() = default;
    Args(const Args &) = delete;
    void resize(size_t k)
    {
        n = k;
        if (k > 4) {
            heap = std::make_unique<Value[]>(k);
            p = heap.get();
        } else {
            for (size_t i = 0; i < k; ++i)
                new (p + i) Value();
        }
    }
    std::span<Value> span() { return {p, n}; }
    ~Args()
    {
        if (!heap)
            for (size_t i = 0; i < n; ++i)
                p[i].~Value();
        if (locked)
            for (auto &a : *locked) {
                --a->locks;
                --a->pins;
                --a->elementRefs;
            }
    }
};

// Outermost engine operations start the clock for the time-out.
struct Interpreter::Operation
{
    Interpreter &in;
    explicit Operation(Interpreter &i)
        : in(i)
    {
        if (in.operations_++ == 0) {
            in.steps_ = 0;
            in.nextCheck_ = kCheckEvery;
            if (in.stepLimit_ && in.stepLimit_ < in.nextCheck_)
                in.nextCheck_ = in.stepLimit_;
            in.started_ = std::chrono::steady_clock::now();
            in.nextAsk_ = in.started_ + std::chrono::milliseconds(in.timeoutMs_);
        }
    }
    ~Operation() { --in.operations_; }
};

// ---- set-up ----

Interpreter::Interpreter()
    : err_(new ErrObject)
    , hostLink_(new HostLink)
{
    hostLink_->host = host_;
}

Interpreter::~Interpreter()
{
    // Release every script value while the interpreter can still run Class_Terminate; the
    // host's objects go last, so a terminator can still use them.
    releaseValues(false);
    releaseValues(true);
    for (auto &u : units_)
        for (ClassDef *c : u->classes)
            c->interp = nullptr;
    // No script code runs from here on, so emptying makes no new dictionaries.
    dropDictionaries();
    for (Dictionary *d : dictionaries_)
        d->untrack();
    dictionaries_.clear();
    releaseScriptObjects();
    hostLink_->host = nullptr;
}

// Objects still alive hold each other in cycles (or are held from outside): empty their
// fields so the cycles come apart and whatever they hold is released.
void Interpreter::releaseScriptObjects()
{
    while (live_) {
        std::vector<Ptr<ScriptObject>> all;
        for (ScriptObject *o = live_; o; o = o->nextLive)
            all.emplace_back(o);
        for (auto &o : all)
            for (Value &v : o->fields) {
                Value gone = std::move(v);
            }
        size_t before = all.size();
        all.clear();
        size_t after = 0;
        for (ScriptObject *o = live_; o; o = o->nextLive)
            ++after;
        if (after == before) {
            for (ScriptObject *o = live_; o;) {
                ScriptObject *n = o->nextLive;
                o->owner = nullptr;
                o->prevLive = o->nextLive = nullptr;
                o = n;
            }
            live_ = nullptr;
        }
    }
}

// Dictionaries still alive hold themselves (or are held from outside): empties them.
void Interpreter::dropDictionaries()
{
    std::vector<Ptr<Dictionary>> left(dictionaries_.begin(), dictionaries_.end());
    for (auto &d : left)
        d->dropReferences();
}

// Clears the module's variables (with the host's objects: every global; with constants:
// theirs too) and empties the dictionaries. A Class_Terminate that runs meanwhile may make new
// values, and new dictionaries that hold themselves: rounds repeat until one makes no
// dictionary.
void Interpreter::releaseValues(bool hostObjects, bool constants)
{
    constexpr int kRounds = 16;
    for (int round = 0; round < kRounds; ++round) {
        const uint64_t made = dictionariesMade_;
        // By index: a terminator that compiles text may add names, and a deque's iterators
        // do not survive that (its elements do).
        for (size_t i = 0; i < globals_.table.size(); ++i) {
            Global &g = globals_.table[i];
            if ((hostObjects || g.kind != GKind::Object) && (constants || g.kind != GKind::Const))
                g.value = Value();
        }
        dropDictionaries();
        if (dictionariesMade_ == made)
            return;
    }
}

namespace {

// Makes every node of a procedure's body choose its handler again.
void rechoose(Proc *p)
{
    std::vector<Expr *> exprs;
    std::vector<Block *> blocks {&p->body};
    auto expr = [&](Expr *e) {
        if (e)
            exprs.push_back(e);
    };
    while (!blocks.empty()) {
        Block *b = blocks.back();
        blocks.pop_back();
        for (Stmt *st : *b) {
            st->execFn = &execFirst;
            expr(st->lhs);
            expr(st->rhs);
            expr(st->to);
            expr(st->step);
            blocks.push_back(&st->body);
            for (IfArm &arm : st->arms) {
                expr(arm.cond);
                blocks.push_back(&arm.body);
            }
            for (CaseArm &arm : st->cases) {
                for (CaseItem &item : arm.items)
                    expr(item.lo);
                blocks.push_back(&arm.body);
            }
            for (ReDimItem &r : st->redims) {
                expr(r.target);
                for (Expr *bound : r.bounds)
                    expr(bound);
            }
            for (Expr *e : st->erase)
                expr(e);
            for (Expr *e : st->parts)
                expr(e);
        }
    }
    while (!exprs.empty()) {
        Expr *e = exprs.back();
        exprs.pop_back();
        e->evalFn = &evalFirst;
        e->condFn = &condFirst;
        expr(e->a);
        expr(e->b);
        for (Expr *arg : e->args)
            expr(arg);
    }
}

} // namespace

// Handlers chosen on first use may rely on how names were bound then (a local's slot read
// without checks): when a rebinding binds an implicit local to a module name, the nodes of the
// procedures it changed choose again.
void Interpreter::rebound()
{
    if (rebindsSeen_ == globals_.rebinds) [[likely]]
        return;
    rebindsSeen_ = globals_.rebinds;
    std::vector<Proc *> procs = std::move(globals_.reboundProcs);
    globals_.reboundProcs.clear();
    std::sort(procs.begin(), procs.end());
    procs.erase(std::unique(procs.begin(), procs.end()), procs.end());
    for (Proc *p : procs)
        rechoose(p);
}

// The last running frame of p has returned: the implicit locals it kept bind to the module
// names defined meanwhile.
void Interpreter::bindWaitingLocals(Proc *p) noexcept
{
    p->lateBindPending = false;
    bindLate();
}

void Interpreter::bindLate(const Global *created) noexcept
{
    try {
        if (created)
            bindLateLocals(globals_, created->spelling.toLower());
        else
            bindLateLocals(globals_);
        rebound();
    } catch (...) {
        // Out of memory: the uses stay locals, as they were while the frame ran.
    }
}

// A run has assigned a module name no text declared: it is a module variable from now on,
// also for the procedures that have so far used it as their own.
void Interpreter::created(Global &g) noexcept
{
    g.kind = GKind::Var;
    if (g.lateUses) [[unlikely]]
        bindLate(&g);
}

// Texts that define procedures or classes stay; the rest go when they have run, so a host
// calling eval or a script calling Execute in a loop does not accumulate them.
void Interpreter::retain(const std::shared_ptr<Unit> &u)
{
    if (!u->procs.empty() || !u->classes.empty())
        units_.push_back(u);
}

ScriptObject *Interpreter::asScript(Object *o)
{
    return o->isScriptObject() ? static_cast<ScriptObject *>(o) : nullptr;
}

void Interpreter::unlink(ScriptObject *o) noexcept
{
    if (o->prevLive)
        o->prevLive->nextLive = o->nextLive;
    else if (live_ == o)
        live_ = o->nextLive;
    if (o->nextLive)
        o->nextLive->prevLive = o->prevLive;
    o->prevLive = o->nextLive = nullptr;
    o->owner = nullptr;
}

void Interpreter::setHost(Host *host)
{
    host_ = host ? host : &defaultHost_;
    hostLink_->host = host_;
}

Ptr<Object> Interpreter::createObject(const QString &progId)
{
    Ptr<Object> o = createObjectByProgId(progId, hostLink_);
    if (!o)
        raiseNamed(err::CantCreateObject, progId);
    if (auto *d = dynamic_cast<Dictionary *>(o.get())) {
        d->track(&dictionaries_);
        ++dictionariesMade_;
    }
    return o;
}

void Interpreter::addObject(const QString &name, Ptr<Object> object)
{
    int i = globals_.intern(name.toLower(), name);
    Global &g = globals_.table[static_cast<size_t>(i)];
    g.kind = GKind::Object;
    g.value = Value(std::move(object));
}

void Interpreter::checkpoint()
{
    if (stepLimit_ && steps_ >= stepLimit_)
        throw ScriptError::stopped();
    nextCheck_ = steps_ + kCheckEvery;
    if (stepLimit_ && nextCheck_ > stepLimit_)
        nextCheck_ = stepLimit_;
    if (timeoutMs_ > 0) {
        auto now = std::chrono::steady_clock::now();
        if (now >= nextAsk_) {
            if (host_->shouldStop())
                throw ScriptError::stopped();
            nextAsk_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
        }
    }
}

VBS_INLINE void Interpreter::enterCall()
{
    // The native stack is measured every few levels: one level uses far less than the reserve.
    if (depth_ >= kMaxCallDepth || ((depth_ & 7) == 0 && stackSpaceLeft() < kStackReserve))
        raise(err::OutOfStackSpace);
}

// ---- engine operations ----

void Interpreter::addCode(const QString &code)
{
    Operation op(*this);
    try {
        auto unit = parseProgram(code);
        compileProgram(*unit, globals_, CompileScope {});
        retain(unit);
        rebound();
        if (operations_ == 1)
            keepForRestart(unit);
        runUnit(unit, nullptr);
    } catch (const std::bad_alloc &) {
        throw ScriptError::runtime(err::OutOfMemory);
    }
}

void Interpreter::keepForRestart(const std::shared_ptr<Unit> &unit)
{
    programs_.push_back(unit);
    bindings_.clear();
    bindings_.reserve(globals_.table.size());
    for (const Global &g : globals_.table)
        bindings_.push_back({g.kind, g.proc, g.cls});
    unitsAtBinding_ = units_.size();
    rebindsAtBinding_ = globals_.rebinds;
}

bool Interpreter::restart(std::span<const std::pair<QString, Value>> assignments)
{
    // Names bound since the last addCode (by Execute, ExecuteGlobal or eval) may be baked into
    // nodes of the kept texts; only a new interpreter undoes that.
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
        releaseValues(false, false);
        releaseScriptObjects();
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
            runUnit(unit, nullptr);
    } catch (const std::bad_alloc &) {
        throw ScriptError::runtime(err::OutOfMemory);
    }
    return true;
}

Value Interpreter::eval(const QString &expression)
{
    Operation op(*this);
    try {
        auto unit = parseExpression(expression);
        compileExpression(*unit, globals_, CompileScope {});
        StackFrame sf(stack_, static_cast<size_t>(unit->main->numLocals));
        Frame f {sf.p, unit->main, nullptr, unit.get(), false};
        try {
            Value v = eval(unit->expression, f);
            return v;
        } catch (ScriptError &e) {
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

Value Interpreter::run(const QString &name, std::span<const Value> args)
{
    Operation op(*this);
    int i = globals_.find(name.toLower());
    if (i < 0 || globals_.table[static_cast<size_t>(i)].kind != GKind::Proc)
        raiseNamed(err::SubNotDefined, name);
    Proc *p = globals_.table[static_cast<size_t>(i)].proc;
    if (args.size() != p->params.size())
        raiseNamed(err::WrongArgCount, p->spelling);
    std::vector<Value> copies(args.begin(), args.end());
    try {
        return callProc(p, nullptr, copies);
    } catch (const std::bad_alloc &) {
        throw ScriptError::runtime(err::OutOfMemory);
    }
}

Value Interpreter::runUnit(const std::shared_ptr<Unit> &u, Frame *caller)
{
    Proc *main = u->main;
    StackFrame sf(stack_, static_cast<size_t>(main->numLocals));
    Frame f {sf.p, main, caller ? caller->me : nullptr, u.get(), false};
    if (caller)
        aliasScope(f, *caller);
    initArrays(main, nullptr, true);
    execBlock(main->body, f);
    return Value();
}

// Dim a(2, 3): a fixed array of those upper bounds; Dim a(): an empty dynamic one.
Value Interpreter::newArray(const std::vector<int32_t> &bounds)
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

void Interpreter::initArrays(Proc *p, Value *frameSlots, bool global)
{
    auto target = [&](int slot) -> Value & {
        if (global)
            return globals_.table[static_cast<size_t>(slot)].value;
        return frameSlots[slot];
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

// ---- procedures ----

Value Interpreter::callProc(Proc *p, ScriptObject *me, std::span<Value> args, bool consume)
{
    if (args.size() != p->params.size())
        raiseNamed(err::WrongArgCount, p->spelling);
    StackFrame sf(stack_, static_cast<size_t>(p->numLocals));
    Value *L = sf.p;
    // The new frame's slots are Empty: the arguments are built in place.
    for (size_t i = 0; i < args.size(); ++i) {
        if (!args[i].isRef())
            new (&L[i]) Value(consume ? std::move(args[i]) : Value(args[i]));
        else if (!p->hasByVal || !p->params[i].byVal)
            new (&L[i]) Value(args[i]);
        else
            new (&L[i]) Value(args[i].deref());
    }
    return runFrame(p, me, L);
}

// Calls a procedure of the module with the arguments evaluated straight into its new frame,
// as evalArgs + callProc would pass them, where directArgs() allows it.
VBS_INLINE bool Interpreter::directArgs(Expr *call, const Proc *p)
{
    if (call->args.size() != p->params.size())
        return false;
    if (call->operandShape == 0) {
        call->operandShape = 1;
        for (Expr *a : call->args)
            if (a->kind == EK::Call && a->a->kind == EK::Ident && !a->args.empty())
                call->operandShape = 2; // may be an array element passed by reference
    }
    return call->operandShape == 1;
}

VBS_INLINE Value Interpreter::callDirect(Proc *p, const std::vector<Expr *> &src, Frame &f)
{
    const size_t n = src.size();
    Expr *const *args = src.data();
    StackFrame sf(stack_, static_cast<size_t>(p->numLocals));
    Value *L = sf.p;
    // The new frame's slots are Empty: references and values are built in place.
    for (size_t i = 0; i < n; ++i) {
        Expr *a = args[i];
        if (a->kind == EK::Ident) {
            Value *slot = a->res == Res::Local ? &f.locals[a->slot].deref() : varSlot(a, f, true);
            if (slot) {
                new (&L[i]) Value(Value::ref(slot));
                continue;
            }
        }
        if (a->kind == EK::Missing)
            new (&L[i]) Value(Value::missing());
        else
            new (&L[i]) Value(eval(a, f));
    }
    // By-value parameters take their copies once every argument has been evaluated.
    if (p->hasByVal) {
        for (size_t i = 0; i < n; ++i)
            if (L[i].isRef() && p->params[i].byVal)
                L[i] = Value(L[i].deref());
    }
    return runFrame(p, nullptr, L);
}

VBS_INLINE Value Interpreter::runFrame(Proc *p, ScriptObject *me, Value *L)
{
    // Only a procedure with implicit locals needs to be known as running.
    if (p->tracksRunning) [[unlikely]]
        return runTracked(p, me, L);
    return runBody(p, me, L);
}

// runFrame() of a procedure with implicit locals: listed as running while its body runs, so
// that text defining one of their names meanwhile leaves them its own (bindLateLocals).
Value Interpreter::runTracked(Proc *p, ScriptObject *me, Value *L)
{
    struct Listed
    {
        Interpreter &in;
        Proc *p;
        Proc::Running running;
        ~Listed()
        {
            p->running = running.next;
            if (!p->running && p->lateBindPending)
                in.bindWaitingLocals(p);
        }
    } listed {*this, p, {L, p->running}};
    p->running = &listed.running;
    return runBody(p, me, L);
}

VBS_INLINE Value Interpreter::runBody(Proc *p, ScriptObject *me, Value *L)
{
    // No tick: every statement of the body counts one.
    enterCall();
    struct Depth
    {
        int &d;
        explicit Depth(int &x)
            : d(x)
        {
            ++d;
        }
        ~Depth() { --d; }
    } depth(depth_);
    // The object stays alive while its method runs, whatever the method releases.
    Ptr<Object> keepMe(me);
    if (p->hasArrays)
        initArrays(p, L, false);
    Frame f {L, p, me, p->unit, false};
    execBlock(p->body, f);
    // A procedure that handled its own errors leaves Err clear, by its end or by Exit; an error
    // that escapes it does not get here, and reaches the caller's Err instead.
    if (f.resumeNext)
        err_->clear();
    if (p->resultSlot >= 0)
        return std::move(L[p->resultSlot].deref());
    return Value();
}

Value Interpreter::invokeScript(ScriptObject *o, int id, CallKind kind, std::span<Value> args,
                                bool allowPrivate)
{
    ClassDef *cls = o->cls;
    int idx = id == kDefaultMember ? cls->defaultMember : id - 1;
    if (idx < 0 || idx >= static_cast<int>(cls->members.size()))
        raise(err::NoSuchMember);
    const ClassMember &m = cls->members[static_cast<size_t>(idx)];
    if (!m.isPublic && !allowPrivate)
        raiseNamed(err::NoSuchMember, m.spelling);
    if (m.field >= 0) {
        // Subscripts may run script code that drops the object's last other reference.
        Ptr<Object> keep(args.empty() ? nullptr : o);
        Value &fv = o->fields[static_cast<size_t>(m.field)];
        if (kind == CallKind::Get || kind == CallKind::Call) {
            if (args.empty())
                return fv;
            return applyArgs(fv, args, CallKind::Get, nullptr);
        }
        Value v = args.back().deref();
        if (args.size() == 1) {
            if (v.isArray() && v.rawArray()->fixed) {
                Ptr<ArrayData> copy(new ArrayData);
                copy->bounds = v.rawArray()->bounds;
                copy->elems = v.rawArray()->elems;
                v = Value::array(copy);
            }
            fv = std::move(v);
            return Value();
        }
        assignIndexed(fv, args.first(args.size() - 1), std::move(v), kind == CallKind::Set);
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

// ---- statements ----

void Interpreter::handleError(ScriptError &e, Stmt *s, Frame &f)
{
    if (e.line == 0) {
        e.line = s->line;
        e.column = s->col;
        e.lineText = f.unit->lineText(s->line);
    }
    if (e.kind == ScriptError::Kind::Stopped || !f.resumeNext)
        throw e;
    err_->set(e);
}

// Under On Error Resume Next an error in the condition of an If or of a loop's header resumes
// with the statement after the header: the branch, the loop's body (so a loop whose condition
// keeps failing runs until it is stopped).
bool Interpreter::resumedCondition(Expr *cond, Stmt *s, Frame &f, bool onError)
{
    try {
        return condition(cond, f);
    } catch (ScriptError &e) {
        handleError(e, s, f);
        return onError;
    }
}

VBS_INLINE Flow Interpreter::execBlock(const Block &b, Frame &f)
{
    for (Stmt *s : b) {
        try {
            tick();
            Flow r = s->execFn(*this, s, f);
            if (r != Flow::Normal)
                return r;
        } catch (ScriptError &e) {
            handleError(e, s, f);
        } catch (const std::bad_alloc &) {
            ScriptError e = ScriptError::runtime(err::OutOfMemory);
            handleError(e, s, f);
        }
    }
    return Flow::Normal;
}

Flow Interpreter::exec(Stmt *s, Frame &f)
{
    switch (s->kind) {
    case SK::Call: return execCall(s, f);
    case SK::Assign: return execAssign(s, f);
    case SK::Set: return execSet(s, f);
    case SK::Append: append(s, f); return Flow::Normal;
    case SK::If: return execIf(s, f);
    case SK::Select: return execSelect(s, f);
    case SK::For: return execFor(s, f);
    case SK::ForEach: return execForEach(s, f);
    case SK::Do: return execDo(s, f);
    case SK::While: return execWhile(s, f);
    case SK::Exit:
        switch (s->exit) {
        case ExitKind::Do: return Flow::ExitDo;
        case ExitKind::For: return Flow::ExitFor;
        default: return Flow::ExitProc;
        }
    case SK::With: {
        try {
            Value object = eval(s->rhs, f);
            if (object.type() != Type::Object)
                raise(err::ObjectRequired);
            f.locals[s->slot] = std::move(object);
        } catch (ScriptError &e) {
            if (!f.resumeNext)
                throw;
            // The body runs with no object: its members fail in turn.
            Flow r = resumeInBody(e, s, f, s->body, false);
            f.locals[s->slot] = Value();
            return r;
        }
        struct Clear
        {
            Value &v;
            ~Clear() { v = Value(); }
        } clear {f.locals[s->slot]};
        return execBlock(s->body, f);
    }
    case SK::OnErrorResumeNext:
        f.resumeNext = true;
        err_->clear();
        return Flow::Normal;
    case SK::OnErrorGoto0:
        f.resumeNext = false;
        err_->clear();
        return Flow::Normal;
    case SK::ReDim: reDim(s, f); return Flow::Normal;
    case SK::Erase:
        for (Expr *e : s->erase)
            erase(e, f);
        return Flow::Normal;
    case SK::Randomize:
        if (s->rhs) {
            Value v = eval(s->rhs, f);
            randomize(random, &v);
        } else {
            randomize(random, nullptr);
        }
        return Flow::Normal;
    case SK::Dim:
    case SK::Nop: return Flow::Normal;
    }
    return Flow::Normal;
}

Flow Interpreter::execCall(Stmt *s, Frame &f)
{
    evalCall(s->lhs, f, CallKind::Call);
    return Flow::Normal;
}

// local = a op b with a and b locals or whole-number literals: the commonest statement of
// loops. The shape is fixed by the text; the names' binding is checked each time, since a
// procedure's implicit local can later bind to a module name.
bool Interpreter::localIntOp(const Stmt *s)
{
    const Expr *b = s->rhs;
    if (s->lhs->kind != EK::Ident || s->lhs->res != Res::Local || b->kind != EK::Binary)
        return false;
    if (b->op != Op::Add && b->op != Op::Sub && b->op != Op::Mul && b->op != Op::Mod)
        return false;
    return localOrIntLiteral(b->a) && localOrIntLiteral(b->b);
}

template<Op op, bool aLit, bool bLit>
Flow Interpreter::execAssignLocalOp(Interpreter &in, Stmt *s, Frame &f)
{
    int64_t p, q;
    bool small;
    if (intOperands<aLit, bLit>(s->rhs, f, p, q, small)) [[likely]] {
        Value &t = f.locals[s->dstSlot].deref();
        if constexpr (op == Op::Add) {
            store(t, intResult(p + q, small));
            return Flow::Normal;
        } else if constexpr (op == Op::Sub) {
            store(t, intResult(p - q, small));
            return Flow::Normal;
        } else if constexpr (op == Op::Mul) {
            store(t, intResult(p * q, small));
            return Flow::Normal;
        } else if (q != 0) {
            store(t, intResult(intMod(p, q), small));
            return Flow::Normal;
        }
    }
    return in.execAssign(s, f);
}

template<Op op>
static ExecFn localOpFor(bool aLit, bool bLit)
{
    using I = Interpreter;
    if (aLit)
        return bLit ? &I::execAssignLocalOp<op, true, true>
                    : &I::execAssignLocalOp<op, true, false>;
    return bLit ? &I::execAssignLocalOp<op, false, true> : &I::execAssignLocalOp<op, false, false>;
}

ExecFn Interpreter::localOpHandler(Stmt *s)
{
    s->dstSlot = s->lhs->slot;
    noteOperandSlots(s->rhs);
    const bool aLit = s->rhs->a->kind == EK::Literal, bLit = s->rhs->b->kind == EK::Literal;
    switch (s->rhs->op) {
    case Op::Add: return localOpFor<Op::Add>(aLit, bLit);
    case Op::Sub: return localOpFor<Op::Sub>(aLit, bLit);
    case Op::Mul: return localOpFor<Op::Mul>(aLit, bLit);
    default: return localOpFor<Op::Mod>(aLit, bLit);
    }
}

// Integer arithmetic (+ - * Mod \) over locals and whole-number literals, nested, with at least
// two operators: its shape is fixed by the text.
static bool localIntTree(const Expr *e, int level)
{
    if (level > 16)
        return false;
    // Brackets around the whole value add no operator: (t) or (7) is no tree.
    if (level == 0)
        while (e->kind == EK::Paren)
            e = e->a;
    switch (e->kind) {
    case EK::Paren: return localIntTree(e->a, level + 1);
    case EK::Binary:
        if (!intTreeOp(e->op))
            return false;
        if (level == 0 && e->a->kind != EK::Binary && e->a->kind != EK::Paren
            && e->b->kind != EK::Binary && e->b->kind != EK::Paren)
            return false; // one operator: localIntOp's case or not a tree at all
        return localIntTree(e->a, level + 1) && localIntTree(e->b, level + 1);
    case EK::Ident: return level > 0 && e->res == Res::Local;
    case EK::Literal: return level > 0 && isInt(e->value.type());
    default: return false;
    }
}

// A tree localIntTree() accepted, in postfix order: run without recursion or node lookups.
// Returns how the step that uses e finds it.
static IntStep::Mode flattenIntTree(const Expr *e, std::vector<IntStep> &out, int64_t &operand,
                                    bool &small)
{
    while (e->kind == EK::Paren)
        e = e->a;
    if (e->kind == EK::Ident) {
        operand = e->slot;
        return IntStep::Local;
    }
    if (e->kind == EK::Literal) {
        operand = intOf(e->value);
        small = e->value.type() == Type::Integer;
        return IntStep::Literal;
    }
    IntStep st;
    st.aMode = flattenIntTree(e->a, out, st.a, st.aSmall);
    st.bMode = flattenIntTree(e->b, out, st.b, st.bSmall);
    switch (e->op) {
    case Op::Add: st.kind = IntStep::Add; break;
    case Op::Sub: st.kind = IntStep::Sub; break;
    case Op::Mul: st.kind = IntStep::Mul; break;
    case Op::Mod: st.kind = IntStep::Mod; break;
    default: st.kind = IntStep::IntDiv; break;
    }
    out.push_back(st);
    return IntStep::Stack;
}

// Runs a flattened tree on machine integers: false (nothing evaluated that matters) when a
// local holds another type, a divisor is 0 or a result leaves Long.
static bool runIntProg(const std::vector<IntStep> &prog, const Frame &f, int64_t &out, bool &small)
{
    // localIntTree() bounds the depth at 17 levels and puts an operator at the root.
    if (prog.empty()) [[unlikely]]
        return false;
    int64_t v[20];
    bool sm[20];
    int sp = 0;
    auto operand = [&](IntStep::Mode m, int64_t k, bool ks, int64_t &x, bool &sx) {
        if (m == IntStep::Stack) {
            --sp;
            x = v[sp];
            sx = sm[sp];
            return true;
        }
        if (m == IntStep::Literal) {
            x = k;
            sx = ks;
            return true;
        }
        const Value &lv = f.locals[k].deref();
        if (!isInt(lv.type()))
            return false;
        x = intOf(lv);
        sx = lv.type() == Type::Integer;
        return true;
    };
    for (const IntStep &st : prog) {
        int64_t x, y;
        bool sx, sy;
        // The right operand's result is the later one: it is on top.
        if (!operand(st.bMode, st.b, st.bSmall, y, sy)
            || !operand(st.aMode, st.a, st.aSmall, x, sx))
            return false;
        int64_t r;
        switch (st.kind) {
        case IntStep::Add: r = x + y; break;
        case IntStep::Sub: r = x - y; break;
        case IntStep::Mul: r = x * y; break;
        case IntStep::Mod:
            if (y == 0)
                return false;
            r = intMod(x, y);
            break;
        default:
            if (y == 0)
                return false;
            r = intQuot(x, y);
            break;
        }
        if (r < INT32_MIN || r > INT32_MAX)
            return false;
        v[sp] = r;
        sm[sp] = sx && sy && r >= INT16_MIN && r <= INT16_MAX;
        ++sp;
    }
    out = v[0];
    small = sm[0];
    return true;
}

// local = integer tree: computed without Values while every part stays Integer/Long.
Flow Interpreter::execAssignIntTree(Stmt *s, Frame &f)
{
    int64_t r;
    bool small;
    if (runIntProg(s->intProg, f, r, small)) [[likely]] {
        store(f.locals[s->dstSlot].deref(), intResult(r, small));
        return Flow::Normal;
    }
    return execAssign(s, f);
}

Flow Interpreter::execAssign(Stmt *s, Frame &f)
{
    // var = integer arithmetic on plain variables and literals: computed into the slot.
    if (s->rhs->kind == EK::Binary && s->lhs->kind == EK::Ident && !computedOperands(s->rhs)) {
        Value *t = nullptr;
        if (s->lhs->res == Res::Local)
            t = &f.locals[s->lhs->slot].deref();
        else if (s->lhs->res == Res::Global && globalOf(s->lhs).kind == GKind::Var
                 && globalOf(s->lhs).value.type() != Type::Array)
            t = &globalOf(s->lhs).value;
        int64_t r;
        bool small;
        Expr *b = s->rhs;
        const Value *pa = t ? direct(b->a, f) : nullptr;
        const Value *pb = pa ? direct(b->b, f) : nullptr;
        if (pb && isInt(pa->type()) && isInt(pb->type())) {
            const int64_t x = intOf(*pa), y = intOf(*pb);
            small = pa->type() == Type::Integer && pb->type() == Type::Integer;
            switch (b->op) {
            case Op::Add: store(*t, intResult(x + y, small)); return Flow::Normal;
            case Op::Sub: store(*t, intResult(x - y, small)); return Flow::Normal;
            case Op::Mul: store(*t, intResult(x * y, small)); return Flow::Normal;
            case Op::Mod:
                if (y != 0) {
                    store(*t, intResult(intMod(x, y), small));
                    return Flow::Normal;
                }
                break;
            default: break;
            }
        } else if (t && !pb && intExpr(b, f, r, small)) {
            store(*t, intResult(r, small));
            return Flow::Normal;
        }
    }
    Value v = eval(s->rhs, f);
    if (v.type() == Type::Object)
        v = v.defaultValue();
    else if (s->lhs->res == Res::Local && s->lhs->kind == EK::Ident && v.type() != Type::Array) {
        store(f.locals[s->lhs->slot].deref(), std::move(v));
        return Flow::Normal;
    }
    assign(s->lhs, std::move(v), false, f);
    return Flow::Normal;
}

// local = anything else.
Flow Interpreter::execAssignLocal(Stmt *s, Frame &f)
{
    Value v = eval(s->rhs, f);
    if (v.type() == Type::Object || v.type() == Type::Array) [[unlikely]] {
        if (v.type() == Type::Object)
            v = v.defaultValue();
        assign(s->lhs, std::move(v), false, f);
        return Flow::Normal;
    }
    store(f.locals[s->dstSlot].deref(), std::move(v));
    return Flow::Normal;
}

// a(i) = value, a a variable: stored in place while the array is unshared and i in range.
Flow Interpreter::execAssignElem(Stmt *s, Frame &f)
{
    Value v = eval(s->rhs, f);
    Expr *lhs = s->lhs, *callee = lhs->a;
    if (v.type() != Type::Object && v.type() != Type::Array) [[likely]] {
        Value *slot = nullptr;
        if (callee->res == Res::Local)
            slot = &f.locals[callee->slot].deref();
        else if (globalOf(callee).kind == GKind::Var)
            slot = &globalOf(callee).value;
        const Value *sub = slot ? direct(lhs->args[0], f) : nullptr;
        if (sub && slot->type() == Type::Array && !slot->rawArray()->shared()
            && !slot->rawArray()->strings)
            if (Value *el = element1(slot, *sub)) {
                store(*el, std::move(v));
                return Flow::Normal;
            }
    } else if (v.type() == Type::Object) {
        v = v.defaultValue();
    }
    assign(lhs, std::move(v), false, f);
    return Flow::Normal;
}

// module variable = anything.
Flow Interpreter::execAssignGlobal(Stmt *s, Frame &f)
{
    Value v = eval(s->rhs, f);
    Global &g = globalOf(s->lhs);
    if (g.kind == GKind::Var && v.type() != Type::Object && v.type() != Type::Array
        && g.value.type() != Type::Array) [[likely]] {
        store(g.value, std::move(v));
        return Flow::Normal;
    }
    if (v.type() == Type::Object)
        v = v.defaultValue();
    assign(s->lhs, std::move(v), false, f);
    return Flow::Normal;
}

// field = anything, in a method of its class.
Flow Interpreter::execAssignField(Stmt *s, Frame &f)
{
    Value v = eval(s->rhs, f);
    if (v.type() == Type::Object || v.type() == Type::Array || !f.me) [[unlikely]] {
        if (v.type() == Type::Object)
            v = v.defaultValue();
        assign(s->lhs, std::move(v), false, f);
        return Flow::Normal;
    }
    store(f.me->fields[static_cast<size_t>(s->lhs->slot)], std::move(v));
    return Flow::Normal;
}

Flow Interpreter::execSet(Stmt *s, Frame &f)
{
    Value v = eval(s->rhs, f);
    if (v.type() != Type::Object)
        raise(err::ObjectRequired);
    assign(s->lhs, std::move(v), true, f);
    return Flow::Normal;
}

Flow Interpreter::execIf(Stmt *s, Frame &f)
{
    for (IfArm &arm : s->arms) {
        bool take = true;
        if (arm.cond)
            take = f.resumeNext ? resumedCondition(arm.cond, s, f, true) : condition(arm.cond, f);
        if (take)
            return execBlock(arm.body, f);
    }
    return Flow::Normal;
}

// Sorts a Select Case by its items (see Stmt::caseKind).
static void classifyCases(Stmt *s)
{
    s->caseKind = 3;
    uint8_t kind = 0;
    std::vector<Stmt::CaseKey> keys;
    for (size_t a = 0; a < s->cases.size(); ++a) {
        const CaseArm &arm = s->cases[a];
        if (arm.items.empty()) {
            if (a + 1 != s->cases.size())
                return;
            s->caseElse = static_cast<int>(a);
        }
        for (const CaseItem &item : arm.items) {
            const Expr *e = item.lo;
            if (!(e->kind == EK::Literal || (e->kind == EK::Ident && e->res == Res::Const)))
                return;
            const Type t = e->value.type();
            const uint8_t k = isInt(t) ? 1 : t == Type::String ? 2 : 3;
            if (k == 3 || (kind != 0 && k != kind))
                return;
            kind = k;
            keys.push_back({k == 1 ? intOf(e->value) : 0, k == 2 ? &e->value.rawString() : nullptr,
                            static_cast<int>(a)});
        }
    }
    if (kind == 0)
        return;
    s->caseKeys = std::move(keys);
    s->caseKind = kind;
}

Flow Interpreter::execSelect(Stmt *s, Frame &f)
{
    Value v;
    try {
        v = eval(s->lhs, f);
    } catch (ScriptError &e) {
        if (!f.resumeNext || s->cases.empty())
            throw;
        return resumeInBody(e, s, f, s->cases.front().body, false);
    }
    if (s->caseKind == 0)
        classifyCases(s);
    // A subject of the items' own type: compared directly, in the items' order.
    const int chosen = [&]() -> int {
        if (s->caseKind == 1 && isInt(v.type())) {
            const int64_t x = intOf(v);
            for (const Stmt::CaseKey &k : s->caseKeys)
                if (k.number == x)
                    return k.arm;
            return s->caseElse;
        }
        if (s->caseKind == 2 && v.type() == Type::String) {
            const QString &x = v.rawString();
            for (const Stmt::CaseKey &k : s->caseKeys)
                if (*k.text == x)
                    return k.arm;
            return s->caseElse;
        }
        return -2;
    }();
    if (chosen >= 0)
        return execBlock(s->cases[static_cast<size_t>(chosen)].body, f);
    if (chosen == -1)
        return Flow::Normal;
    for (CaseArm &arm : s->cases) {
        bool match = arm.items.empty();
        for (CaseItem &item : arm.items) {
            try {
                Value tmp;
                const Value &lo = operand(item.lo, f, tmp);
                match = compareTruth(ops::Cmp::Eq, v, s->lhs, lo, item.lo);
            } catch (ScriptError &e) {
                // The arm's body is the statement after its failing item.
                if (!f.resumeNext)
                    throw;
                return resumeInBody(e, s, f, arm.body, false);
            }
            if (match)
                break;
        }
        if (match)
            return execBlock(arm.body, f);
    }
    return Flow::Normal;
}

Flow Interpreter::execDo(Stmt *s, Frame &f)
{
    while (true) {
        if (s->preTest && s->rhs) {
            bool t
                = f.resumeNext ? resumedCondition(s->rhs, s, f, !s->until) : condition(s->rhs, f);
            if (t == s->until)
                break;
        }
        Flow r = execBlock(s->body, f);
        if (r == Flow::ExitDo)
            break;
        if (r != Flow::Normal)
            return r;
        if (!s->preTest && s->rhs) {
            bool t = condition(s->rhs, f);
            if (t == s->until)
                break;
        }
        tick();
    }
    return Flow::Normal;
}

Flow Interpreter::execWhile(Stmt *s, Frame &f)
{
    while (f.resumeNext ? resumedCondition(s->rhs, s, f, true) : condition(s->rhs, f)) {
        Flow r = execBlock(s->body, f);
        if (r != Flow::Normal)
            return r;
        tick();
    }
    return Flow::Normal;
}

Flow execFirst(Interpreter &in, Stmt *s, Frame &f)
{
    using I = Interpreter;
    switch (s->kind) {
    case SK::Call:
        if (s->lhs->kind == EK::Call && s->lhs->a->kind == EK::Ident
            && s->lhs->a->res == Res::Global
            && static_cast<Global *>(s->lhs->a->global)->kind == GKind::Proc)
            s->execFn = [](I &i, Stmt *t, Frame &g) {
                const Expr *c = t->lhs->a;
                if (c->res == Res::Global) {
                    const Global &gl = *static_cast<const Global *>(c->global);
                    if (gl.kind == GKind::Proc && i.directArgs(t->lhs, gl.proc)) {
                        i.callDirect(gl.proc, t->lhs->args, g);
                        return Flow::Normal;
                    }
                }
                return i.execCall(t, g);
            };
        else
            s->execFn = [](I &i, Stmt *t, Frame &g) { return i.execCall(t, g); };
        break;
    case SK::Assign:
        if (I::localIntOp(s))
            s->execFn = I::localOpHandler(s);
        else if (s->lhs->kind == EK::Ident && s->lhs->res == Res::Local
                 && localIntTree(s->rhs, 0)) {
            s->dstSlot = s->lhs->slot;
            s->intProg.clear();
            int64_t unused;
            bool unusedSmall;
            flattenIntTree(s->rhs, s->intProg, unused, unusedSmall);
            s->execFn = [](I &i, Stmt *t, Frame &g) { return i.execAssignIntTree(t, g); };
        } else if (s->lhs->kind == EK::Ident && s->lhs->res == Res::Local) {
            s->dstSlot = s->lhs->slot;
            s->execFn = [](I &i, Stmt *t, Frame &g) { return i.execAssignLocal(t, g); };
        } else if (s->lhs->kind == EK::Ident && s->lhs->res == Res::Field)
            s->execFn = [](I &i, Stmt *t, Frame &g) { return i.execAssignField(t, g); };
        else if (s->lhs->kind == EK::Ident && s->lhs->res == Res::Global
                 && !(s->rhs->kind == EK::Binary && mayBeDirect(s->rhs->a)
                      && mayBeDirect(s->rhs->b)))
            // (execAssign computes arithmetic on plain operands straight into the variable)
            s->execFn = [](I &i, Stmt *t, Frame &g) { return i.execAssignGlobal(t, g); };
        else if (s->lhs->kind == EK::Call && s->lhs->args.size() == 1
                 && s->lhs->a->kind == EK::Ident
                 && (s->lhs->a->res == Res::Local || s->lhs->a->res == Res::Global))
            s->execFn = [](I &i, Stmt *t, Frame &g) { return i.execAssignElem(t, g); };
        else
            s->execFn = [](I &i, Stmt *t, Frame &g) { return i.execAssign(t, g); };
        break;
    case SK::Set:
        if (s->lhs->kind == EK::Ident && s->lhs->res == Res::Local)
            s->execFn = [](I &i, Stmt *t, Frame &g) {
                Value v = i.eval(t->rhs, g);
                if (v.type() != Type::Object)
                    raise(err::ObjectRequired);
                store(g.locals[t->lhs->slot].deref(), std::move(v));
                return Flow::Normal;
            };
        else
            s->execFn = [](I &i, Stmt *t, Frame &g) { return i.execSet(t, g); };
        break;
    case SK::If: s->execFn = [](I &i, Stmt *t, Frame &g) { return i.execIf(t, g); }; break;
    case SK::Select: s->execFn = [](I &i, Stmt *t, Frame &g) { return i.execSelect(t, g); }; break;
    case SK::For: s->execFn = [](I &i, Stmt *t, Frame &g) { return i.execFor(t, g); }; break;
    case SK::Do: s->execFn = [](I &i, Stmt *t, Frame &g) { return i.execDo(t, g); }; break;
    case SK::While: s->execFn = [](I &i, Stmt *t, Frame &g) { return i.execWhile(t, g); }; break;
    default: s->execFn = [](I &i, Stmt *t, Frame &g) { return i.exec(t, g); }; break;
    }
    return s->execFn(in, s, f);
}

void Interpreter::append(Stmt *s, Frame &f)
{
    // The target is read first, as the leftmost operand; every operand is evaluated before
    // the target changes, so an error leaves it as it was.
    Value *slot = varSlot(s->lhs, f, true);
    Args parts;
    parts.resize(s->parts.size());
    {
        Value first = slot ? *slot : evalIdent(s->lhs, f);
        for (size_t i = 0; i < s->parts.size(); ++i) {
            Value v = eval(s->parts[i], f);
            if (v.type() == Type::Object)
                v = v.defaultValue();
            parts.p[i] = std::move(v);
        }
        // In place only while the target still holds the text read first (an operand may
        // have assigned to it).
        if (!slot || slot->type() != Type::String || first.type() != Type::String
            || &slot->rawString() != &first.rawString()) {
            Value cur = std::move(first);
            for (Value &x : parts.span())
                cur = ops::concat(cur, x);
            assign(s->lhs, std::move(cur), false, f);
            return;
        }
    } // first goes: the text is unshared again
    ops::appendInPlace(*slot, parts.span());
}

// Under On Error Resume Next an error in a block statement's header resumes with the
// statement after the header: the first of the body, which then runs once.
Flow Interpreter::resumeInBody(ScriptError &e, Stmt *s, Frame &f, const Block &body, bool loop)
{
    handleError(e, s, f);
    const Flow r = execBlock(body, f);
    return loop && r == Flow::ExitFor ? Flow::Normal : r;
}

Flow Interpreter::execFor(Stmt *s, Frame &f)
{
    Value start, end, step;
    bool up;
    try {
        start = eval(s->rhs, f);
        end = eval(s->to, f);
        step = s->step ? eval(s->step, f) : Value::integer(1);
        if (start.type() == Type::Object)
            start = start.defaultValue();
        if (end.type() == Type::Object)
            end = end.defaultValue();
        if (step.type() == Type::Object)
            step = step.defaultValue();
        if (start.isNull() || end.isNull() || step.isNull())
            raise(err::InvalidUseOfNull);
        // The bounds are numeric expressions: text is read as a number once, so the counter
        // compares and steps numerically (a text counter would never pass a numeric end).
        for (Value *v : {&start, &end, &step})
            if (v->isString())
                *v = Value::real(v->toDouble());
        // Type checks the bounds as the original does.
        (void)end.toDouble();
        up = ops::compare3(step, Value::integer(0)) >= 0;
        assign(s->lhs, start, false, f);
    } catch (ScriptError &e) {
        if (!f.resumeNext)
            throw;
        return resumeInBody(e, s, f, s->body, true);
    }
    auto isInt = [](const Value &v) { return v.type() == Type::Integer || v.type() == Type::Long; };
    auto intOf = [](const Value &v) -> int64_t {
        return v.type() == Type::Integer ? v.rawInteger() : v.rawLong();
    };
    bool intLoop = isInt(end) && isInt(step);
    int64_t iend = intLoop ? intOf(end) : 0;
    if (intLoop && s->lhs->kind == EK::Ident && s->lhs->res == Res::Local) {
        // A local Integer/Long counter: stepped in place while the body leaves it an integer.
        const int64_t istep = intOf(step);
        const bool stepSmall = step.type() == Type::Integer;
        Value *lv = &f.locals[s->lhs->slot];
        while (isInt(lv->deref())) {
            const int64_t c = intOf(lv->deref());
            if (up ? c > iend : c < iend)
                return Flow::Normal;
            Flow r = execBlock(s->body, f);
            if (r == Flow::ExitFor)
                return Flow::Normal;
            if (r != Flow::Normal)
                return r;
            tick();
            Value &w = lv->deref();
            if (isInt(w)) {
                store(w, intResult(intOf(w) + istep, w.type() == Type::Integer && stepSmall));
            } else {
                Value next = ops::add(w, step);
                lv->deref() = std::move(next);
            }
        }
    }
    while (true) {
        Value *var = varSlot(s->lhs, f, true);
        bool done;
        if (var && intLoop && isInt(*var)) {
            int64_t c = intOf(*var);
            done = up ? c > iend : c < iend;
        } else {
            Value cur = var ? *var : evalIdent(s->lhs, f);
            done = ops::compare3(cur, end) == (up ? 1 : -1);
        }
        if (done)
            break;
        Flow r = execBlock(s->body, f);
        if (r == Flow::ExitFor)
            break;
        if (r != Flow::Normal)
            return r;
        tick();
        var = varSlot(s->lhs, f, true);
        if (var && isInt(*var) && isInt(step)) {
            store(*var,
                  intResult(intOf(*var) + intOf(step),
                            var->type() == Type::Integer && step.type() == Type::Integer));
            continue;
        }
        Value c2 = var ? *var : evalIdent(s->lhs, f);
        Value next;
        if (isInt(c2) && isInt(step)) {
            next = intResult(intOf(c2) + intOf(step),
                             c2.type() == Type::Integer && step.type() == Type::Integer);
        } else {
            next = ops::add(c2, step);
        }
        if (var)
            *var = std::move(next);
        else
            assign(s->lhs, std::move(next), false, f);
    }
    return Flow::Normal;
}

Flow Interpreter::execForEach(Stmt *s, Frame &f)
{
    Value coll;
    Ptr<Enumerator> en;
    try {
        coll = eval(s->rhs, f);
        if (coll.type() != Type::Array && coll.type() != Type::Bytes) {
            if (coll.type() != Type::Object)
                raise(err::NotACollection);
            if (!coll.rawObject())
                raise(err::ObjectVariableNotSet);
            en = coll.rawObject()->newEnum();
            if (!en)
                raise(err::NotACollection);
        }
    } catch (ScriptError &e) {
        if (!f.resumeNext)
            throw;
        return resumeInBody(e, s, f, s->body, true);
    }
    if (coll.type() == Type::Array) {
        // The loop reads the array in place: its reference is no sharing, so an element
        // written in the body changes this array, which stays locked.
        Ptr<ArrayData> a(coll.rawArray());
        coll = Value();
        ++a->locks;
        ++a->pins;
        struct Unlock
        {
            ArrayData *a;
            ~Unlock()
            {
                --a->locks;
                --a->pins;
            }
        } unlock {a.get()};
        for (size_t i = 0; i < a->elems.size(); ++i) {
            assign(s->lhs, a->elems[i], a->elems[i].type() == Type::Object, f);
            Flow r = execBlock(s->body, f);
            if (r == Flow::ExitFor)
                break;
            if (r != Flow::Normal)
                return r;
            tick();
        }
        return Flow::Normal;
    }
    if (coll.type() == Type::Bytes) {
        // Its elements, as Byte values; the array cannot change while the loop holds it.
        const bytes::View all = bytes::viewOf(coll);
        for (qsizetype i = 0; i < all.size(); ++i) {
            assign(s->lhs, Value::byte(all[i]), false, f);
            Flow r = execBlock(s->body, f);
            if (r == Flow::ExitFor)
                break;
            if (r != Flow::Normal)
                return r;
            tick();
        }
        return Flow::Normal;
    }
    Value item;
    while (en->next(item)) {
        bool isObj = item.type() == Type::Object;
        assign(s->lhs, std::move(item), isObj, f);
        item = Value();
        Flow r = execBlock(s->body, f);
        if (r == Flow::ExitFor)
            break;
        if (r != Flow::Normal)
            return r;
        tick();
    }
    return Flow::Normal;
}

// Converts object subscripts to numbers. Their default members are script code that may
// change or free the arrays being indexed, so this comes before any array is touched; true
// when it ran any.
static bool numericSubscripts(std::span<Value> subs)
{
    bool ran = false;
    for (Value &s : subs) {
        if (s.deref().type() == Type::Object) {
            s = Value::longValue(s.toLong());
            ran = true;
        }
    }
    return ran;
}

// The subscripts are no objects (numericSubscripts() ran): nothing here runs script code.
int64_t Interpreter::elementIndex(const ArrayData &a, std::span<Value> args)
{
    // Dim a() has no dimensions, so a() names no element either.
    if (static_cast<int>(args.size()) != a.rank() || args.empty())
        raise(err::SubscriptOutOfRange);
    auto subscript = [](const Value &v) -> int32_t {
        if (v.type() == Type::Integer)
            return v.rawInteger();
        if (v.type() == Type::Long)
            return v.rawLong();
        if (v.isMissing())
            raise(err::SubscriptOutOfRange);
        if (v.type() == Type::Object) [[unlikely]]
            raise(err::TypeMismatch);
        return v.toLong();
    };
    if (args.size() == 1) {
        int64_t k = int64_t(subscript(args[0].deref())) - a.bounds[0].lower;
        if (k < 0 || k >= a.bounds[0].count)
            raise(err::SubscriptOutOfRange);
        return k;
    }
    int32_t buf[8];
    std::vector<int32_t> big;
    int32_t *p = buf;
    if (args.size() > 8) {
        big.resize(args.size());
        p = big.data();
    }
    for (size_t i = 0; i < args.size(); ++i)
        p[i] = subscript(args[i].deref());
    int64_t idx = a.flatIndex(std::span<const int32_t>(p, args.size()));
    if (idx < 0)
        raise(err::SubscriptOutOfRange);
    return idx;
}

void Interpreter::reDim(Stmt *s, Frame &f)
{
    for (ReDimItem &item : s->redims) {
        std::vector<ArrayData::Bound> bounds;
        int64_t total = 1;
        for (Expr *b : item.bounds) {
            int32_t ub = eval(b, f).toLong();
            if (ub < -1)
                raise(err::SubscriptOutOfRange);
            const int64_t count = int64_t(ub) + 1; // 2147483647 + 1 leaves int32_t
            total *= count;
            if (total > kMaxArrayElements)
                raise(err::OutOfMemory);
            bounds.push_back({0, static_cast<int32_t>(count)});
        }
        Value *slot = varSlot(item.target, f, true);
        if (!slot)
            raiseNamed(err::IllegalAssignment, item.target->spelling);
        Value &t = *slot;
        if (t.isArray()) {
            ArrayData *old = t.rawArray();
            if (old->fixed || old->locks > 0)
                raise(err::ArrayLocked);
            if (s->preserve && old->rank() > 0) {
                if (old->rank() != static_cast<int>(bounds.size()))
                    raise(err::SubscriptOutOfRange);
                for (size_t d = 0; d + 1 < bounds.size(); ++d)
                    if (old->bounds[d].count != bounds[d].count)
                        raise(err::SubscriptOutOfRange);
                t.mutableArray().reshape(std::move(bounds), static_cast<size_t>(total));
                continue;
            }
        }
        Ptr<ArrayData> a(new ArrayData);
        a->bounds = std::move(bounds);
        a->elems.resize(static_cast<size_t>(total));
        t = Value::array(a);
    }
}

void Interpreter::erase(Expr *e, Frame &f)
{
    Value *slot = varSlot(e, f, true);
    if (!slot || !slot->isArray())
        raise(err::TypeMismatch);
    ArrayData *a = slot->rawArray();
    if (a->locks > 0)
        raise(err::ArrayLocked);
    if (a->fixed) {
        slot->mutableArray().clearElements();
        return;
    }
    *slot = Value::array(Ptr<ArrayData>(new ArrayData));
}

// ---- assignment ----

Value *Interpreter::varSlot(Expr *e, Frame &f, bool write)
{
    if (e->kind != EK::Ident)
        return nullptr;
    switch (e->res) {
    case Res::Local: return &f.locals[e->slot].deref();
    case Res::Field: return f.me ? &f.me->fields[static_cast<size_t>(e->slot)] : nullptr;
    case Res::Global: {
        Global &g = globalOf(e);
        if (g.kind == GKind::Var)
            return &g.value;
        if (g.kind == GKind::Undeclared) {
            if (e->explicitCheck)
                raiseNamed(err::VariableUndefined, e->spelling);
            if (write)
                created(g);
            return &g.value;
        }
        return nullptr;
    }
    default: return nullptr;
    }
}

void Interpreter::assignIndexed(Value &target, std::span<Value> subs, Value v, bool isSet)
{
    Value &t = target.deref();
    if (t.type() == Type::Array) {
        // Conversions first: they may run script code that changes the target. `target` is
        // a variable or a place elementPlace() found with these subscripts already numbers.
        if (numericSubscripts(subs))
            return assignIndexed(target, subs, std::move(v), isSet);
        if (t.rawArray()->strings && v.type() != Type::String) {
            // An element of a String array takes the value as text.
            if (isSet || v.type() == Type::Null)
                raise(err::TypeMismatch);
            const bool ranScript = v.type() == Type::Object;
            v = Value(v.toString());
            if (ranScript)
                return assignIndexed(target, subs, std::move(v), isSet);
        }
        ArrayData &a = t.mutableArray();
        const int64_t i = elementIndex(a, subs);
        a.elems[static_cast<size_t>(i)] = std::move(v);
        return;
    }
    if (t.type() == Type::Object) {
        if (!t.rawObject())
            raise(err::ObjectVariableNotSet);
        std::vector<Value> args(subs.begin(), subs.end());
        args.push_back(std::move(v));
        Ptr<Object> keep(t.rawObject());
        keep->invoke(kDefaultMember, isSet ? CallKind::Set : CallKind::Let, args);
        return;
    }
    raise(err::TypeMismatch);
}

// a(i)(j)...: the element itself while every level is an array held in a variable, so that
// a(1)(0) = 5 changes the array stored in a(1); otherwise (a function's or a property's
// result) its value, in holder. `last` are the subscripts the caller will apply to the place:
// made numbers here too when the place is an array, so that no script code runs between
// finding the place and using it.
Value &Interpreter::elementPlace(Expr *e, Frame &f, Value &holder, std::span<Value> last)
{
    std::vector<Expr *> levels; // outermost first
    Expr *base = e;
    for (; base->kind == EK::Call; base = base->a)
        levels.push_back(base);
    Value *root = base->kind == EK::Ident ? varSlot(base, f, false) : nullptr;
    if (!root) {
        holder = eval(e, f);
        return holder;
    }
    // Every subscript is evaluated before any element is taken: they may change the arrays.
    std::vector<std::vector<Value>> subs(levels.size());
    for (size_t k = levels.size(); k-- > 0;) {
        Args a;
        evalArgs(levels[k]->args, f, a, false);
        subs[k].assign(a.span().begin(), a.span().end());
    }
    // A subscript's default member may change the variable's arrays under a place found in
    // them: the walk starts again from the variable. Below a level that was a value (in
    // holder) nothing else reaches the arrays, and the walk goes on.
    for (;;) {
        Value *cur = root;
        bool inHolder = false, again = false;
        for (size_t k = levels.size(); k-- > 0;) {
            if (cur->isArray()) {
                if (numericSubscripts(subs[k]) && !inHolder) {
                    again = true;
                    break;
                }
                ArrayData &arr = cur->mutableArray();
                cur = &arr.elems[static_cast<size_t>(elementIndex(arr, subs[k]))];
            } else {
                holder = applyArgs(*cur, subs[k], CallKind::Get,
                                   k + 1 == levels.size() ? base : nullptr);
                cur = &holder;
                inHolder = true;
            }
        }
        if (!again && cur->isArray() && numericSubscripts(last) && !inHolder)
            again = true;
        if (!again)
            return *cur;
    }
}

void Interpreter::assign(Expr *lhs, Value v, bool isSet, Frame &f)
{
    if (v.isArray() && v.rawArray()->fixed) {
        // A copy of a fixed array is an ordinary dynamic one.
        Ptr<ArrayData> copy(new ArrayData);
        copy->bounds = v.rawArray()->bounds;
        copy->elems = v.rawArray()->elems;
        v = Value::array(copy);
    }
    // A fixed array variable cannot be replaced, wherever it was declared.
    auto replace = [](Value &t, Value &&v) {
        if (t.isArray() && t.rawArray()->fixed)
            raise(err::ArrayLocked);
        t = std::move(v);
    };
    switch (lhs->kind) {
    case EK::Ident:
        switch (lhs->res) {
        case Res::Local: replace(f.locals[lhs->slot].deref(), std::move(v)); return;
        case Res::Field:
            replace(f.me->fields[static_cast<size_t>(lhs->slot)], std::move(v));
            return;
        case Res::Global: {
            Global &g = globalOf(lhs);
            if (g.kind == GKind::Var) {
                replace(g.value, std::move(v));
                return;
            }
            if (g.kind == GKind::Undeclared) {
                if (lhs->explicitCheck)
                    raiseNamed(err::VariableUndefined, lhs->spelling);
                g.value = std::move(v);
                created(g);
                return;
            }
            raiseNamed(err::IllegalAssignment, lhs->spelling);
        }
        case Res::MeMember: {
            Value arg[1] = {std::move(v)};
            invokeScript(f.me, lhs->slot, isSet ? CallKind::Set : CallKind::Let, arg, true);
            return;
        }
        default: raiseNamed(err::IllegalAssignment, lhs->spelling);
        }
    case EK::Member: {
        Value holder;
        Object *o = objectOf(lhs, f, holder);
        if (o->isScriptObject() && !isSet) {
            auto *so = static_cast<ScriptObject *>(o);
            if (const ClassMember *mem = cachedMember(so, lhs, f);
                mem && mem->field < 0 && mem->let && mem->let->params.size() == 1) {
                Value arg[1] = {std::move(v)};
                callProc(mem->let, so, arg);
                return;
            }
        }
        int id = memberIdOf(o, lhs, f);
        Value arg[1] = {std::move(v)};
        ScriptObject *so = asScript(o);
        if (so)
            invokeScript(so, id, isSet ? CallKind::Set : CallKind::Let, arg,
                         f.proc && f.proc->cls == so->cls);
        else
            o->invoke(id, isSet ? CallKind::Set : CallKind::Let, arg);
        return;
    }
    case EK::Call: {
        Expr *callee = lhs->a;
        if (lhs->args.size() == 1 && callee->kind == EK::Ident
            && (callee->res == Res::Local
                || (callee->res == Res::Global && globalOf(callee).kind == GKind::Var))) {
            if (const Value *sub = direct(lhs->args[0], f)) {
                Value *slot = callee->res == Res::Local ? &f.locals[callee->slot].deref()
                                                        : &globalOf(callee).value;
                if (slot->type() == Type::Array && !slot->rawArray()->shared()
                    && !slot->rawArray()->strings)
                    if (Value *el = element1(slot, *sub)) {
                        *el = std::move(v);
                        return;
                    }
            }
        }
        Args args;
        evalArgs(lhs->args, f, args, false);
        if (callee->kind == EK::Ident) {
            if (callee->res == Res::MeMember) {
                std::vector<Value> all(args.span().begin(), args.span().end());
                all.push_back(std::move(v));
                invokeScript(f.me, callee->slot, isSet ? CallKind::Set : CallKind::Let, all, true);
                return;
            }
            Value *slot = varSlot(callee, f, false);
            if (!slot) {
                if (callee->res == Res::Global) {
                    Global &g = globalOf(callee);
                    if (g.kind == GKind::Object) {
                        assignIndexed(g.value, args.span(), std::move(v), isSet);
                        return;
                    }
                }
                raiseNamed(err::IllegalAssignment, callee->spelling);
            }
            if (!slot->isArray() && slot->type() != Type::Object)
                raiseNamed(err::TypeMismatch, callee->spelling);
            assignIndexed(*slot, args.span(), std::move(v), isSet);
            return;
        }
        if (callee->kind == EK::Member) {
            Value holder;
            Object *o = objectOf(callee, f, holder);
            int id = memberIdOf(o, callee, f);
            std::vector<Value> all(args.span().begin(), args.span().end());
            all.push_back(std::move(v));
            ScriptObject *so = asScript(o);
            if (so)
                invokeScript(so, id, isSet ? CallKind::Set : CallKind::Let, all,
                             f.proc && f.proc->cls == so->cls);
            else
                o->invoke(id, isSet ? CallKind::Set : CallKind::Let, all);
            return;
        }
        Value holder;
        assignIndexed(elementPlace(callee, f, holder, args.span()), args.span(), std::move(v),
                      isSet);
        return;
    }
    default: raise(err::IllegalAssignment);
    }
}

// ---- expressions ----

void Interpreter::evalArgs(const std::vector<Expr *> &src, Frame &f, Args &out, bool byRef)
{
    out.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
        Expr *a = src[i];
        if (byRef) {
            if (a->kind == EK::Ident) {
                Value *slot = varSlot(a, f, true);
                if (slot) {
                    out.p[i] = Value::ref(slot);
                    continue;
                }
            } else if (a->kind == EK::Call && a->a->kind == EK::Ident && !a->args.empty()) {
                Value *slot = varSlot(a->a, f, false);
                if (slot && slot->isArray()) {
                    Args subs;
                    evalArgs(a->args, f, subs, false);
                    // The subscripts may have run script code that changed the variable.
                    numericSubscripts(subs.span());
                    if (!slot->isArray())
                        raiseNamed(err::TypeMismatch, a->a->spelling);
                    ArrayData &arr = slot->mutableArray();
                    int64_t idx = elementIndex(arr, subs.span());
                    ++arr.locks;
                    ++arr.pins;
                    ++arr.elementRefs;
                    if (!out.locked)
                        out.locked = std::make_unique<std::vector<Ptr<ArrayData>>>();
                    out.locked->emplace_back(&arr);
                    out.p[i] = Value::ref(&arr.elems[static_cast<size_t>(idx)]);
                    continue;
                }
            }
        }
        out.p[i] = a->kind == EK::Missing ? Value::missing() : eval(a, f);
    }
}

Value evalFirst(Interpreter &in, Expr *e, Frame &f)
{
    using I = Interpreter;
    switch (e->kind) {
    case EK::Literal: e->evalFn = &I::evLiteral; break;
    case EK::Ident:
        // How names are bound is fixed until rebound() has every node choose again.
        if (e->res == Res::Local)
            e->evalFn = [](I &, Expr *x, Frame &g) -> Value { return g.locals[x->slot].deref(); };
        else if (e->res == Res::Global)
            e->evalFn = [](I &i, Expr *x, Frame &g) -> Value {
                const Global &gl = *static_cast<const Global *>(x->global);
                if (gl.kind == GKind::Var) [[likely]]
                    return gl.value;
                return i.evalIdent(x, g);
            };
        else if (e->res == Res::Field)
            e->evalFn = [](I &i, Expr *x, Frame &g) -> Value {
                if (!g.me) [[unlikely]]
                    return i.evalIdent(x, g);
                return g.me->fields[static_cast<size_t>(x->slot)];
            };
        else
            e->evalFn = &I::evIdent;
        break;
    case EK::Call:
        if (e->a->kind == EK::Ident && e->a->res == Res::Global
            && static_cast<Global *>(e->a->global)->kind == GKind::Proc)
            e->evalFn = &I::evCallProc;
        else if (e->a->kind == EK::Ident && e->a->res == Res::Builtin
                 && e->args.size() <= I::kDirectBuiltinArgs)
            e->evalFn = &I::evCallBuiltin;
        else if (e->args.size() == 1 && e->a->kind == EK::Ident
                 && (e->a->res == Res::Local || e->a->res == Res::Global))
            // Most likely an element a(i): read in place when it is one and in range.
            e->evalFn = [](I &i, Expr *x, Frame &g) -> Value {
                if (const Value *v = direct(x, g))
                    return *v;
                return i.evalCall(x, g, CallKind::Get);
            };
        else
            e->evalFn = &I::evCall;
        break;
    case EK::Member: e->evalFn = &I::evMember; break;
    case EK::With: e->evalFn = &I::evWith; break;
    case EK::Me: e->evalFn = &I::evMe; break;
    case EK::New: e->evalFn = &I::evNew; break;
    case EK::Paren: e->evalFn = &I::evParen; break;
    case EK::Missing: e->evalFn = &I::evMissing; break;
    case EK::Unary: e->evalFn = &I::evUnary; break;
    case EK::Binary: e->evalFn = I::binaryHandler(e); break;
    }
    return e->evalFn(in, e, f);
}

Value Interpreter::evLiteral(Interpreter &, Expr *e, Frame &)
{
    return e->value;
}

Value Interpreter::evIdent(Interpreter &in, Expr *e, Frame &f)
{
    // Res may change while the text runs (late-bound implicit locals): decided each time.
    if (e->res == Res::Local)
        return f.locals[e->slot].deref();
    return in.evalIdent(e, f);
}

Value Interpreter::evCall(Interpreter &in, Expr *e, Frame &f)
{
    return in.evalCall(e, f, CallKind::Get);
}

// A call of a module procedure: straight to its frame while the name still is one.
Value Interpreter::evCallProc(Interpreter &in, Expr *e, Frame &f)
{
    // The callee stays a module name until rebound(); the procedure may be redefined, so the
    // node remembers the one whose arguments it checked.
    const Global &g = *static_cast<const Global *>(e->a->global);
    if (g.kind == GKind::Proc) [[likely]] {
        if (e->cacheKey == g.proc || in.directArgs(e, g.proc)) {
            e->cacheKey = g.proc;
            return in.callDirect(g.proc, e->args, f);
        }
    }
    return in.evalCall(e, f, CallKind::Get);
}

// A library function with a few arguments: they are evaluated into an array on the stack.
Value Interpreter::evCallBuiltin(Interpreter &in, Expr *e, Frame &f)
{
    struct Built
    {
        alignas(Value) unsigned char raw[kDirectBuiltinArgs * sizeof(Value)];
        size_t n = 0;
        Value *v() { return reinterpret_cast<Value *>(raw); }
        ~Built()
        {
            for (size_t i = 0; i < n; ++i)
                v()[i].~Value();
        }
    } a;
    const size_t n = e->args.size();
    Expr *const *src = e->args.data();
    for (; a.n < n; ++a.n) {
        Expr *x = src[a.n];
        if (x->kind == EK::Missing)
            new (a.v() + a.n) Value(Value::missing());
        else
            new (a.v() + a.n) Value(in.eval(x, f));
    }
    return in.callBuiltin(e->a, std::span<Value>(a.v(), n));
}

Value Interpreter::evMember(Interpreter &in, Expr *e, Frame &f)
{
    return in.evalMember(e, f, CallKind::Get, std::span<Value>());
}

Value Interpreter::evWith(Interpreter &, Expr *e, Frame &f)
{
    if (e->slot < 0)
        raise(err::InvalidReference); // .member outside any With
    return f.locals[e->slot].deref();
}

Value Interpreter::evMe(Interpreter &in, Expr *, Frame &f)
{
    return in.evalMe(f);
}

Value Interpreter::evNew(Interpreter &in, Expr *e, Frame &)
{
    return in.newObject(e);
}

Value Interpreter::evParen(Interpreter &in, Expr *e, Frame &f)
{
    return in.eval(e->a, f);
}

Value Interpreter::evMissing(Interpreter &, Expr *, Frame &)
{
    return Value::missing();
}

Value Interpreter::evUnary(Interpreter &in, Expr *e, Frame &f)
{
    return in.evalUnary(e, f);
}

Value Interpreter::evBinary(Interpreter &in, Expr *e, Frame &f)
{
    return in.evalBinary(e, f);
}

// An operator on two Integer/Long locals or literals, its shape fixed when chosen; any other
// types take the general path.
template<Op op, bool aLit, bool bLit>
Value Interpreter::evIntBinary(Interpreter &in, Expr *e, Frame &f)
{
    int64_t x, y;
    bool small;
    if (intOperands<aLit, bLit>(e, f, x, y, small)) [[likely]] {
        if constexpr (op == Op::Add)
            return intResult(x + y, small);
        else if constexpr (op == Op::Sub)
            return intResult(x - y, small);
        else if constexpr (op == Op::Mul)
            return intResult(x * y, small);
        else if constexpr (op == Op::Mod) {
            if (y != 0)
                return intResult(intMod(x, y), small);
        } else
            return Value(intCmp<op>(x, y));
    }
    return in.evalBinarySlow(e, f);
}

// An arithmetic or comparison operator on any operands: Integer/Long inline, the rest
// through the general rules.
template<Op op>
Value Interpreter::evBinaryOp(Interpreter &in, Expr *e, Frame &f)
{
    Value ta, tb;
    const Value *pa, *pb;
    in.binaryOperands(e, f, ta, tb, pa, pb);
    if constexpr (op == Op::Concat) {
        if (pa->type() == Type::String && pb->type() == Type::String) {
            if (pa->rawString().size() + pb->rawString().size() > kMaxStringLength)
                raise(err::OutOfMemory);
            return ops::concatStrings(*pa, *pb);
        }
    } else if (isInt(pa->type()) && isInt(pb->type())) {
        const int64_t x = intOf(*pa), y = intOf(*pb);
        const bool small = pa->type() == Type::Integer && pb->type() == Type::Integer;
        if constexpr (op == Op::Mod) {
            if (y != 0)
                return intResult(intMod(x, y), small);
        } else if constexpr (op == Op::IntDiv) {
            if (y != 0 && !(x == INT32_MIN && y == -1))
                return intResult(intQuot(x, y), small);
        } else if constexpr (op == Op::Add)
            return intResult(x + y, small);
        else if constexpr (op == Op::Sub)
            return intResult(x - y, small);
        else if constexpr (op == Op::Mul)
            return intResult(x * y, small);
        else
            return Value(intCmp<op>(x, y));
    }
    return in.applyBinary(e, *pa, *pb);
}

template<Op op>
static EvalFn intBinaryFor(bool aLit, bool bLit)
{
    using I = Interpreter;
    if (aLit)
        return &I::evIntBinary<op, true, false>;
    return bLit ? &I::evIntBinary<op, false, true> : &I::evIntBinary<op, false, false>;
}

EvalFn Interpreter::binaryHandler(Expr *e)
{
    if (!localOrIntLiteral(e->a) || !localOrIntLiteral(e->b)
        || (e->a->kind == EK::Literal && e->b->kind == EK::Literal)) {
        if (e->depth > 64) // deep trees check the native stack
            return &evBinary;
        operandShape(e);
        switch (e->op) {
        case Op::Add: return &evBinaryOp<Op::Add>;
        case Op::Sub: return &evBinaryOp<Op::Sub>;
        case Op::Mul: return &evBinaryOp<Op::Mul>;
        case Op::Mod: return &evBinaryOp<Op::Mod>;
        case Op::IntDiv: return &evBinaryOp<Op::IntDiv>;
        case Op::Concat: return &evBinaryOp<Op::Concat>;
        case Op::Eq: return &evBinaryOp<Op::Eq>;
        case Op::Ne: return &evBinaryOp<Op::Ne>;
        case Op::Lt: return &evBinaryOp<Op::Lt>;
        case Op::Gt: return &evBinaryOp<Op::Gt>;
        case Op::Le: return &evBinaryOp<Op::Le>;
        case Op::Ge: return &evBinaryOp<Op::Ge>;
        default: return &evBinary;
        }
    }
    const bool aLit = e->a->kind == EK::Literal, bLit = e->b->kind == EK::Literal;
    noteOperandSlots(e);
    switch (e->op) {
    case Op::Add: return intBinaryFor<Op::Add>(aLit, bLit);
    case Op::Sub: return intBinaryFor<Op::Sub>(aLit, bLit);
    case Op::Mul: return intBinaryFor<Op::Mul>(aLit, bLit);
    case Op::Mod: return intBinaryFor<Op::Mod>(aLit, bLit);
    case Op::Eq: return intBinaryFor<Op::Eq>(aLit, bLit);
    case Op::Ne: return intBinaryFor<Op::Ne>(aLit, bLit);
    case Op::Lt: return intBinaryFor<Op::Lt>(aLit, bLit);
    case Op::Gt: return intBinaryFor<Op::Gt>(aLit, bLit);
    case Op::Le: return intBinaryFor<Op::Le>(aLit, bLit);
    case Op::Ge: return intBinaryFor<Op::Ge>(aLit, bLit);
    default: return &evBinary;
    }
}

Value Interpreter::evalMe(Frame &f)
{
    if (!f.me)
        raise(err::ObjectRequired);
    return Value(Ptr<Object>(f.me));
}

// Out of eval(), which stays a small dispatcher.
Value Interpreter::evalUnary(Expr *e, Frame &f)
{
    if (e->depth > 64 && stackSpaceLeft() < kStackReserve)
        raise(err::OutOfStackSpace);
    Value v = eval(e->a, f);
    switch (e->op) {
    case Op::Neg:
        if (v.type() == Type::Long && v.rawLong() != INT32_MIN)
            return Value::longValue(-v.rawLong());
        if (v.type() == Type::Double)
            return Value::real(-v.rawDouble());
        return ops::neg(v);
    case Op::Not:
        if (v.type() == Type::Boolean)
            return Value(!v.rawBool());
        return ops::notOp(v);
    case Op::Pos:
        if (v.type() == Type::Object)
            return v.defaultValue();
        return v;
    default: return v;
    }
}

// The value of a plain variable or literal without copying it; anything else lands in tmp.
const Value &Interpreter::operand(Expr *e, Frame &f, Value &tmp)
{
    switch (e->kind) {
    case EK::Literal: return e->value;
    case EK::Ident:
        switch (e->res) {
        case Res::Local: return f.locals[e->slot].deref();
        case Res::Const: return e->value;
        case Res::Global: {
            Global &g = globalOf(e);
            if (g.kind == GKind::Var)
                return g.value;
            break;
        }
        default: break;
        }
        break;
    default: break;
    }
    tmp = eval(e, f);
    return tmp;
}

// x op y for a comparison operator; false for any other operator.
[[gnu::always_inline]] static inline bool intCompare(Op op, int64_t x, int64_t y, bool &out)
{
    switch (op) {
    case Op::Eq: out = x == y; return true;
    case Op::Ne: out = x != y; return true;
    case Op::Lt: out = x < y; return true;
    case Op::Gt: out = x > y; return true;
    case Op::Le: out = x <= y; return true;
    case Op::Ge: out = x >= y; return true;
    default: return false;
    }
}

// Both operands of a binary operator, each read in place where it can be, else evaluated
// into ta/tb; the left one is evaluated first.
VBS_INLINE void Interpreter::binaryOperands(Expr *e, Frame &f, Value &ta, Value &tb,
                                            const Value *&pa, const Value *&pb)
{
    pb = e->operandShape == 2 ? nullptr : direct(e->b, f);
    if (pb) {
        pa = direct(e->a, f);
        if (!pa) {
            ta = eval(e->a, f);
            pa = &ta;
            if (!(pb = direct(e->b, f))) // an element may have moved
                pb = &operand(e->b, f, tb);
        }
    } else {
        ta = eval(e->a, f);
        pa = &ta;
        pb = &operand(e->b, f, tb);
    }
}

bool Interpreter::condGeneric(Interpreter &in, Expr *e, Frame &f)
{
    // Integer/Long variables and literals compared: no temporaries.
    if (e->kind == EK::Binary && operandShape(e) == 3) {
        const Expr *a = e->a, *b = e->b;
        // A local's binding may change (late-bound implicit locals): checked each time.
        if ((a->kind == EK::Literal || a->res == Res::Local)
            && (b->kind == EK::Literal || b->res == Res::Local)) {
            const Value &va = a->kind == EK::Literal ? a->value : f.locals[a->slot].deref();
            const Value &vb = b->kind == EK::Literal ? b->value : f.locals[b->slot].deref();
            if (isInt(va.type()) && isInt(vb.type())) {
                const int64_t x = intOf(va), y = intOf(vb);
                if (bool c; intCompare(e->op, x, y, c))
                    return c;
            }
        }
    } else if (e->kind == EK::Binary) {
        const Value *pb = direct(e->b, f);
        const Value *pa = pb ? direct(e->a, f) : nullptr;
        if (pa && isInt(pa->type()) && isInt(pb->type())) {
            const int64_t x = intOf(*pa), y = intOf(*pb);
            if (bool c; intCompare(e->op, x, y, c))
                return c;
        }
    }
    return in.conditionSlow(e, f);
}

// A comparison of two Integer/Long locals or literals, its shape fixed when chosen.
template<Op op, bool aLit, bool bLit>
bool Interpreter::condIntCompare(Interpreter &in, Expr *e, Frame &f)
{
    int64_t x, y;
    bool small;
    if (intOperands<aLit, bLit>(e, f, x, y, small)) [[likely]]
        return intCmp<op>(x, y);
    return in.conditionSlow(e, f);
}

template<Op op>
static CondFn intCompareFor(bool aLit, bool bLit)
{
    using I = Interpreter;
    if (aLit)
        return &I::condIntCompare<op, true, false>;
    return bLit ? &I::condIntCompare<op, false, true> : &I::condIntCompare<op, false, false>;
}

// An element a(i) compared with an Integer/Long local or literal: both read in place.
template<Op op, bool bLit>
bool Interpreter::condElemCompare(Interpreter &in, Expr *e, Frame &f)
{
    const Value *pa = direct(e->a, f);
    const Value &vb = bLit ? e->b->value : f.locals[e->bSlot].deref();
    if (pa && isInt(pa->type()) && isInt(vb.type())) [[likely]] {
        const int64_t x = intOf(*pa), y = intOf(vb);
        return intCmp<op>(x, y);
    }
    return in.conditionSlow(e, f);
}

template<Op op>
static CondFn elemCompareFor(bool bLit)
{
    using I = Interpreter;
    return bLit ? &I::condElemCompare<op, true> : &I::condElemCompare<op, false>;
}

bool condFirst(Interpreter &in, Expr *e, Frame &f)
{
    using I = Interpreter;
    e->condFn = &I::condGeneric;
    if (e->kind == EK::Binary && e->op >= Op::Eq && e->op <= Op::Ge && e->a->kind == EK::Call
        && e->a->args.size() == 1 && e->a->a->kind == EK::Ident && mayBeDirect(e->a)
        && localOrIntLiteral(e->b)) {
        const bool bLit = e->b->kind == EK::Literal;
        noteOperandSlots(e);
        switch (e->op) {
        case Op::Eq: e->condFn = elemCompareFor<Op::Eq>(bLit); break;
        case Op::Ne: e->condFn = elemCompareFor<Op::Ne>(bLit); break;
        case Op::Lt: e->condFn = elemCompareFor<Op::Lt>(bLit); break;
        case Op::Gt: e->condFn = elemCompareFor<Op::Gt>(bLit); break;
        case Op::Le: e->condFn = elemCompareFor<Op::Le>(bLit); break;
        default: e->condFn = elemCompareFor<Op::Ge>(bLit); break;
        }
        return e->condFn(in, e, f);
    }
    if (e->kind == EK::Binary && e->op >= Op::Eq && e->op <= Op::Ge && localOrIntLiteral(e->a)
        && localOrIntLiteral(e->b) && !(e->a->kind == EK::Literal && e->b->kind == EK::Literal)) {
        const bool aLit = e->a->kind == EK::Literal, bLit = e->b->kind == EK::Literal;
        noteOperandSlots(e);
        switch (e->op) {
        case Op::Eq: e->condFn = intCompareFor<Op::Eq>(aLit, bLit); break;
        case Op::Ne: e->condFn = intCompareFor<Op::Ne>(aLit, bLit); break;
        case Op::Lt: e->condFn = intCompareFor<Op::Lt>(aLit, bLit); break;
        case Op::Gt: e->condFn = intCompareFor<Op::Gt>(aLit, bLit); break;
        case Op::Le: e->condFn = intCompareFor<Op::Le>(aLit, bLit); break;
        default: e->condFn = intCompareFor<Op::Ge>(aLit, bLit); break;
        }
    }
    return e->condFn(in, e, f);
}

bool Interpreter::conditionSlow(Expr *e, Frame &f)
{
    if (e->kind == EK::Binary && e->op >= Op::Eq && e->op <= Op::Ge) {
        Value ta_, tb_;
        const Value *pa, *pb;
        binaryOperands(e, f, ta_, tb_, pa, pb);
        const Value &a = *pa;
        const Value &b = *pb;
        Type ta = a.type(), tb = b.type();
        if ((ta == Type::Integer || ta == Type::Long)
            && (tb == Type::Integer || tb == Type::Long)) {
            int64_t x = ta == Type::Integer ? a.rawInteger() : a.rawLong();
            int64_t y = tb == Type::Integer ? b.rawInteger() : b.rawLong();
            if (bool c; intCompare(e->op, x, y, c))
                return c;
        }
        return compareTruth(
            static_cast<ops::Cmp>(static_cast<int>(e->op) - static_cast<int>(Op::Eq)), a, e->a, b,
            e->b);
    }
    Value v = eval(e, f);
    if (v.type() == Type::Boolean)
        return v.rawBool();
    return ops::truth(v);
}

VBS_INLINE Value Interpreter::evalBinary(Expr *e, Frame &f)
{
    if (computedOperands(e))
        return evalBinarySlow(e, f);
    // Integer/Long variables and literals: no temporaries, no depth check (no recursion).
    const Value *pb = direct(e->b, f);
    const Value *pa = pb ? direct(e->a, f) : nullptr;
    if (pa && isInt(pa->type()) && isInt(pb->type())) {
        const int64_t x = intOf(*pa), y = intOf(*pb);
        const bool small = pa->type() == Type::Integer && pb->type() == Type::Integer;
        switch (e->op) {
        case Op::Add: return intResult(x + y, small);
        case Op::Sub: return intResult(x - y, small);
        case Op::Mul: return intResult(x * y, small);
        case Op::Eq: return Value(x == y);
        case Op::Ne: return Value(x != y);
        case Op::Lt: return Value(x < y);
        case Op::Gt: return Value(x > y);
        case Op::Le: return Value(x <= y);
        case Op::Ge: return Value(x >= y);
        case Op::Mod:
            if (y != 0)
                return intResult(intMod(x, y), small);
            break;
        default: break;
        }
    }
    return evalBinarySlow(e, f);
}

Value Interpreter::evalBinarySlow(Expr *e, Frame &f)
{
    if (e->depth > 64 && stackSpaceLeft() < kStackReserve)
        raise(err::OutOfStackSpace);
    Value ta_, tb_;
    const Value *pa, *pb;
    binaryOperands(e, f, ta_, tb_, pa, pb);
    return applyBinary(e, *pa, *pb);
}

Value Interpreter::applyBinary(Expr *e, const Value &a, const Value &b)
{
    Type ta = a.type(), tb = b.type();
    bool ints
        = (ta == Type::Integer || ta == Type::Long) && (tb == Type::Integer || tb == Type::Long);
    if (ints) {
        int64_t x = ta == Type::Integer ? a.rawInteger() : a.rawLong();
        int64_t y = tb == Type::Integer ? b.rawInteger() : b.rawLong();
        bool small = ta == Type::Integer && tb == Type::Integer;
#define result(expr) intResult(expr, small)
        switch (e->op) {
        case Op::Add: return result(x + y);
        case Op::Sub: return result(x - y);
        case Op::Mul: return result(x * y);
        case Op::Eq: return Value(x == y);
        case Op::Ne: return Value(x != y);
        case Op::Lt: return Value(x < y);
        case Op::Gt: return Value(x > y);
        case Op::Le: return Value(x <= y);
        case Op::Ge: return Value(x >= y);
        case Op::Mod:
            if (y != 0)
                return result(intMod(x, y));
            break;
        case Op::IntDiv:
            if (y != 0 && !(x == INT32_MIN && y == -1))
                return result(intQuot(x, y));
            break;
        case Op::And: return result(x & y);
        case Op::Or: return result(x | y);
        default: break;
        }
#undef result
    } else if (ta == Type::Double && tb == Type::Double) {
        double x = a.rawDouble(), y = b.rawDouble();
        switch (e->op) {
        case Op::Add: return finite(x + y);
        case Op::Sub: return finite(x - y);
        case Op::Mul: return finite(x * y);
        case Op::Eq: return Value(x == y);
        case Op::Ne: return Value(x != y);
        case Op::Lt: return Value(x < y);
        case Op::Gt: return Value(x > y);
        case Op::Le: return Value(x <= y);
        case Op::Ge: return Value(x >= y);
        default: break;
        }
    } else if (ta == Type::String && tb == Type::String) {
        switch (e->op) {
        case Op::Concat: {
            if (a.rawString().size() + b.rawString().size() > kMaxStringLength)
                raise(err::OutOfMemory);
            return ops::concatStrings(a, b);
        }
        case Op::Eq: return Value(a.rawString() == b.rawString());
        case Op::Ne: return Value(a.rawString() != b.rawString());
        default: break;
        }
    } else if (ta == Type::Boolean && tb == Type::Boolean) {
        switch (e->op) {
        case Op::And: return Value(a.rawBool() && b.rawBool());
        case Op::Or: return Value(a.rawBool() || b.rawBool());
        default: break;
        }
    }
    switch (e->op) {
    case Op::Add: return ops::add(a, b);
    case Op::Sub: return ops::sub(a, b);
    case Op::Mul: return ops::mul(a, b);
    case Op::Div: return ops::div(a, b);
    case Op::IntDiv: return ops::intDiv(a, b);
    case Op::Mod: return ops::mod(a, b);
    case Op::Pow: return ops::pow(a, b);
    case Op::Concat: {
        Value r = ops::concat(a, b);
        if (r.type() == Type::String && r.rawString().size() > kMaxStringLength)
            raise(err::OutOfMemory);
        return r;
    }
    case Op::Eq: return compareOp(ops::Cmp::Eq, a, e->a, b, e->b);
    case Op::Ne: return compareOp(ops::Cmp::Ne, a, e->a, b, e->b);
    case Op::Lt: return compareOp(ops::Cmp::Lt, a, e->a, b, e->b);
    case Op::Gt: return compareOp(ops::Cmp::Gt, a, e->a, b, e->b);
    case Op::Le: return compareOp(ops::Cmp::Le, a, e->a, b, e->b);
    case Op::Ge: return compareOp(ops::Cmp::Ge, a, e->a, b, e->b);
    case Op::Is: return Value(ops::is(a, b));
    case Op::And: return ops::andOp(a, b);
    case Op::Or: return ops::orOp(a, b);
    case Op::Xor: return ops::xorOp(a, b);
    case Op::Eqv: return ops::eqvOp(a, b);
    case Op::Imp: return ops::impOp(a, b);
    default: return Value();
    }
}

Value Interpreter::evalIdent(Expr *e, Frame &f)
{
    switch (e->res) {
    case Res::Local: return f.locals[e->slot].deref();
    case Res::Const: return e->value;
    case Res::Field: return f.me->fields[static_cast<size_t>(e->slot)];
    case Res::Global: {
        Global &g = globalOf(e);
        switch (g.kind) {
        case GKind::Var:
        case GKind::Const:
        case GKind::Object: return g.value;
        case GKind::Undeclared:
            if (e->explicitCheck)
                raiseNamed(err::VariableUndefined, e->spelling);
            return Value();
        case GKind::Proc: return callProc(g.proc, nullptr, {});
        case GKind::Class: raiseNamed(err::TypeMismatch, e->spelling);
        }
        return Value();
    }
    case Res::MeMember: return invokeScript(f.me, e->slot, CallKind::Get, {}, true);
    case Res::Builtin: {
        if (e->builtin->minArgs > 0)
            raiseNamed(err::WrongArgCount, e->spelling);
        return e->builtin->fn(*this, {});
    }
    case Res::Err: return Value(Ptr<Object>(err_.get()));
    case Res::Eval:
    case Res::Execute:
    case Res::ExecuteGlobal:
    case Res::GetRef: raiseNamed(err::WrongArgCount, e->spelling);
    case Res::Unresolved: break;
    }
    raiseNamed(err::VariableUndefined, e->spelling);
}

Value Interpreter::applyArgs(const Value &target, std::span<Value> args, CallKind kind, Expr *where)
{
    const Value &t = target.deref();
    if (t.type() == Type::Array) {
        // `target` is a variable, a field of an object kept alive, or a copy: it outlives
        // script code the subscripts run, but may hold something else afterwards.
        if (numericSubscripts(args))
            return applyArgs(target, args, kind, where);
        const ArrayData *a = t.rawArray();
        return a->elems[static_cast<size_t>(elementIndex(*a, args))];
    }
    if (t.type() == Type::Object) {
        if (!t.rawObject())
            raise(err::ObjectVariableNotSet);
        // A default member without parameters passes the arguments on to the object it
        // returns, which may be itself: that chain runs in no frame of its own.
        if (stackSpaceLeft() < kStackReserve)
            raise(err::OutOfStackSpace);
        Ptr<Object> keep(t.rawObject());
        return keep->invoke(kDefaultMember, kind, args);
    }
    if (args.empty() && kind == CallKind::Call)
        return t;
    if (where)
        raiseNamed(err::TypeMismatch, where->spelling);
    raise(err::TypeMismatch);
}

Value Interpreter::evalCall(Expr *e, Frame &f, CallKind kind)
{
    Expr *callee = e->a;
    if (callee->kind == EK::Ident) {
        // a(i) on an array variable: no argument list. An object's default member takes its
        // arguments by reference below.
        if (e->args.size() == 1 && e->args[0]->kind != EK::Missing
            && (callee->res == Res::Local
                || (callee->res == Res::Global && globalOf(callee).kind == GKind::Var))
            && (callee->res == Res::Local ? f.locals[callee->slot].deref() : globalOf(callee).value)
                    .type()
                != Type::Object) {
            Expr *x = e->args[0];
            Value tmp;
            const Value *sub = direct(x, f);
            if (!sub) {
                tmp = eval(x, f);
                sub = &tmp;
            }
            bool local = callee->res == Res::Local;
            Value *slot = local ? &f.locals[callee->slot].deref() : &globalOf(callee).value;
            if (Value *el = element1(slot, *sub))
                return *el;
            Args args;
            args.resize(1);
            args.p[0] = *sub;
            if (local && !slot->isArray() && slot->type() != Type::Object)
                raiseNamed(err::TypeMismatch, callee->spelling);
            // An array is indexed as the variable holds it once the subscript is a number.
            if (slot->isArray())
                return applyArgs(*slot, args.span(), kind, callee);
            Value t = *slot;
            return applyArgs(t, args.span(), kind, callee);
        }
        switch (callee->res) {
        case Res::Builtin: {
            Args args;
            evalArgs(e->args, f, args, false);
            Value r = callBuiltin(callee, args.span());
            if (kind == CallKind::Call && callee->builtin->conversion)
                raiseNamed(err::UnsupportedAutomationType, callee->spelling);
            return r;
        }
        case Res::Global: {
            Global &g = globalOf(callee);
            if (g.kind == GKind::Proc) {
                if (directArgs(e, g.proc))
                    return callDirect(g.proc, e->args, f);
                Args args;
                evalArgs(e->args, f, args, true);
                return callProc(g.proc, nullptr, args.span(), true);
            }
            Args args;
            evalArgs(e->args, f, args, g.value.type() == Type::Object);
            // The name is looked up once its arguments are evaluated.
            if (g.kind == GKind::Undeclared) {
                if (callee->explicitCheck)
                    raiseNamed(err::VariableUndefined, callee->spelling);
                raiseNamed(err::TypeMismatch, callee->spelling);
            }
            if (g.kind == GKind::Class)
                raiseNamed(err::TypeMismatch, callee->spelling);
            return applyArgs(g.value, args.span(), kind, callee);
        }
        case Res::Local:
        case Res::Field: {
            // An object's default member (a GetRef reference, say) takes variables by reference.
            const Value *held = varSlot(callee, f, false);
            Args args;
            evalArgs(e->args, f, args, held && held->type() == Type::Object);
            Value *slot = varSlot(callee, f, false);
            if (!slot->isArray() && slot->type() != Type::Object
                && !(args.n == 0 && kind == CallKind::Call))
                raiseNamed(err::TypeMismatch, callee->spelling);
            if (slot->isArray())
                return applyArgs(*slot, args.span(), kind, callee);
            Value t = *slot;
            return applyArgs(t, args.span(), kind, callee);
        }
        case Res::MeMember: {
            Args args;
            evalArgs(e->args, f, args, true);
            return invokeScript(f.me, callee->slot, kind, args.span(), true);
        }
        case Res::Const: {
            if (e->args.empty() && kind == CallKind::Call)
                return Value();
            raiseNamed(err::TypeMismatch, callee->spelling);
        }
        case Res::Err: {
            Args args;
            evalArgs(e->args, f, args, false);
            if (args.n == 0)
                return Value(Ptr<Object>(err_.get()));
            return applyArgs(Value(Ptr<Object>(err_.get())), args.span(), kind, callee);
        }
        case Res::Eval:
        case Res::Execute:
        case Res::ExecuteGlobal:
        case Res::GetRef: {
            Args args;
            evalArgs(e->args, f, args, false);
            return evalSpecial(callee, f, args.span());
        }
        case Res::Unresolved: raiseNamed(err::TypeMismatch, callee->spelling);
        }
    }
    if (callee->kind == EK::Member) {
        Args args;
        evalArgs(e->args, f, args, true);
        return evalMember(callee, f, kind, args.span());
    }
    Value t = eval(callee, f);
    Args args;
    evalArgs(e->args, f, args, false);
    return applyArgs(t, args.span(), kind, nullptr);
}

Value Interpreter::callBuiltin(Expr *callee, std::span<Value> args)
{
    const Builtin *b = callee->builtin;
    if (static_cast<int>(args.size()) < b->minArgs || static_cast<int>(args.size()) > b->maxArgs)
        raiseNamed(err::WrongArgCount, callee->spelling);
    try {
        return b->fn(*this, args);
    } catch (ScriptError &e) {
        // The host's message names the function that failed; Err.Description stays bare.
        if (e.kind == ScriptError::Kind::Runtime && e.name.isEmpty()
            && e.description == errorDescription(e.number)) {
            e.name = callee->spelling;
            e.description += u": '"_s + e.name + u'\'';
        }
        throw;
    }
}

Object *Interpreter::objectOf(Expr *m, Frame &f, Value &holder)
{
    Expr *base = m->a;
    holder = eval(base, f);
    if (holder.type() != Type::Object) {
        if (base->kind == EK::Ident)
            raiseNamed(err::ObjectRequired, base->spelling);
        raise(err::ObjectRequired);
    }
    if (!holder.rawObject()) {
        // A member of Nothing: the object the member needs is missing (424).
        if (base->kind == EK::Ident)
            raiseNamed(err::ObjectRequired, base->spelling);
        raise(err::ObjectRequired);
    }
    return holder.rawObject();
}

namespace {
// The member as the script spells it, with its object when that is a plain name: 'obj.Foo'.
QString memberText(Expr *m)
{
    QString prefix;
    for (Expr *b = m->a; b; b = b->kind == EK::Member ? b->a : nullptr) {
        if (b->kind == EK::Ident) {
            prefix = b->spelling + u'.' + prefix;
            break;
        }
        if (b->kind != EK::Member)
            return m->spelling;
        prefix = b->spelling + u'.' + prefix;
    }
    return prefix + m->spelling;
}
} // namespace

int Interpreter::memberIdOf(Object *o, Expr *m, Frame &f)
{
    if (ScriptObject *so = asScript(o)) {
        if (m->cacheKey != so->cls) {
            auto it = so->cls->memberIndex.constFind(m->name);
            if (it == so->cls->memberIndex.constEnd())
                raiseNamed(err::NoSuchMember, memberText(m));
            m->cacheKey = so->cls;
            m->cacheId = *it + 1;
        }
        if (!so->cls->members[static_cast<size_t>(m->cacheId - 1)].isPublic
            && !(f.proc && f.proc->cls == so->cls))
            raiseNamed(err::NoSuchMember, memberText(m));
        return m->cacheId;
    }
    // A script class's ids are cached above; these by the object's own key.
    const void *key = o->memberIdsKey();
    if (key && m->cacheKey == key)
        return m->cacheId;
    int id = o->memberId(m->name);
    if (id == kNoMember)
        raiseNamed(err::NoSuchMember, memberText(m));
    if (key) {
        m->cacheKey = key;
        m->cacheId = id;
    }
    return id;
}

// The member of a script object this node resolved last time, when it may be used from here.
const ClassMember *Interpreter::cachedMember(ScriptObject *so, const Expr *m, const Frame &f)
{
    if (m->cacheKey != so->cls)
        return nullptr;
    const ClassMember &mem = so->cls->members[static_cast<size_t>(m->cacheId - 1)];
    if (!mem.isPublic && !(f.proc && f.proc->cls == so->cls))
        return nullptr;
    return &mem;
}

Value Interpreter::evalMember(Expr *m, Frame &f, CallKind kind, std::span<Value> args)
{
    Value holder;
    Object *o = objectOf(m, f, holder);
    if (o->isScriptObject() && (kind == CallKind::Get || kind == CallKind::Call)) {
        // The common calls of a known member straight to its procedure.
        auto *so = static_cast<ScriptObject *>(o);
        if (const ClassMember *mem = cachedMember(so, m, f)) {
            if (mem->field >= 0 && args.empty())
                return so->fields[static_cast<size_t>(mem->field)];
            Proc *p = mem->get ? mem->get : mem->method;
            if (mem->field < 0 && p && p->params.size() == args.size())
                return callProc(p, so, args);
        }
    }
    int id = memberIdOf(o, m, f);
    if (ScriptObject *so = asScript(o))
        return invokeScript(so, id, kind, args, f.proc && f.proc->cls == so->cls);
    if (args.empty() || (kind != CallKind::Get && kind != CallKind::Call))
        return o->invoke(id, kind, args);
    try {
        return o->invoke(id, kind, args);
    } catch (const ScriptError &e) {
        if (e.number != err::WrongArgCount)
            throw;
    }
    // A property without parameters: the arguments go to the default member of its value.
    Value r = o->invoke(id, CallKind::Get, {});
    return applyArgs(r, args, kind, m);
}

Value Interpreter::newObject(Expr *e)
{
    Global &g = globalOf(e);
    if (g.kind == GKind::Class) {
        ClassDef *cls = g.cls;
        cls->interp = this;
        Ptr<ScriptObject> o(new ScriptObject(cls, cls->unit->shared_from_this()));
        o->owner = this;
        o->nextLive = live_;
        if (live_)
            live_->prevLive = o.get();
        live_ = o.get();
        for (auto &[slot, bounds] : cls->arrayInits)
            o->fields[static_cast<size_t>(slot)] = newArray(bounds);
        for (int slot : cls->dynArrayInits)
            o->fields[static_cast<size_t>(slot)] = Value::array(Ptr<ArrayData>(new ArrayData));
        if (cls->init)
            callProc(cls->init, o.get(), {});
        return Value(Ptr<Object>(o));
    }
    Ptr<Object> b = newBuiltinClass(e->name);
    if (!b)
        raiseNamed(506, e->spelling);
    return Value(b);
}

Value Interpreter::evalSpecial(Expr *callee, Frame &f, std::span<Value> args)
{
    if (args.size() != 1 || args[0].isMissing())
        raiseNamed(err::WrongArgCount, callee->spelling);
    const Value &a = args[0].deref();
    if (callee->res != Res::GetRef) {
        // Only text is code: Eval(5) is a type mismatch, not the text "5".
        const Value code = a.type() == Type::Object ? a.defaultValue() : a;
        if (code.type() != Type::String)
            raise(err::TypeMismatch);
        const bool global = callee->res == Res::ExecuteGlobal;
        Value r = executeText(code.rawString(), f, global, callee->res == Res::Eval);
        return callee->res == Res::Eval ? r : Value();
    }
    const int i = globals_.find(a.toString().toLower());
    if (i < 0 || globals_.table[static_cast<size_t>(i)].kind != GKind::Proc)
        raise(err::IllegalCall);
    Proc *p = globals_.table[static_cast<size_t>(i)].proc;
    return Value(Ptr<Object>(new ProcRef(p, this, p->unit->shared_from_this())));
}

// A text run in a procedure's scope sees that call's locals and dynamic locals as its own.
void Interpreter::aliasScope(Frame &inner, Frame &outer)
{
    const Proc *p = inner.proc;
    for (int i = 0; i < p->outerLocals; ++i)
        inner.locals[i] = Value::ref(&outer.locals[i].deref());
    inner.dyn = outer.dyn;
    for (const auto &[slot, k] : p->dynSlots)
        inner.locals[slot] = Value::ref(&outer.dyn->values[static_cast<size_t>(k)]);
}

Value Interpreter::executeText(const QString &text, Frame &f, bool global, bool expression)
{
    CompileScope scope;
    const bool inProc = f.proc && (f.proc->kind != ProcKind::Main || f.dyn);
    if (!global && inProc) {
        if (!f.dyn) {
            f.ownDyn = std::make_unique<DynLocals>();
            f.dyn = f.ownDyn.get();
        }
        scope.outer = f.proc;
        scope.dyn = f.dyn;
    }
    std::shared_ptr<Unit> u = expression ? parseExpression(text) : parseProgram(text);
    if (expression)
        compileExpression(*u, globals_, scope);
    else
        compileProgram(*u, globals_, scope);
    if (!expression) {
        if (scope.outer)
            declareInScope(*u->main, *f.dyn);
        retain(u);
    }
    rebound();
    if (!expression)
        return runUnit(u, scope.outer ? &f : nullptr);
    StackFrame sf(stack_, static_cast<size_t>(u->main->numLocals));
    Frame ef {sf.p, u->main, scope.outer ? f.me : nullptr, u.get(), false};
    if (scope.outer)
        aliasScope(ef, f);
    return eval(u->expression, ef);
}

// The names a text run in a procedure's scope declared, or made by assigning to them, that the
// procedure did not have yet: they stay for the rest of the call.
void Interpreter::declareInScope(Proc &main, DynLocals &dyn)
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

} // namespace vbs
