// The dispatch loop: one handler per instruction of opcodes.def, each a few lines over a
// kernel (kernels.h) or a helper of the machine. Calls of script procedures push a frame and
// go on here; a run ends when its boundary frame returns.
//
// A jump through the label table does not run destructors: no handler may hold an object
// with one (a Value, a Ptr) in scope where it dispatches. Such work sits in an inner block.
#include "machine.h"

#include "kernels.h"
#include "objects/objects.h"
#include "scriptclass.h"

#include <new>

// The handlers are reached through a table of label addresses (computed goto): each one jumps
// to the next straight away, which predicts far better than one switch.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpedantic"
#endif

namespace vbs {

using namespace insx;

namespace {

Value scratch;

// A register's or a module variable's value for the fast paths (anything else: Empty).
VBS_INLINE Value &quickVar(uint8_t x, uint32_t index, Value *R, const Code *code)
{
    if ((x & kVarKind) == kVarReg)
        return R[index].deref();
    if ((x & kVarKind) == kVarGlobal) {
        Global &g = *code->globals[index];
        if (g.kind == GKind::Var)
            return g.value;
    }
    scratch.clear();
    return scratch;
}

// A module variable as an operand (see insx::kGB): a variable's own value, anything else
// through the general rules (a procedure is called; its value waits in a scratch slot).
VBS_INLINE const Value &moduleOperand(Machine &m, const Code *code, uint32_t index, int slot)
{
    Global &g = *code->globals[index];
    if (g.kind == GKind::Var) [[likely]]
        return g.value;
    return m.moduleOperandSlow(g, slot);
}

} // namespace

Value Machine::execute()
{
    static const void *const labels[] = {
#define VBS_OP(name, words, meaning) &&op_##name,
#include "vbscript/opcodes.def"
#undef VBS_OP
    };

    Activation *F; // the frame running (frames_.back())
    const Code *code;
    const Ins *ins0;
    const Ins *pc;
    Value *R;
    const Value *K;
    Value result;
    ScriptError pending;
    int errNo = 0;

#define RELOAD()                                                                                   \
    do {                                                                                           \
        F = &frames_.back();                                                                       \
        code = F->code;                                                                            \
        ins0 = code->ins.data();                                                                   \
        R = F->regs;                                                                               \
        K = code->k.data();                                                                        \
        pc = F->pc;                                                                                \
    } while (0)
#define DISPATCH() goto *labels[static_cast<size_t>(pc->op)]
#define NEXT(n)                                                                                    \
    do {                                                                                           \
        pc += (n);                                                                                 \
        DISPATCH();                                                                                \
    } while (0)
#define JUMP(t)                                                                                    \
    do {                                                                                           \
        pc = ins0 + (t);                                                                           \
        DISPATCH();                                                                                \
    } while (0)
#define EXT() (pc[1].bx())
#define RA (R[pc->a])
#define RB (R[pc->b].deref())
#define RC (R[pc->c].deref())
#define KC (K[pc->c])
#define SAVE() (F->pc = pc)
// After a frame was pushed for a call: go on in it.
#define ENTER()                                                                                    \
    do {                                                                                           \
        RELOAD();                                                                                  \
        tick();                                                                                    \
        DISPATCH();                                                                                \
    } while (0)
#define RAISE(expr)                                                                                \
    do {                                                                                           \
        pending = (expr);                                                                          \
        goto raise_pending;                                                                        \
    } while (0)
// The same for an error given by its number alone.
#define RAISE_N(number)                                                                            \
    do {                                                                                           \
        errNo = (number);                                                                          \
        goto raise_number;                                                                         \
    } while (0)

#define GB ((pc->x & kGB) ? moduleOperand(*this, code, pc->b, 1) : R[pc->b])
#define GC ((pc->x & kGC) ? moduleOperand(*this, code, pc->c, 1) : R[pc->c])
// An operator: registers on the fast path; module variables as operands or as the result
// (see insx::kGB) on the next. A result that cannot be stored in place goes through let().
#define ARITH(name, kfn, cReg, cAny)                                                               \
    op_##name : if (!(pc->x & kGlobals)) [[likely]]                                                \
    {                                                                                              \
        kfn(RA, R[pc->b], cReg);                                                                   \
        NEXT(1);                                                                                   \
    }                                                                                              \
    {                                                                                              \
        const Value &b_ = (pc->x & kGB) ? moduleOperand(*this, code, pc->b, 0) : R[pc->b];         \
        const Value &c_ = cAny;                                                                    \
        if (!(pc->x & kGD)) {                                                                      \
            kfn(RA, b_, c_);                                                                       \
        } else if (Global &g_ = *code->globals[pc->a];                                             \
                   g_.kind == GKind::Var && g_.value.type() != Type::Array) {                      \
            kfn(g_.value, b_, c_);                                                                 \
        } else {                                                                                   \
            Value t_;                                                                              \
            kfn(t_, b_, c_);                                                                       \
            SAVE();                                                                                \
            let(kVarGlobal, pc->a, std::move(t_), spelling(pc));                                   \
        }                                                                                          \
    }                                                                                              \
    NEXT(1);
// A division: as ARITH, with the kernel's reported error (see kernel::div) raised here.
#define DIVIDE(name, kfn, cReg, cAny)                                                              \
    op_##name : if (!(pc->x & kGlobals)) [[likely]]                                                \
    {                                                                                              \
        if (const int e_ = kfn(RA, R[pc->b], cReg)) [[unlikely]]                                   \
            RAISE_N(e_);                                                                           \
        NEXT(1);                                                                                   \
    }                                                                                              \
    {                                                                                              \
        const Value &b_ = (pc->x & kGB) ? moduleOperand(*this, code, pc->b, 0) : R[pc->b];         \
        const Value &c_ = cAny;                                                                    \
        int e_ = 0;                                                                                \
        if (!(pc->x & kGD)) {                                                                      \
            e_ = kfn(RA, b_, c_);                                                                  \
        } else if (Global &g_ = *code->globals[pc->a];                                             \
                   g_.kind == GKind::Var && g_.value.type() != Type::Array) {                      \
            e_ = kfn(g_.value, b_, c_);                                                            \
        } else {                                                                                   \
            Value t_;                                                                              \
            e_ = kfn(t_, b_, c_);                                                                  \
            if (!e_) {                                                                             \
                SAVE();                                                                            \
                let(kVarGlobal, pc->a, std::move(t_), spelling(pc));                               \
            }                                                                                      \
        }                                                                                          \
        if (e_)                                                                                    \
            RAISE_N(e_);                                                                           \
    }                                                                                              \
    NEXT(1);
#define COMPARE(name)                                                                              \
    op_##name : if (!(pc->x & kGlobals)) [[likely]]                                                \
    {                                                                                              \
        kernel::compare(RA, ops::Cmp::name, R[pc->b], R[pc->c], pc->x &kHardA, pc->x &kHardB);     \
        NEXT(1);                                                                                   \
    }                                                                                              \
    kernel::compare(RA, ops::Cmp::name,                                                            \
                    (pc->x & kGB) ? moduleOperand(*this, code, pc->b, 0) : R[pc->b], GC,           \
                    pc->x &kHardA, pc->x &kHardB);                                                 \
    NEXT(1);

    RELOAD();
    for (;;) {
        bool escaped = false;
        try {
            DISPATCH();

        op_Move:
            kernel::copy(RA, RB);
            NEXT(1);
        op_LoadK:
            kernel::copy(RA, K[pc->bx()]);
            NEXT(1);
        op_LoadEmpty:
            RA.clear();
            NEXT(1);
        op_LoadMissing:
            kernel::put(RA, Value::missing());
            NEXT(1);
        op_LoadMe : {
            ScriptObject *me = F->me;
            if (!me)
                RAISE_N(err::ObjectRequired);
            kernel::put(RA, Value(Ptr<Object>(me)));
            NEXT(1);
        }
        op_LoadErr:
            kernel::put(RA, Value(Ptr<Object>(err_.get())));
            NEXT(1);
        op_Kill:
            for (uint16_t i = 0, n = pc->c ? pc->c : 1; i < n; ++i)
                R[pc->a + i].clear();
            NEXT(1);
        op_GetG : {
            Global &g = *code->globals[EXT()];
            if (g.kind == GKind::Var) [[likely]] {
                kernel::copy(RA, g.value);
                NEXT(2);
            }
            if (g.kind == GKind::Proc) {
                SAVE();
                pushFrame(g.proc, nullptr, {}, false, &RA);
                ENTER();
            }
            SAVE();
            kernel::put(RA, globalValue(g, pc->x & kExplicit, spelling(pc)));
            NEXT(2);
        }
        op_GetF : {
            ScriptObject *me = F->me;
            if (!me)
                RAISE_N(err::ObjectRequired);
            kernel::copy(RA, me->fields[pc->b]);
            NEXT(1);
        }

        op_Let : {
            Value &src = RA;
            const uint8_t x = pc->x;
            if ((x & kVarKind) == kVarReg) {
                const Value &s = src.deref();
                Value &dst = R[pc->bx()].deref();
                if (s.type() != Type::Object && s.type() != Type::Array
                    && dst.type() != Type::Array) [[likely]] {
                    if (x & kMove)
                        kernel::put(dst, std::move(src));
                    else
                        kernel::copy(dst, s);
                    NEXT(1);
                }
            } else if ((x & kVarKind) == kVarGlobal) {
                Global &g = *code->globals[pc->bx()];
                const Value &s = src.deref();
                if (g.kind == GKind::Var && s.type() != Type::Object && s.type() != Type::Array
                    && g.value.type() != Type::Array) [[likely]] {
                    if (x & kMove)
                        kernel::put(g.value, std::move(src));
                    else
                        kernel::copy(g.value, s);
                    NEXT(1);
                }
            } else if (ScriptObject *me = F->me; me && (x & kVarKind) == kVarField) {
                const Value &s = src.deref();
                Value &dst = me->fields[pc->bx()];
                if (s.type() != Type::Object && s.type() != Type::Array
                    && dst.type() != Type::Array) [[likely]] {
                    if (x & kMove)
                        kernel::put(dst, std::move(src));
                    else
                        kernel::copy(dst, s);
                    NEXT(1);
                }
            }
            SAVE();
            {
                Value v = (x & kMove) ? std::move(src) : Value(src.deref());
                if (v.type() == Type::Object)
                    v = v.defaultValue();
                let(x, pc->bx(), std::move(v), spelling(pc));
            }
            NEXT(1);
        }
        op_Set : {
            Value &src = RA;
            const uint8_t x = pc->x;
            if (src.deref().type() != Type::Object)
                RAISE_N(err::ObjectRequired);
            if ((x & kVarKind) == kVarReg && R[pc->bx()].deref().type() != Type::Array) {
                kernel::put(R[pc->bx()].deref(), (x & kMove) ? std::move(src) : Value(src.deref()));
                NEXT(1);
            }
            if ((x & kVarKind) == kVarField && F->me
                && F->me->fields[pc->bx()].type() != Type::Array) {
                kernel::put(F->me->fields[pc->bx()],
                            (x & kMove) ? std::move(src) : Value(src.deref()));
                NEXT(1);
            }
            SAVE();
            let(static_cast<uint8_t>(x | kSetKind), pc->bx(),
                (x & kMove) ? std::move(src) : Value(src.deref()), spelling(pc));
            NEXT(1);
        }
        op_NeedObj:
            if (RA.deref().type() != Type::Object) {
                if (pc->x & 1)
                    RA.clear();
                RAISE_N(err::ObjectRequired);
            }
            NEXT(1);

        op_RefL:
            kernel::put(RA, Value::ref(&R[pc->b].deref()));
            NEXT(1);
        op_RefG : {
            Global &g = *code->globals[EXT()];
            if (g.kind == GKind::Var) {
                kernel::put(RA, Value::ref(&g.value));
                NEXT(2);
            }
            if (g.kind == GKind::Undeclared) {
                if (pc->x & kExplicit)
                    RAISE(ScriptError::runtimeNamed(err::VariableUndefined, spelling(pc)));
                created(g);
                kernel::put(RA, Value::ref(&g.value));
                NEXT(2);
            }
            if (g.kind == GKind::Proc) {
                SAVE();
                pushFrame(g.proc, nullptr, {}, false, &RA);
                ENTER();
            }
            SAVE();
            kernel::put(RA, globalValue(g, false, spelling(pc)));
            NEXT(2);
        }
        op_RefF : {
            ScriptObject *me = F->me;
            if (!me)
                RAISE_N(err::ObjectRequired);
            kernel::put(RA, Value::ref(&me->fields[pc->b]));
            NEXT(1);
        }
        op_IfArray : {
            const Value *slot = varSlot(pc->x, pc->a, false);
            if (!slot || !slot->isArray())
                JUMP(EXT());
            NEXT(2);
        }
        op_RefElem:
            SAVE();
            {
                Value out;
                refElem(*pc, R, out);
                kernel::put(RA, std::move(out));
            }
            NEXT(2);

            ARITH(Add, kernel::add, R[pc->c], GC)
            ARITH(AddK, kernel::add, KC, KC)
            ARITH(Sub, kernel::sub, R[pc->c], GC)
            ARITH(SubK, kernel::sub, KC, KC)
            ARITH(Mul, kernel::mul, R[pc->c], GC)
            ARITH(MulK, kernel::mul, KC, KC)
            DIVIDE(Div, kernel::div, R[pc->c], GC)
            DIVIDE(DivK, kernel::div, KC, KC)
            DIVIDE(IntDiv, kernel::intDiv, R[pc->c], GC)
            DIVIDE(IntDivK, kernel::intDiv, KC, KC)
            DIVIDE(Mod, kernel::mod, R[pc->c], GC)
            DIVIDE(ModK, kernel::mod, KC, KC)
            ARITH(Pow, kernel::pow, R[pc->c], GC)
            ARITH(Concat, kernel::concat, R[pc->c], GC)
            ARITH(ConcatK, kernel::concat, KC, KC)
        op_And:
            kernel::logical(RA, Op::And, RB, RC);
            NEXT(1);
        op_Or:
            kernel::logical(RA, Op::Or, RB, RC);
            NEXT(1);
        op_Xor:
            kernel::logical(RA, Op::Xor, RB, RC);
            NEXT(1);
        op_Eqv:
            kernel::logical(RA, Op::Eqv, RB, RC);
            NEXT(1);
        op_Imp:
            kernel::logical(RA, Op::Imp, RB, RC);
            NEXT(1);
        op_Neg:
            kernel::neg(RA, RB);
            NEXT(1);
        op_Not:
            kernel::notOp(RA, RB);
            NEXT(1);
        op_Pos : {
            const Value &v = RB;
            kernel::put(RA, v.type() == Type::Object ? v.defaultValue() : Value(v));
            NEXT(1);
        }
        op_Is:
            kernel::putBool(RA, ops::is(RB, RC));
            NEXT(1);

            COMPARE(Eq)
            COMPARE(Ne)
            COMPARE(Lt)
            COMPARE(Gt)
            COMPARE(Le)
            COMPARE(Ge)

        op_Jmp:
            JUMP(EXT());
        op_Loop:
            tick();
            JUMP(EXT());
        op_JmpF : {
            const bool t = kernel::truth(RA);
            if (pc->x & 1)
                RA.clear();
            if (!t)
                JUMP(EXT());
            NEXT(2);
        }
        op_JmpT : {
            const bool t = kernel::truth(RA);
            if (pc->x & 1)
                RA.clear();
            if (t)
                JUMP(EXT());
            NEXT(2);
        }
#define JCMP(name, cmp, operandB)                                                                  \
    op_##name : if (!(pc->x & (kGA | kGB | kKillA | kKillB))) [[likely]]                           \
    {                                                                                              \
        if (!kernel::test(cmp, RA, operandB, pc->x & kHardA, pc->x & kHardB))                      \
            JUMP(EXT());                                                                           \
        NEXT(2);                                                                                   \
    }                                                                                              \
    {                                                                                              \
        const bool t_                                                                              \
            = kernel::test(cmp, (pc->x & kGA) ? moduleOperand(*this, code, pc->a, 0) : RA,         \
                           operandB, pc->x & kHardA, pc->x & kHardB);                              \
        if (pc->x & kKillA)                                                                        \
            RA.clear();                                                                            \
        if (pc->x & kKillB)                                                                        \
            R[pc->b].clear();                                                                      \
        if (!t_)                                                                                   \
            JUMP(EXT());                                                                           \
    }                                                                                              \
    NEXT(2);
            JCMP(JNe, ops::Cmp::Eq, GB)
            JCMP(JEq, ops::Cmp::Ne, GB)
            JCMP(JGe, ops::Cmp::Lt, GB)
            JCMP(JLe, ops::Cmp::Gt, GB)
            JCMP(JGt, ops::Cmp::Le, GB)
            JCMP(JLt, ops::Cmp::Ge, GB)
            JCMP(JNeK, ops::Cmp::Eq, K[pc->b])
            JCMP(JEqK, ops::Cmp::Ne, K[pc->b])
            JCMP(JGeK, ops::Cmp::Lt, K[pc->b])
            JCMP(JLeK, ops::Cmp::Gt, K[pc->b])
            JCMP(JGtK, ops::Cmp::Le, K[pc->b])
            JCMP(JLtK, ops::Cmp::Ge, K[pc->b])
#undef JCMP
        op_Switch : {
            const Value &v = RA.deref();
            const SwitchTable &t = code->switches[EXT()];
            if (!t.text && kernel::isInt(v.type())) {
                auto it = t.numbers.constFind(kernel::intOf(v));
                JUMP(it != t.numbers.constEnd() ? *it : t.otherwise);
            }
            if (t.text && v.type() == Type::String) {
                auto it = t.texts.constFind(v.rawString());
                JUMP(it != t.texts.constEnd() ? *it : t.otherwise);
            }
            NEXT(2);
        }

        op_ForPrep : {
            SAVE();
            bool done;
            forPrep(*pc, R, done);
            if (done)
                JUMP(EXT());
            NEXT(2);
        }
        op_ForLoopL : {
            // A whole-number counter in a register, whole-number limit and step.
            Value &v = (pc->x & kVarKind) == kVarReg ? R[pc->a].deref()
                                                     : quickVar(pc->x, pc->a, R, code);
            const Value &limit = R[pc->b + 1];
            const Value &step = R[pc->b + 2];
            if (kernel::bothInt(v, limit) && kernel::isInt(step.type())) [[likely]] {
                const int64_t by = kernel::intOf(step);
                const int64_t next = kernel::intOf(v) + by;
                const int64_t end = kernel::intOf(limit);
                kernel::putWhole(v, next, kernel::tag(v) | kernel::tag(step));
                if (by >= 0 ? next <= end : next >= end) {
                    tick();
                    JUMP(EXT());
                }
                NEXT(2);
            }
        }
        op_ForLoop:
            SAVE();
            tick();
            if (forStep(*pc, R))
                JUMP(EXT());
            NEXT(2);
        op_EachPrep : {
            SAVE();
            bool empty;
            eachPrep(R[pc->b], empty);
            if (empty)
                JUMP(EXT());
            NEXT(2);
        }
        op_EachNext:
            SAVE();
            if (!eachNext(*pc, R))
                JUMP(EXT());
            NEXT(2);

        op_Call : {
            Global &g = *code->globals[EXT()];
            Value *ret = (pc->x & kStatement) ? nullptr : &RA;
            SAVE();
            if (g.kind == GKind::Proc) [[likely]] {
                pushFrame(g.proc, nullptr, std::span<Value>(R + pc->b, pc->c), true, ret);
                ENTER();
            }
            // No longer a procedure (or not yet one): its value, indexed.
            {
                const uint32_t pinned = pinMark(R + pc->b, pc->c);
                Value out
                    = index(kVarGlobal, EXT(), std::span<Value>(R + pc->b, pc->c),
                            (pc->x & kStatement) ? CallKind::Call : CallKind::Get, spelling(pc));
                unpin(pinned);
                for (uint16_t i = 0; i < pc->c; ++i)
                    R[pc->b + i].clear();
                if (ret)
                    kernel::put(*ret, std::move(out));
            }
            NEXT(2);
        }
        op_CallB : {
            const Builtin *b = code->builtins[EXT()];
            const int n = pc->c;
            if (n < b->minArgs || n > b->maxArgs)
                RAISE(ScriptError::runtimeNamed(err::WrongArgCount, spelling(pc)));
            SAVE();
            {
                Value out = b->fn(*this, std::span<const Value>(R + pc->b, static_cast<size_t>(n)));
                for (int i = 0; i < n; ++i)
                    R[pc->b + i].clear();
                if (!(pc->x & kStatement))
                    kernel::put(RA, std::move(out));
            }
            // A conversion is all value: calling one as a statement is an error.
            if ((pc->x & kStatement) && b->conversion)
                RAISE(ScriptError::runtimeNamed(err::UnsupportedAutomationType, spelling(pc)));
            NEXT(2);
        }
        op_CallM : {
            MemberSite &site = const_cast<Code *>(code)->members[EXT()];
            const Value &ov = RB;
            if (ov.type() != Type::Object) [[unlikely]]
                RAISE(site.object.isEmpty()
                          ? ScriptError::runtime(err::ObjectRequired)
                          : ScriptError::runtimeNamed(err::ObjectRequired, site.object));
            if (!ov.rawObject()) [[unlikely]] // a member of Nothing: the object is missing
                RAISE(site.object.isEmpty()
                          ? ScriptError::runtime(err::ObjectRequired)
                          : ScriptError::runtimeNamed(err::ObjectRequired, site.object));
            const bool statement = pc->x & kStatement;
            Value *ret = statement ? nullptr : &RA;
            std::span<Value> args(R + pc->c, site.nargs);
            SAVE();
            if (Object *o = ov.rawObject(); o->isScriptObject() && site.direct
                && site.key == static_cast<ScriptObject *>(o)->cls) {
                pushFrame(site.direct, static_cast<ScriptObject *>(o), args, true, ret);
                ENTER();
            }
            bool pushed;
            {
                Ptr<Object> keep(ov.rawObject());
                Value out;
                const uint32_t pinned = pinMark(args.data(), args.size());
                pushed = callMember(keep.get(), site, statement ? CallKind::Call : CallKind::Get,
                                    args, out, ret);
                if (!pushed) {
                    unpin(pinned);
                    for (Value &a : args)
                        a.clear();
                    if (ret)
                        kernel::put(*ret, std::move(out));
                }
            }
            if (pushed)
                ENTER();
            NEXT(2);
        }
        op_CallMe : {
            ScriptObject *me = F->me;
            if (!me)
                RAISE_N(err::ObjectRequired);
            const bool statement = pc->x & kStatement;
            Value *ret = statement ? nullptr : &RA;
            std::span<Value> args(R + pc->b, pc->c);
            const int id = static_cast<int>(EXT());
            SAVE();
            const ClassMember &m = me->cls->members[static_cast<size_t>(id - 1)];
            Proc *p = m.field >= 0 ? nullptr : m.get ? m.get : m.method;
            if (p && p->params.size() == args.size()) {
                pushFrame(p, me, args, true, ret);
                ENTER();
            }
            {
                Ptr<Object> keep(me);
                const uint32_t pinned = pinMark(args.data(), args.size());
                Value out
                    = invokeScript(me, id, statement ? CallKind::Call : CallKind::Get, args, true);
                unpin(pinned);
                for (Value &a : args)
                    a.clear();
                if (ret)
                    kernel::put(*ret, std::move(out));
            }
            NEXT(2);
        }
        op_CallV : {
            const MemberSite &site = code->members[EXT()];
            const bool statement = pc->x & kStatement;
            std::span<Value> args(R + pc->c, site.nargs);
            SAVE();
            {
                Value target = RB;
                Value out = applyArgs(target, args, statement ? CallKind::Call : CallKind::Get,
                                      site.text.isEmpty() ? nullptr : &site.text);
                for (Value &a : args)
                    a.clear();
                if (!statement)
                    kernel::put(RA, std::move(out));
            }
            NEXT(2);
        }
        op_Index : {
            const bool statement = pc->x & kStatement;
            std::span<Value> args(R + pc->b, pc->c);
            const uint32_t pinned = pinMark(args.data(), args.size());
            // a(i) of a one-dimensional array in a variable, i in range: read in place.
            if (pc->c == 1) {
                const Value &arr = quickVar(pc->x, EXT(), R, code);
                const Value &sub = args[0].deref();
                if (arr.type() == Type::Array && kernel::isInt(sub.type())) {
                    const ArrayData *a = arr.rawArray();
                    if (a->bounds.size() == 1) {
                        const int64_t k = kernel::intOf(sub) - a->bounds[0].lower;
                        if (k >= 0 && k < a->bounds[0].count) {
                            if (!statement)
                                kernel::copy(RA, a->elems[static_cast<size_t>(k)]);
                            if (!(pc->x & kBorrowed))
                                args[0].clear();
                            unpin(pinned);
                            NEXT(2);
                        }
                    }
                }
            }
            SAVE();
            {
                bool pushed = false;
                {
                    // A borrowed argument goes as a reference to its variable: a default
                    // member or a procedure may assign to it; converting it changes nothing.
                    Value ref;
                    std::span<Value> given = args;
                    if (pc->x & kBorrowed) {
                        ref = Value::ref(&args[0].deref());
                        given = std::span<Value>(&ref, 1);
                    }
                    Global *g = (pc->x & kVarKind) == kVarGlobal ? code->globals[EXT()] : nullptr;
                    if (g && g->kind == GKind::Proc) {
                        pushFrame(g->proc, nullptr, given, true, statement ? nullptr : &RA);
                        pushed = true;
                    } else {
                        Value out = index(pc->x, EXT(), given,
                                          statement ? CallKind::Call : CallKind::Get, spelling(pc));
                        unpin(pinned);
                        if (!(pc->x & kBorrowed))
                            for (Value &a : args)
                                a.clear();
                        if (!statement)
                            kernel::put(RA, std::move(out));
                    }
                }
                if (pushed)
                    ENTER();
            }
            NEXT(2);
        }
        op_SetIndex : {
            std::span<Value> subs(R + pc->b, pc->c);
            Value &val = R[pc->b + pc->c];
            // a(i) = v of an unshared one-dimensional array in a variable: stored in place.
            if (pc->c == 1 && !(pc->x & kSetKind)) {
                Value &arr = quickVar(pc->x, EXT(), R, code);
                const Value &sub = subs[0].deref();
                const Type vt = val.type();
                if (arr.type() == Type::Array && kernel::isInt(sub.type()) && vt != Type::Object
                    && vt != Type::Array) {
                    ArrayData *a = arr.rawArray();
                    if (a->bounds.size() == 1 && !a->shared() && !a->strings) {
                        const int64_t k = kernel::intOf(sub) - a->bounds[0].lower;
                        if (k >= 0 && k < a->bounds[0].count) {
                            subs[0].clear();
                            kernel::put(a->elems[static_cast<size_t>(k)], std::move(val));
                            NEXT(2);
                        }
                    }
                }
            }
            SAVE();
            {
                // A Let's value gave its default value as it was made (Pos).
                Value v = std::move(val);
                setIndex(pc->x, EXT(), subs, std::move(v), spelling(pc));
                for (Value &a : subs)
                    a.clear();
            }
            NEXT(2);
        }
        op_SetPath:
            SAVE();
            setPath(*pc, R);
            NEXT(2);
        op_SetM : {
            MemberSite &site = const_cast<Code *>(code)->members[EXT()];
            std::span<Value> args(R + pc->c, site.nargs + 1u);
            const bool isSet = pc->x & kSetKind;
            const Value &ov = RB;
            if (ov.type() != Type::Object)
                RAISE(site.object.isEmpty()
                          ? ScriptError::runtime(err::ObjectRequired)
                          : ScriptError::runtimeNamed(err::ObjectRequired, site.object));
            if (!ov.rawObject())
                RAISE(site.object.isEmpty()
                          ? ScriptError::runtime(err::ObjectRequired)
                          : ScriptError::runtimeNamed(err::ObjectRequired, site.object));
            SAVE();
            bool pushed = false;
            {
                Ptr<Object> keep(ov.rawObject());
                // A script object's Property Let of one parameter: run here.
                if (keep->isScriptObject() && !isSet && site.nargs == 0) {
                    auto *so = static_cast<ScriptObject *>(keep.get());
                    if (site.key == so->cls) {
                        const ClassMember &m = so->cls->members[static_cast<size_t>(site.id - 1)];
                        if (m.field < 0 && m.let && m.let->params.size() == 1
                            && (m.isPublic || insideClassOf(so))) {
                            pushFrame(m.let, so, args, true, nullptr);
                            pushed = true;
                        }
                    }
                }
                if (!pushed) {
                    setMember(keep.get(), site, isSet, args);
                    for (Value &a : args)
                        a.clear();
                }
            }
            if (pushed)
                ENTER();
            NEXT(2);
        }
        op_SetMe : {
            ScriptObject *me = F->me;
            if (!me)
                RAISE_N(err::ObjectRequired);
            std::span<Value> args(R + pc->b, pc->c + 1u);
            const bool isSet = pc->x & kSetKind;
            SAVE();
            {
                if (!isSet && args.back().type() == Type::Object)
                    args.back() = args.back().defaultValue();
                Ptr<Object> keep(me);
                invokeScript(me, static_cast<int>(EXT()), isSet ? CallKind::Set : CallKind::Let,
                             args, true);
                for (Value &a : args)
                    a.clear();
            }
            NEXT(2);
        }
        op_Special : {
            SAVE();
            std::span<Value> args(R + pc->b, pc->c);
            {
                Value out = special(pc->x, *pc, args);
                for (Value &a : args)
                    a.clear();
                if (pc->a != kNoReg)
                    kernel::put(RA, std::move(out));
            }
            NEXT(2);
        }
        op_ErrRaise : {
            SAVE();
            std::span<Value> args(R + pc->b, pc->c);
            pending = err_->raiseError(args);
            for (Value &a : args)
                a.clear();
            goto raise_pending;
        }
        op_New:
            SAVE();
            kernel::put(RA, newObject(code->members[EXT()]));
            NEXT(2);
        op_Ret : {
            Activation &f = *F;
            if (!(f.flags & Activation::kRareReturn)) [[likely]] {
                // The result straight into the caller's register, then the frame goes.
                if (Value *out = f.ret) {
                    if (code->resultSlot >= 0)
                        kernel::put(*out, std::move(R[code->resultSlot].deref()));
                    else
                        out->clear();
                }
                popFrame();
                RELOAD();
                // Every instruction that pushes a frame is two words long.
                NEXT(2);
            }
            // A procedure that handled its own errors leaves Err clear; an error that escapes
            // it does not come here, and reaches the caller's Err instead.
            if (f.resumeNext() && code->procedure)
                err_->clear();
            if (code->resultSlot >= 0)
                result = std::move(R[code->resultSlot].deref());
            else
                result.clear();
            goto leave;
        }
        op_RetV : {
            Value &v = RA;
            result = v.isRef() ? Value(v.deref()) : std::move(v);
            goto leave;
        }
        leave : {
            Activation &f = frames_.back();
            Value *ret = f.ret;
            const bool boundary = f.boundary();
            popFrame();
            if (boundary)
                return result;
            RELOAD();
            if (ret)
                kernel::put(*ret, std::move(result));
            else
                result.clear();
            NEXT(2);
        }

        op_OnError:
            F->setResumeNext(pc->x != 0);
            err_->clear();
            NEXT(1);
        op_ReDim:
            SAVE();
            reDim(*pc, R);
            NEXT(2);
        op_Erase:
            SAVE();
            erase(*pc);
            NEXT(2);
        op_Append:
            SAVE();
            append(*pc, R);
            NEXT(2);
        op_Randomize:
            if (pc->x) {
                Value v = RA.deref();
                randomize(random, &v);
            } else {
                randomize(random, nullptr);
            }
            NEXT(1);
        op_Raise:
            RAISE(pc->c == kNoReg
                      ? ScriptError::runtime(static_cast<int32_t>(EXT()))
                      : ScriptError::runtimeNamed(static_cast<int32_t>(EXT()), code->names[pc->c]));
        op_Ext:
            RAISE_N(err::InternalError);

        raise_number:
            pending = ScriptError::runtime(errNo);
        raise_pending:
            SAVE();
            if (handle(pending)) {
                RELOAD();
                DISPATCH();
            }
            escaped = true;
        } catch (ScriptError &e) {
            frames_.back().pc = pc;
            if (pc->op == Opc::CallB && e.kind == ScriptError::Kind::Runtime && e.name.isEmpty()
                && e.description == errorDescription(e.number)) {
                // The host's message names the library function that failed; Err.Description
                // stays bare.
                e.name = spelling(pc);
                if (!e.name.isEmpty())
                    e.description += QStringLiteral(": '") + e.name + u'\'';
            }
            if (!handle(e)) {
                pending = std::move(e);
                escaped = true;
            }
        } catch (const std::bad_alloc &) {
            frames_.back().pc = pc;
            ScriptError e = ScriptError::runtime(err::OutOfMemory);
            if (!handle(e)) {
                pending = std::move(e);
                escaped = true;
            }
        }
        if (escaped)
            throw pending;
        RELOAD();
    }
#undef RELOAD
#undef DISPATCH
#undef NEXT
#undef JUMP
#undef EXT
#undef RA
#undef RB
#undef RC
#undef KC
#undef SAVE
#undef ENTER
#undef RAISE
#undef RAISE_N
#undef GB
#undef GC
#undef ARITH
#undef DIVIDE
#undef COMPARE
}

} // namespace vbs
