// Variables, array elements and loops over them.
//
// Subscripts and values are converted (which may run script code: an object's default
// member) before any element is located, and an element is located only when nothing can run
// before it is used: no pointer into an array outlives a call into script.
#include "machine.h"

#include "bytes.h"
#include "kernels.h"
#include "scriptclass.h"

namespace vbs {

using namespace insx;

namespace {

constexpr int64_t kMaxArrayElements = int64_t(1) << 26;

[[noreturn]] void raiseNamed(int number, const QString &name)
{
    throw ScriptError::runtimeNamed(number, name);
}

const QString kNoName;

// Converts object subscripts to numbers. Their default members are script code that may
// change or free the arrays being indexed, so this comes before any array is touched; true
// when it ran any.
bool numericSubscripts(std::span<Value> subs)
{
    bool ran = false;
    for (Value &s : subs)
        if (s.deref().type() == Type::Object) {
            s = Value::longValue(s.toLong());
            ran = true;
        }
    return ran;
}

// Subscripts as whole numbers, once they are no objects (numericSubscripts() ran): nothing
// here runs script code. The count is checked before any subscript is converted, so a(1, "x")
// on a one-dimensional array is out of range, not a type mismatch. Dim a() has no dimensions,
// so a() names no element either.
struct Subscripts
{
    std::span<Value> args;
    explicit Subscripts(std::span<Value> a)
        : args(a)
    { }
    static int32_t whole(const Value &v)
    {
        if (v.type() == Type::Integer)
            return v.rawInteger();
        if (v.type() == Type::Long)
            return v.rawLong();
        if (v.isMissing())
            raise(err::SubscriptOutOfRange);
        if (v.type() == Type::Object) [[unlikely]]
            raise(err::TypeMismatch);
        return v.toLong();
    }
    // The flat index in a, or a raised 9.
    size_t in(const ArrayData &a) const
    {
        const size_t n = args.size();
        if (static_cast<int>(n) != a.rank() || n == 0)
            raise(err::SubscriptOutOfRange);
        if (n == 1) {
            const int64_t k = int64_t(whole(args[0].deref())) - a.bounds[0].lower;
            if (k < 0 || k >= a.bounds[0].count)
                raise(err::SubscriptOutOfRange);
            return static_cast<size_t>(k);
        }
        int32_t small[8];
        std::vector<int32_t> big;
        int32_t *p = small;
        if (n > 8) {
            big.resize(n);
            p = big.data();
        }
        for (size_t i = 0; i < n; ++i)
            p[i] = whole(args[i].deref());
        const int64_t i = a.flatIndex(std::span<const int32_t>(p, n));
        if (i < 0)
            raise(err::SubscriptOutOfRange);
        return static_cast<size_t>(i);
    }
};

Value dynamicCopy(Value v)
{
    // A copy of a fixed array is an ordinary dynamic one.
    if (v.isArray() && v.rawArray()->fixed) {
        Ptr<ArrayData> copy(new ArrayData);
        copy->bounds = v.rawArray()->bounds;
        copy->elems = v.rawArray()->elems;
        copy->strings = v.rawArray()->strings;
        return Value::array(copy);
    }
    return v;
}

// The iterator of a For Each, held in a register of the loop.
class EachIterator final : public Object
{
public:
    Ptr<ArrayData> array;
    Value bytes; // a Byte() array: its elements as Byte values
    size_t next = 0;
    Ptr<Enumerator> enumerator;
    ~EachIterator() override
    {
        if (array) {
            --array->locks;
            --array->pins;
        }
    }
    QString typeName() const override { return QStringLiteral("Object"); }
    int memberId(QStringView) override { return kNoMember; }
    Value invoke(int, CallKind, std::span<Value>) override { raise(err::NoSuchMember); }
};

} // namespace

const QString &Machine::spelling(const Ins *pc) const
{
    const Code *code = frames_.back().code;
    const QString *name = code->spellingAt(static_cast<uint32_t>(pc - code->ins.data()));
    return name ? *name : kNoName;
}

int64_t Machine::elementIndex(const ArrayData &a, std::span<Value> args)
{
    return static_cast<int64_t>(Subscripts(args).in(a));
}

void Machine::subscriptValues(std::span<Value> args)
{
    const uint32_t pinned = pinMark(args.data(), args.size());
    for (Value &a : args)
        if (a.isRef())
            a = Value(a.deref());
    unpin(pinned);
}

bool Machine::toNumbers(std::span<Value> subs)
{
    return numericSubscripts(subs);
}

Value *Machine::varSlot(uint8_t x, uint32_t index, bool write)
{
    Activation &f = frames_.back();
    switch (x & kVarKind) {
    case kVarReg: return &f.regs[index].deref();
    case kVarField: return f.me ? &f.me->fields[index] : nullptr;
    default: {
        Global &g = *f.code->globals[index];
        if (g.kind == GKind::Var)
            return &g.value;
        if (g.kind == GKind::Undeclared) {
            if (x & kExplicit)
                raiseNamed(err::VariableUndefined, spelling(f.pc));
            if (write)
                created(g);
            return &g.value;
        }
        return nullptr;
    }
    }
}

const Value &Machine::moduleOperandSlow(Global &g, int slot)
{
    Value &scratch = operandScratch_[slot];
    if (g.kind == GKind::Const || g.kind == GKind::Object)
        return g.value;
    scratch = globalValue(g, false, QString());
    return scratch;
}

Value Machine::globalValue(Global &g, bool explicitCheck, const QString &name)
{
    switch (g.kind) {
    case GKind::Var:
    case GKind::Const:
    case GKind::Object: return g.value;
    case GKind::Undeclared:
        if (explicitCheck)
            raiseNamed(err::VariableUndefined, name.isEmpty() ? g.spelling : name);
        return Value();
    case GKind::Proc: return callProc(g.proc, nullptr, {});
    case GKind::Class: raiseNamed(err::TypeMismatch, name.isEmpty() ? g.spelling : name);
    }
    return Value();
}

void Machine::let(uint8_t x, uint32_t index, Value v, const QString &name)
{
    v = dynamicCopy(std::move(v));
    // A fixed array variable cannot be replaced, wherever it was declared.
    auto replace = [](Value &t, Value &&v) {
        if (t.isArray() && t.rawArray()->fixed)
            raise(err::ArrayLocked);
        t = std::move(v);
    };
    Activation &f = frames_.back();
    switch (x & kVarKind) {
    case kVarReg: replace(f.regs[index].deref(), std::move(v)); return;
    case kVarField:
        if (!f.me)
            raise(err::ObjectRequired);
        replace(f.me->fields[index], std::move(v));
        return;
    default: {
        Global &g = *f.code->globals[index];
        if (g.kind == GKind::Var) {
            replace(g.value, std::move(v));
            return;
        }
        if (g.kind == GKind::Undeclared) {
            if (x & kExplicit)
                raiseNamed(err::VariableUndefined, name.isEmpty() ? g.spelling : name);
            g.value = std::move(v);
            created(g);
            return;
        }
        raiseNamed(err::IllegalAssignment, name.isEmpty() ? g.spelling : name);
    }
    }
}

Value Machine::index(uint8_t x, uint32_t var, std::span<Value> args, CallKind kind,
                     const QString &name)
{
    Value target;
    if ((x & kVarKind) == kVarGlobal) {
        Global &g = *frames_.back().code->globals[var];
        switch (g.kind) {
        case GKind::Undeclared:
            if (x & kExplicit)
                raiseNamed(err::VariableUndefined, name);
            raiseNamed(err::TypeMismatch, name);
        case GKind::Class: raiseNamed(err::TypeMismatch, name);
        case GKind::Proc: {
            // Called as a value: its arguments by value.
            return callProc(g.proc, nullptr, args, true);
        }
        default:
            // An array is indexed as the variable holds it once the subscripts are numbers.
            if (g.value.isArray()) {
                subscriptValues(args);
                numericSubscripts(args);
            }
            target = g.value;
            break;
        }
    } else {
        const Value *slot = varSlot(x, var, false);
        if (!slot)
            raise(err::ObjectRequired);
        if ((x & kLate) && !slot->isArray() && slot->type() != Type::Object) {
            // Text run since this code was made may have defined the name as a procedure.
            const int gi = globals_.find(name.toLower());
            if (gi >= 0 && globals_.table[static_cast<size_t>(gi)].kind == GKind::Proc)
                return callProc(globals_.table[static_cast<size_t>(gi)].proc, nullptr, args, true);
        }
        if (slot->isArray()) {
            subscriptValues(args);
            numericSubscripts(args);
        }
        if (!slot->isArray() && slot->type() != Type::Object
            && !(args.empty() && kind == CallKind::Call))
            raiseNamed(err::TypeMismatch, name);
        target = *slot;
    }
    return applyArgs(target, args, kind, &name);
}

void Machine::assignIndexed(Value &target, std::span<Value> subs, Value v, bool isSet)
{
    Value &t = target.deref();
    if (t.type() == Type::Array) {
        // Conversions first: they may run script code that changes the target, which is a
        // variable, a field of an object kept alive, or a copy: it outlives that code.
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
        const Subscripts s(subs);
        ArrayData &a = t.mutableArray();
        a.elems[s.in(a)] = std::move(v);
        return;
    }
    if (t.type() == Type::Object) {
        if (!t.rawObject())
            raise(err::ObjectVariableNotSet);
        std::vector<Value> all(subs.begin(), subs.end());
        all.push_back(std::move(v));
        Ptr<Object> keep(t.rawObject());
        keep->invoke(kDefaultMember, isSet ? CallKind::Set : CallKind::Let, all);
        return;
    }
    raise(err::TypeMismatch);
}

void Machine::setIndex(uint8_t x, uint32_t var, std::span<Value> subs, Value v, const QString &name)
{
    const bool isSet = x & kSetKind;
    Value *slot = nullptr;
    if ((x & kVarKind) == kVarGlobal) {
        Global &g = *frames_.back().code->globals[var];
        if (g.kind == GKind::Object) {
            assignIndexed(g.value, subs, std::move(v), isSet);
            return;
        }
        slot = varSlot(x, var, false);
        if (!slot)
            raiseNamed(err::IllegalAssignment, name);
    } else {
        slot = varSlot(x, var, false);
        if (!slot)
            raise(err::ObjectRequired);
    }
    if (!slot->isArray() && slot->type() != Type::Object)
        raiseNamed(err::TypeMismatch, name);
    assignIndexed(*slot, subs, std::move(v), isSet);
}

void Machine::setPath(const Ins &ins, Value *r)
{
    const bool isSet = ins.x & kSetKind;
    const std::vector<uint16_t> &counts = frames_.back().code->paths[ext(ins)];
    const QString &name = spelling(frames_.back().pc);
    size_t total = ins.c;
    for (uint16_t n : counts)
        total += n;
    Value v = std::move(r[ins.b + total]);
    // Walks a(i)(j)...: the element itself while each level is an array in a variable, so that
    // a(1)(0) = 5 changes the array stored in a(1); a level that is an object gives its value.
    // Subscripts become numbers only where a level is an array; when that runs script code
    // (a default member) the arrays may have changed under the place, and the walk starts
    // again from the variable. Below a level held as a value nothing else reaches it.
    std::span<Value> finals(r + ins.b + (total - ins.c), ins.c);
    Value holder;
    for (;;) {
        Value *cur = varSlot(ins.x, ins.a, false);
        if (!cur)
            raiseNamed(err::IllegalAssignment, name);
        bool inHolder = false, again = false;
        Value *p = r + ins.b;
        for (size_t k = 0; k < counts.size(); ++k) {
            std::span<Value> subs(p, counts[k]);
            p += counts[k];
            if (cur->isArray()) {
                if (numericSubscripts(subs) && !inHolder) {
                    again = true;
                    break;
                }
                const Subscripts s(subs);
                ArrayData &arr = cur->mutableArray();
                cur = &arr.elems[s.in(arr)];
            } else {
                Value base = *cur;
                holder = applyArgs(base, subs, CallKind::Get, k == 0 ? &name : nullptr);
                cur = &holder;
                inHolder = true;
            }
        }
        if (again)
            continue;
        if (cur->isArray()) {
            if (numericSubscripts(finals) && !inHolder)
                continue;
            const Subscripts s(finals);
            if (cur->rawArray()->strings && v.type() != Type::String) {
                if (isSet || v.type() == Type::Null)
                    raise(err::TypeMismatch);
                v = Value(v.toString());
            }
            ArrayData &a = cur->mutableArray();
            a.elems[s.in(a)] = std::move(v);
            return;
        }
        Value base = *cur;
        assignIndexed(base, finals, std::move(v), isSet);
        return;
    }
}

void Machine::refElem(const Ins &ins, Value *r, Value &out)
{
    std::span<Value> subs(r + ins.b, ins.c);
    numericSubscripts(subs);
    const Subscripts s(subs);
    Value *slot = varSlot(ins.x, ext(ins), false);
    if (!slot || !slot->isArray())
        raise(err::TypeMismatch);
    ArrayData &arr = slot->mutableArray();
    const size_t i = s.in(arr);
    ++arr.locks;
    ++arr.pins;
    ++arr.elementRefs;
    pins_.push_back(Pin {Ptr<ArrayData>(&arr), &r[ins.a]});
    ++npins_;
    out = Value::ref(&arr.elems[i]);
    for (Value &v : subs)
        v.clear();
}

void Machine::reDim(const Ins &ins, Value *r)
{
    std::vector<ArrayData::Bound> bounds;
    int64_t total = 1;
    for (uint16_t i = 0; i < ins.c; ++i) {
        const int32_t ub = r[ins.b + i].deref().toLong();
        if (ub < -1)
            raise(err::SubscriptOutOfRange);
        const int64_t count = int64_t(ub) + 1; // 2147483647 + 1 leaves int32_t
        total *= count;
        if (total > kMaxArrayElements)
            raise(err::OutOfMemory);
        bounds.push_back({0, static_cast<int32_t>(count)});
    }
    for (uint16_t i = 0; i < ins.c; ++i)
        r[ins.b + i].clear();
    Value *slot = varSlot(ins.x, ext(ins), true);
    if (!slot)
        raiseNamed(err::IllegalAssignment, spelling(frames_.back().pc));
    Value &t = *slot;
    if (t.isArray()) {
        ArrayData *old = t.rawArray();
        if (old->fixed || old->locks > 0)
            raise(err::ArrayLocked);
        if ((ins.x & kSetKind) && old->rank() > 0) {
            if (old->rank() != static_cast<int>(bounds.size()))
                raise(err::SubscriptOutOfRange);
            for (size_t d = 0; d + 1 < bounds.size(); ++d)
                if (old->bounds[d].count != bounds[d].count)
                    raise(err::SubscriptOutOfRange);
            ArrayData &a = t.mutableArray();
            const bool strings = a.strings;
            // The elements cut off go once the array is consistent again.
            std::vector<Value> dropped;
            if (static_cast<size_t>(total) < a.elems.size())
                dropped.assign(std::make_move_iterator(a.elems.begin() + total),
                               std::make_move_iterator(a.elems.end()));
            a.elems.resize(static_cast<size_t>(total), strings ? Value(QString()) : Value());
            a.bounds = std::move(bounds);
            return;
        }
    }
    Ptr<ArrayData> a(new ArrayData);
    a->bounds = std::move(bounds);
    a->elems.resize(static_cast<size_t>(total));
    t = Value::array(a);
}

void Machine::erase(const Ins &ins)
{
    Value *slot = varSlot(ins.x, ext(ins), true);
    if (!slot || !slot->isArray())
        raise(err::TypeMismatch);
    ArrayData *a = slot->rawArray();
    if (a->locks > 0)
        raise(err::ArrayLocked);
    if (a->fixed) {
        ArrayData &m = slot->mutableArray();
        // Emptied first, released after: a Class_Terminate finds the array consistent.
        std::vector<Value> dropped(m.elems.size());
        for (size_t i = 0; i < m.elems.size(); ++i)
            dropped[i].swap(m.elems[i]);
        return;
    }
    *slot = Value::array(Ptr<ArrayData>(new ArrayData));
}

void Machine::append(const Ins &ins, Value *r)
{
    Value &first = r[ins.b];
    std::span<Value> parts(r + ins.b + 1, ins.c);
    for (Value &x : parts)
        if (x.type() == Type::Object)
            x = x.defaultValue();
    Value *slot = varSlot(ins.x, ext(ins), true);
    // In place only while the target still holds the text read first (an operand may have
    // assigned to it).
    if (!slot || slot->type() != Type::String || first.type() != Type::String
        || &slot->rawString() != &first.rawString()) {
        Value cur = std::move(first);
        for (Value &x : parts) {
            Value next;
            kernel::concat(next, cur, x);
            cur = std::move(next);
        }
        for (Value &x : parts)
            x.clear();
        let(ins.x, ext(ins), std::move(cur), spelling(frames_.back().pc));
        return;
    }
    first.clear(); // the text is unshared again
    ops::appendInPlace(*slot, parts);
    for (Value &x : parts)
        x.clear();
}

// ---- For ----

namespace {
bool pastLimit(const Value &cur, const Value &end, bool up)
{
    if (kernel::isInt(cur.type()) && kernel::isInt(end.type())) {
        const int64_t c = kernel::intOf(cur), e = kernel::intOf(end);
        return up ? c > e : c < e;
    }
    return ops::compare3(cur, end) == (up ? 1 : -1);
}
} // namespace

void Machine::forPrep(const Ins &ins, Value *r, bool &done)
{
    Value &start = r[ins.b];
    Value &end = r[ins.b + 1];
    Value &step = r[ins.b + 2];
    for (Value *v : {&start, &end, &step})
        if (v->type() == Type::Object)
            *v = v->defaultValue();
    if (start.isNull() || end.isNull() || step.isNull())
        raise(err::InvalidUseOfNull);
    // The bounds are numeric expressions: text is read as a number once, so the counter
    // compares and steps numerically (a text counter would never pass a numeric end).
    for (Value *v : {&start, &end, &step})
        if (v->isString())
            *v = Value::real(v->toDouble());
    (void)end.toDouble(); // type-checks the limit
    const bool up = ops::compare3(step, Value::integer(0)) >= 0;
    const QString &name = spelling(frames_.back().pc);
    let(ins.x, ins.a, start, name);
    // The start is in the variable: its register now holds the direction.
    start = Value(up);
    const Value *var = varSlot(ins.x, ins.a, true);
    done = pastLimit(var ? *var : Value(), end, up);
}

bool Machine::forStep(const Ins &ins, Value *r)
{
    // A body entered after an error in the header runs once.
    if (r[ins.b].type() != Type::Boolean)
        return false;
    const bool up = r[ins.b].rawBool();
    const Value &end = r[ins.b + 1];
    const Value &step = r[ins.b + 2];
    Value *var = varSlot(ins.x, ins.a, true);
    if (!var)
        raiseNamed(err::IllegalAssignment, spelling(frames_.back().pc));
    Value next;
    kernel::add(next, *var, step);
    var = varSlot(ins.x, ins.a, true);
    if (var)
        *var = std::move(next);
    return !pastLimit(*varSlot(ins.x, ins.a, true), end, up);
}

// ---- For Each ----

void Machine::eachPrep(Value &v, bool &empty)
{
    Value coll = std::move(v.deref());
    v.clear();
    Ptr<EachIterator> it(new EachIterator);
    if (coll.type() == Type::Array) {
        // The loop reads the array in place: its reference is no sharing, so an element
        // written in the body changes this array, which stays locked.
        it->array = Ptr<ArrayData>(coll.rawArray());
        coll = Value();
        ++it->array->locks;
        ++it->array->pins;
        empty = it->array->elems.empty();
    } else if (coll.type() == Type::Bytes) {
        it->bytes = std::move(coll); // cannot change while the loop holds it
        empty = false;
    } else {
        if (coll.type() != Type::Object)
            raise(err::NotACollection);
        if (!coll.rawObject())
            raise(err::ObjectVariableNotSet);
        it->enumerator = coll.rawObject()->newEnum();
        if (!it->enumerator)
            raise(err::NotACollection);
        empty = false;
    }
    v = Value(Ptr<Object>(it));
}

bool Machine::eachNext(const Ins &ins, Value *r)
{
    // A body entered after an error in the header runs once: no iterator then.
    if (r[ins.b].type() != Type::Object || !r[ins.b].rawObject())
        return false;
    auto *it = static_cast<EachIterator *>(r[ins.b].rawObject());
    Value item;
    if (it->bytes.type() == Type::Bytes) {
        const bytes::View all = bytes::viewOf(it->bytes);
        if (static_cast<qsizetype>(it->next) >= all.size())
            return false;
        item = Value::byte(all[static_cast<qsizetype>(it->next++)]);
    } else if (it->array) {
        if (it->next >= it->array->elems.size())
            return false;
        item = it->array->elems[it->next++];
    } else if (!it->enumerator->next(item)) {
        return false;
    }
    const bool isObj = item.type() == Type::Object;
    let(static_cast<uint8_t>(ins.x | (isObj ? kSetKind : 0)), ins.a, std::move(item),
        spelling(frames_.back().pc));
    return true;
}

} // namespace vbs
