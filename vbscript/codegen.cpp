#include "codegen.h"

#include "error.h"
#include "library/builtins.h"
#include "operators.h"

#include <QStringBuilder>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace vbs {

namespace {

using namespace insx;

// Where an entry of one of the code's tables is, by key. Most procedures have a handful of
// constants and names: they are searched in order, and a hash is made only for a large table
// (a long top level's), so that compiling a small procedure allocates nothing here.
template<class Key>
class EntryIndex
{
public:
    const uint32_t *find(const Key &key) const
    {
        if (!hash_.isEmpty()) {
            const auto it = hash_.constFind(key);
            return it == hash_.constEnd() ? nullptr : &*it;
        }
        for (size_t i = 0; i < count_; ++i)
            if (list_[i].first == key)
                return &list_[i].second;
        return nullptr;
    }
    void insert(const Key &key, uint32_t at)
    {
        if (count_ < kListed) {
            list_[count_++] = {key, at};
            return;
        }
        if (hash_.isEmpty())
            for (const auto &[k, v] : list_)
                hash_.insert(k, v);
        hash_.insert(key, at);
    }

private:
    static constexpr size_t kListed = 16;
    std::array<std::pair<Key, uint32_t>, kListed> list_ {};
    size_t count_ = 0;
    QHash<Key, uint32_t> hash_;
};

// A literal or constant of the text keeps its type in a comparison (see ops::compareLiteral).
bool hardOperand(const Expr *e)
{
    while (e->kind == EK::Unary && (e->op == Op::Neg || e->op == Op::Pos))
        e = e->a;
    return e->kind == EK::Literal || (e->kind == EK::Ident && e->res == Res::Const);
}

// The value of a literal, a constant, or a sign applied to one, when it is known here.
bool knownValue(const Expr *e, Value &out)
{
    if (e->kind == EK::Literal || (e->kind == EK::Ident && e->res == Res::Const)) {
        out = e->value;
        return true;
    }
    if (e->kind == EK::Unary && (e->op == Op::Neg || e->op == Op::Pos)) {
        Value v;
        if (!knownValue(e->a, v))
            return false;
        if (e->op == Op::Pos) {
            out = v;
            return true;
        }
        try {
            out = ops::neg(v);
            return true;
        } catch (const ScriptError &) {
            return false;
        }
    }
    return false;
}

bool inert(const Expr *e);

// Whether evaluating e may run code that changes a variable (so an operand read before it in
// place would see the change).
bool pure(const Expr *e)
{
    switch (e->kind) {
    case EK::Literal:
    case EK::Missing:
    case EK::With:
    case EK::Me: return true;
    case EK::Ident:
        if (e->res == Res::Global) {
            const GKind k = e->gkind;
            return k == GKind::Var || k == GKind::Undeclared;
        }
        return e->res == Res::Local || e->res == Res::Const || e->res == Res::Field
            || e->res == Res::Err;
    case EK::Paren: return e->op != Op::Pos && pure(e->a);
    case EK::Unary: return e->op != Op::Pos && inert(e->a);
    case EK::Binary: return inert(e->a) && inert(e->b);
    default: return false;
    }
}

// An operand an operator can take without running script code: a variable may hold an object,
// whose default value is script code.
bool inert(const Expr *e)
{
    if (e->kind == EK::Ident)
        return e->res == Res::Const && e->value.type() != Type::Object;
    return pure(e);
}

struct Var
{
    uint8_t kind = kVarReg;
    uint32_t index = 0;
    bool explicitCheck = false;
    uint8_t x() const { return static_cast<uint8_t>(kind | (explicitCheck ? kExplicit : 0)); }
};

// Where an error in a loop's header resumes: code after the procedure's end that empties the
// loop's registers and enters its body.
struct Stub
{
    size_t range;
    uint16_t reg;
    uint16_t count;
    uint32_t target;
};

// Working buffers outlive the generator that filled them, so that generating the next
// procedure does not grow a fresh one from nothing; the code keeps an exact copy. A stack, as
// the top level's generator stays open while procedures are made.
template<class T>
std::vector<std::vector<T>> &spareBuffers()
{
    thread_local std::vector<std::vector<T>> spare;
    return spare;
}

template<class T>
std::vector<T> spareBuffer()
{
    auto &spare = spareBuffers<T>();
    if (spare.empty())
        return {};
    std::vector<T> b = std::move(spare.back());
    spare.pop_back();
    return b;
}

template<class T>
void keepBuffer(std::vector<T> &&b)
{
    // A large top level's buffer is let go rather than held for the thread's life.
    constexpr size_t kKept = 1 << 16;
    if (b.capacity() == 0 || b.capacity() > kKept)
        return;
    b.clear();
    spareBuffers<T>().push_back(std::move(b));
}

struct LoopCtx
{
    bool isFor;
    std::vector<uint32_t> exits;
};

class Gen
{
public:
    Gen(Unit &u, Globals &g, Proc *p, Code &c)
        : u_(u)
        , g_(g)
        , p_(p)
        , c_(c)
        , ins_(spareBuffer<Ins>())
        , ranges_(spareBuffer<PcRange>())
    {
        c_.proc = p;
        c_.unit = &u;
        c_.nparams = static_cast<uint16_t>(p->params.size());
        c_.resultSlot = p->resultSlot;
        c_.byValParams = p->hasByVal;
        c_.arrays = p->hasArrays;
        c_.procedure = p->kind != ProcKind::Main;
        locals_ = p->numLocals;
        next_ = locals_;
        max_ = next_;
        refSlots_.assign(static_cast<size_t>(p->numLocals), false);
        for (size_t i = 0; i < p->params.size() && i < refSlots_.size(); ++i)
            refSlots_[i] = !p->params[i].byVal;
        for (int i = 0; i < p->outerLocals && i < p->numLocals; ++i)
            refSlots_[static_cast<size_t>(i)] = true;
        // A text run in a procedure's scope: its named locals may alias the call's variables.
        if (p->kind == ProcKind::Main)
            for (auto it = p->locals.cbegin(); it != p->locals.cend(); ++it)
                if (*it >= 0 && *it < p->numLocals)
                    refSlots_[static_cast<size_t>(*it)] = true;
        // A fixed array cannot be replaced: assignments to one go through the checks.
        for (const auto &init : p->arrayInits)
            if (init.first >= 0 && init.first < p->numLocals && p->kind != ProcKind::Main)
                refSlots_[static_cast<size_t>(init.first)] = true;
        // Later text may bind an implicit local to a module name while this code runs: its
        // register then holds a reference to the module's variable, so writes go through it.
        for (const QString &n : std::as_const(p->implicitLocals)) {
            const int slot = p->locals.value(n, -1);
            if (slot >= 0 && slot < p->numLocals) {
                refSlots_[static_cast<size_t>(slot)] = true;
                c_.implicitSlots.insert(n, slot);
            }
        }
    }

    ~Gen()
    {
        keepBuffer(std::move(ins_));
        keepBuffer(std::move(ranges_));
    }
    Gen(const Gen &) = delete;
    Gen &operator=(const Gen &) = delete;

    void body(const Block &b)
    {
        block(b);
        end();
    }

    // A top level made a statement at a time, then ended.
    void statement(Stmt *s) { stmt(s); }
    void end()
    {
        out(Opc::Ret);
        for (const Stub &st : stubs_) {
            setResume(st.range, pc());
            out(Opc::Kill, 0, st.reg, 0, st.count);
            out2(Opc::Jmp, 0, 0, 0, 0, st.target);
        }
        finish();
    }

    void expression(Expr *e)
    {
        // No statement: an error takes the position of the statement that asked for the value.
        const int r = expr(e);
        out(Opc::RetV, 0, static_cast<uint16_t>(r));
        finish();
    }

private:
    // ---- emitting ----
    uint32_t pc() const { return static_cast<uint32_t>(ins_.size()); }

    uint32_t out(Opc op, uint8_t x = 0, uint16_t a = 0, uint16_t b = 0, uint16_t c = 0)
    {
        ins_.push_back(Ins {op, x, a, b, c});
        return pc() - 1;
    }
    uint32_t out2(Opc op, uint8_t x, uint16_t a, uint16_t b, uint16_t c, uint32_t ext)
    {
        const uint32_t at = out(op, x, a, b, c);
        Ins e {Opc::Ext, 0, 0, 0, 0};
        e.setBx(ext);
        ins_.push_back(e);
        return at;
    }
    // Points the extension of the two-word instruction at `at` to `target`.
    void patch(uint32_t at, uint32_t target) { ins_[at + 1].setBx(target); }
    void patchHere(uint32_t at) { patch(at, pc()); }

    void finish()
    {
        c_.nregs = static_cast<uint32_t>(max_);
        if (max_ > 0xFFF0)
            fail(err::OutOfMemory, p_->line, p_->col);
        // Mostly made in order already: a check is cheaper than a sort, and the stable sort
        // would allocate.
        const auto byStart = [](const PcRange &a, const PcRange &b) { return a.start < b.start; };
        if (!std::is_sorted(ranges_.begin(), ranges_.end(), byStart))
            std::sort(ranges_.begin(), ranges_.end(), byStart);
        // By instruction; of two names for one, the later one counts.
        auto &sp = c_.spellings;
        const auto byPc = [](const auto &a, const auto &b) { return a.first < b.first; };
        if (!std::is_sorted(sp.begin(), sp.end(), byPc))
            std::stable_sort(sp.begin(), sp.end(), byPc);
        size_t kept = 0;
        for (size_t i = 0; i < sp.size(); ++i) {
            if (kept > 0 && sp[kept - 1].first == sp[i].first)
                --kept;
            sp[kept++] = sp[i];
        }
        sp.resize(kept);
        // The code stays as long as its text: no room left over.
        c_.ins.assign(ins_.begin(), ins_.end());
        c_.k.shrink_to_fit();
        c_.globals.shrink_to_fit();
        c_.builtins.shrink_to_fit();
        c_.names.shrink_to_fit();
        c_.members.shrink_to_fit();
        c_.switches.shrink_to_fit();
        c_.paths.shrink_to_fit();
        c_.ranges.assign(ranges_.begin(), ranges_.end());
        sp.shrink_to_fit();
        c_.spelled.shrink_to_fit();
    }

    [[noreturn]] void fail(int number, int line, int col)
    {
        throw ScriptError::compile(number, line, col, u_.lineText(line));
    }

    // ---- registers ----
    int temp()
    {
        const int r = next_++;
        if (next_ > max_)
            max_ = next_;
        if (next_ > 0xFFF0)
            fail(err::OutOfMemory, line_, col_);
        if (static_cast<size_t>(r) >= counted_.size())
            counted_.resize(static_cast<size_t>(r) + 1, false);
        counted_[static_cast<size_t>(r)] = false;
        return r;
    }
    bool isTemp(int r) const { return r >= locals_; }
    void mayHoldObject(int r)
    {
        if (isTemp(r))
            counted_[static_cast<size_t>(r)] = true;
    }
    void consumed(int r)
    {
        if (isTemp(r) && static_cast<size_t>(r) < counted_.size())
            counted_[static_cast<size_t>(r)] = false;
    }
    // Frees temporaries down to mark; those that may still hold an object are emptied, so an
    // object's last reference goes when the script expects it to.
    void freeTo(int mark, int keep = -1)
    {
        int first = -1;
        auto flush = [&](int end) {
            if (first >= 0)
                out(Opc::Kill, 0, static_cast<uint16_t>(first), 0,
                    static_cast<uint16_t>(end - first));
            first = -1;
        };
        for (int r = mark; r < next_; ++r) {
            if (r != keep && counted_[static_cast<size_t>(r)]) {
                counted_[static_cast<size_t>(r)] = false;
                if (first < 0)
                    first = r;
            } else {
                flush(r);
            }
        }
        flush(next_);
        next_ = mark;
        if (keep >= mark)
            next_ = keep + 1;
    }
    bool refSlot(int r) const
    {
        return r >= 0 && static_cast<size_t>(r) < refSlots_.size() && refSlots_[r];
    }

    // ---- tables ----
    uint32_t constant(const Value &v)
    {
        // Repeats of a number or a text share one entry; the key keeps the subtype.
        const auto next = static_cast<uint32_t>(c_.k.size());
        if (v.type() == Type::String) {
            if (const uint32_t *at = textIndex_.find(v.rawString()))
                return *at;
            textIndex_.insert(v.rawString(), next);
        } else if (!v.counted()) {
            const auto key = std::pair(static_cast<int>(v.type()), v.rawCurrency());
            if (const uint32_t *at = numberIndex_.find(key))
                return *at;
            numberIndex_.insert(key, next);
        }
        c_.k.push_back(v);
        return static_cast<uint32_t>(c_.k.size() - 1);
    }
    uint32_t globalOperand(uint32_t gi)
    {
        if (const uint32_t *at = globalIndex_.find(gi))
            return *at;
        c_.globals.push_back(&g_.table[gi]);
        const uint32_t i = static_cast<uint32_t>(c_.globals.size() - 1);
        globalIndex_.insert(gi, i);
        return i;
    }
    void loadK(int dst, uint32_t k)
    {
        Ins ins {Opc::LoadK, 0, static_cast<uint16_t>(dst), 0, 0};
        ins.setBx(k);
        ins_.push_back(ins);
    }
    uint32_t name(const QString &spelling)
    {
        c_.names.push_back(spelling);
        return static_cast<uint32_t>(c_.names.size() - 1);
    }
    uint32_t site(const QString &folded, const QString &text, int nargs, uint32_t global = 0)
    {
        MemberSite s;
        s.name = folded;
        s.text = text;
        s.nargs = static_cast<uint16_t>(nargs);
        s.global = global;
        c_.members.push_back(std::move(s));
        return static_cast<uint32_t>(c_.members.size() - 1);
    }
    uint32_t memberSite(const Expr *m, int nargs)
    {
        const uint32_t i = site(m->name, memberText(m), nargs);
        if (m->a && m->a->kind == EK::Ident)
            c_.members[i].object = m->a->spelling;
        return i;
    }
    uint32_t builtin(const Builtin *b)
    {
        for (size_t i = 0; i < c_.builtins.size(); ++i)
            if (c_.builtins[i] == b)
                return static_cast<uint32_t>(i);
        c_.builtins.push_back(b);
        return static_cast<uint32_t>(c_.builtins.size() - 1);
    }

    // ---- statement ranges ----
    size_t addRange(uint32_t start, int line, int col, uint32_t resume)
    {
        // Every range ends with the registers it took given back: those from next_ up are
        // its own temporaries, dead once an error leaves it.
        ranges_.push_back(PcRange {start, pc(), resume, line, col, static_cast<uint16_t>(next_)});
        return ranges_.size() - 1;
    }
    void setResume(size_t range, uint32_t target) { ranges_[range].resume = target; }

    void raiseNamed(int number, const QString &spelling)
    {
        out2(Opc::Raise, 0, 0, 0, static_cast<uint16_t>(name(spelling)),
             static_cast<uint32_t>(number));
    }
    void raisePlain(int number)
    {
        out2(Opc::Raise, 0, 0, 0, kNoReg, static_cast<uint32_t>(number));
    }

    // ---- variables ----
    // The variable an identifier names, when it names one the machine can reach.
    bool variable(const Expr *e, Var &v)
    {
        if (e->kind != EK::Ident)
            return false;
        switch (e->res) {
        case Res::Local:
            v.kind = kVarReg;
            v.index = static_cast<uint32_t>(e->slot);
            return true;
        case Res::Field:
            v.kind = kVarField;
            v.index = static_cast<uint32_t>(e->slot);
            return true;
        case Res::Global:
            v.kind = kVarGlobal;
            v.index = globalOperand(static_cast<uint32_t>(e->slot));
            v.explicitCheck = e->explicitCheck;
            return true;
        default: return false;
        }
    }

    // ---- blocks and statements ----
    void block(const Block &b)
    {
        for (Stmt *s : b)
            stmt(s);
    }

    void stmt(Stmt *s)
    {
        line_ = s->line;
        col_ = s->col;
        const int mark = next_;
        const uint32_t start = pc();
        switch (s->kind) {
        case SK::Call:
            if (s->lhs->kind == EK::Call)
                call(s->lhs, -1, true);
            else
                expr(s->lhs);
            break;
        case SK::Assign:
        case SK::Set: assign(s); break;
        case SK::Append: append(s); break;
        case SK::Dim:
        case SK::Nop: return;
        case SK::ReDim: reDim(s); break;
        case SK::Erase: erase(s); break;
        case SK::If: ifStmt(s); return;
        case SK::Select: select(s); return;
        case SK::For: forStmt(s); return;
        case SK::ForEach: forEach(s); return;
        case SK::Do:
        case SK::While: doLoop(s); return;
        case SK::With: with(s); return;
        case SK::Exit: exitStmt(s); break;
        case SK::OnErrorResumeNext: out(Opc::OnError, 1); break;
        case SK::OnErrorGoto0: out(Opc::OnError, 0); break;
        case SK::Randomize:
            if (s->rhs) {
                const int r = expr(s->rhs);
                out(Opc::Randomize, 1, static_cast<uint16_t>(r));
            } else {
                out(Opc::Randomize, 0);
            }
            break;
        }
        freeTo(mark);
        addRange(start, s->line, s->col, 0);
        setResume(ranges_.size() - 1, pc());
    }

    void exitStmt(Stmt *s)
    {
        switch (s->exit) {
        case ExitKind::Do:
        case ExitKind::For: {
            const bool isFor = s->exit == ExitKind::For;
            for (auto it = loops_.rbegin(); it != loops_.rend(); ++it)
                if (it->isFor == isFor) {
                    it->exits.push_back(out2(Opc::Jmp, 0, 0, 0, 0, 0));
                    return;
                }
            raisePlain(err::SyntaxError);
            return;
        }
        default:
            if (p_->kind == ProcKind::Main)
                raisePlain(err::SyntaxError);
            else
                out(Opc::Ret);
            return;
        }
    }

    // The value for an assignment target: a register a value may be computed into in place
    // (a local that holds no reference), or -1.
    int directTarget(const Expr *lhs) const
    {
        if (lhs->kind == EK::Ident && lhs->res == Res::Local && !refSlot(lhs->slot))
            return lhs->slot;
        return -1;
    }

    // Operators whose result is never an object or an array: computed straight into a local.
    static bool plainResult(const Expr *e)
    {
        if (e->kind == EK::Binary)
            return true;
        if (e->kind == EK::Unary)
            return e->op != Op::Pos;
        return false;
    }

    static bool mayBeObject(const Expr *e)
    {
        return !plainResult(e) && e->kind != EK::Literal
            && !(e->kind == EK::Ident && e->res == Res::Const && e->value.type() != Type::Object);
    }

    // An object's default value, taken at once: what is evaluated after it sees whatever that
    // member changed (a Let's subscripts and object, the next operand of a concatenation). A
    // Let's value is converted here only: a default value that is an object is stored as such.
    void valueNow(const Expr *e, int r)
    {
        if (mayBeObject(e))
            out(Opc::Pos, 0, static_cast<uint16_t>(r), static_cast<uint16_t>(r));
    }

    void assign(Stmt *s)
    {
        const bool isSet = s->kind == SK::Set;
        Expr *lhs = s->lhs;
        const uint8_t setx = isSet ? kSetKind : 0;
        if (!isSet) {
            const int d = directTarget(lhs);
            if (d >= 0 && plainResult(s->rhs)) {
                exprTo(s->rhs, d);
                return;
            }
            // module variable = a op b: the result goes straight to the variable.
            if (s->rhs->kind == EK::Binary && storesModule(s->rhs->op)) {
                const int g = directGlobal(lhs);
                if (g >= 0) {
                    binaryToGlobal(s->rhs, static_cast<uint32_t>(g));
                    return;
                }
            }
        }
        Var v;
        if (lhs->kind == EK::Ident) {
            if (variable(lhs, v)) {
                const int r = expr(s->rhs);
                const uint8_t mv = isTemp(r) ? kMove : 0;
                Ins ins {isSet ? Opc::Set : Opc::Let, static_cast<uint8_t>(v.x() | mv),
                         static_cast<uint16_t>(r), 0, 0};
                ins.setBx(v.index);
                ins_.push_back(ins);
                named(pc() - 1, lhs->spelling);
                consumed(r);
                return;
            }
            if (lhs->res == Res::MeMember) {
                const int base = next_;
                exprInto(s->rhs, temp());
                if (isSet)
                    out(Opc::NeedObj, 0, static_cast<uint16_t>(base));
                out2(Opc::SetMe, setx, 0, static_cast<uint16_t>(base), 0,
                     static_cast<uint32_t>(lhs->slot));
                consumed(base);
                return;
            }
            expr(s->rhs);
            raiseNamed(err::IllegalAssignment, lhs->spelling);
            return;
        }
        if (lhs->kind == EK::Member) {
            // The value first, then the object.
            const int val = temp();
            exprInto(s->rhs, val);
            if (isSet)
                out(Opc::NeedObj, 0, static_cast<uint16_t>(val));
            else
                valueNow(s->rhs, val);
            const int obj = objectOf(lhs);
            // SetM reads the value from R[c + nargs] = R[val]: no arguments here.
            out2(Opc::SetM, setx, 0, static_cast<uint16_t>(obj), static_cast<uint16_t>(val),
                 memberSite(lhs, 0));
            consumed(val);
            return;
        }
        if (lhs->kind == EK::Call) {
            assignCall(s, lhs, isSet);
            return;
        }
        expr(s->rhs);
        raisePlain(err::IllegalAssignment);
    }

    // target(args) = value: the value is evaluated first, then the subscripts.
    void assignCall(Stmt *s, Expr *lhs, bool isSet)
    {
        const uint8_t setx = isSet ? kSetKind : 0;
        Expr *callee = lhs->a;
        const int n = static_cast<int>(lhs->args.size());
        const int base = next_;
        for (int i = 0; i <= n; ++i)
            temp();
        const int val = base + n;
        exprInto(s->rhs, val);
        if (isSet)
            out(Opc::NeedObj, 0, static_cast<uint16_t>(val));
        else
            valueNow(s->rhs, val);
        if (callee->kind == EK::Ident) {
            Var v;
            if (variable(callee, v)) {
                args(lhs->args, base, false);
                named(out2(Opc::SetIndex, static_cast<uint8_t>(v.x() | setx), 0,
                           static_cast<uint16_t>(base), static_cast<uint16_t>(n), v.index),
                      callee->spelling);
                consumedRange(base, n + 1);
                return;
            }
            if (callee->res == Res::MeMember) {
                args(lhs->args, base, false);
                out2(Opc::SetMe, setx, 0, static_cast<uint16_t>(base), static_cast<uint16_t>(n),
                     static_cast<uint32_t>(callee->slot));
                consumedRange(base, n + 1);
                return;
            }
            args(lhs->args, base, false);
            raiseNamed(err::IllegalAssignment, callee->spelling);
            return;
        }
        if (callee->kind == EK::Member) {
            args(lhs->args, base, false);
            const int obj = objectOf(callee);
            out2(Opc::SetM, setx, 0, static_cast<uint16_t>(obj), static_cast<uint16_t>(base),
                 memberSite(callee, n));
            consumedRange(base, n + 1);
            return;
        }
        // a(i)(j) = value: every level's subscripts, innermost first, then the walk.
        std::vector<Expr *> levels; // outermost first
        Expr *root = callee;
        for (; root->kind == EK::Call; root = root->a)
            levels.push_back(root);
        Var v;
        if (root->kind == EK::Ident && variable(root, v)
            && !(root->res == Res::Global && globalKind(root) == GKind::Proc)) {
            std::vector<uint16_t> counts;
            const int subs = next_;
            for (size_t k = levels.size(); k-- > 0;) {
                const int m = next_;
                for (size_t i = 0; i < levels[k]->args.size(); ++i)
                    temp();
                args(levels[k]->args, m, false);
                counts.push_back(static_cast<uint16_t>(levels[k]->args.size()));
            }
            // The final subscripts come last.
            c_.paths.push_back(counts);
            const int fin = next_;
            for (int i = 0; i < n; ++i)
                temp();
            // Move the value after them: SetPath finds it after the final subscripts.
            args(lhs->args, fin, false);
            const int val2 = temp();
            out(Opc::Move, 0, static_cast<uint16_t>(val2), static_cast<uint16_t>(val));
            named(out2(Opc::SetPath, static_cast<uint8_t>(v.x() | setx),
                       static_cast<uint16_t>(v.index), static_cast<uint16_t>(subs),
                       static_cast<uint16_t>(n), static_cast<uint32_t>(c_.paths.size() - 1)),
                  root->spelling);
            consumedRange(subs, next_ - subs);
            return;
        }
        // A function's or property's result: assigned through its default member.
        const int holder = temp();
        exprInto(callee, holder);
        args(lhs->args, base, false);
        out2(Opc::SetIndex, static_cast<uint8_t>(kVarReg | setx), 0, static_cast<uint16_t>(base),
             static_cast<uint16_t>(n), static_cast<uint32_t>(holder));
        consumedRange(base, n + 1);
    }

    // The name an instruction's error messages show.
    void named(uint32_t at, const QString &spelling)
    {
        if (!spelling.isEmpty()) {
            const uint32_t *known = spelledIndex_.find(spelling);
            const auto index = known ? *known : static_cast<uint32_t>(c_.spelled.size());
            if (!known) {
                spelledIndex_.insert(spelling, index);
                c_.spelled.push_back(spelling);
            }
            c_.spellings.emplace_back(at, index);
        }
    }

    void consumedRange(int base, int n)
    {
        for (int i = 0; i < n; ++i)
            consumed(base + i);
    }

    static GKind globalKind(const Expr *e) { return e->gkind; }

    void append(Stmt *s)
    {
        Var v;
        if (!variable(s->lhs, v)) {
            raisePlain(err::IllegalAssignment);
            return;
        }
        const int n = static_cast<int>(s->parts.size());
        const int base = next_;
        const int first = temp();
        // The target is read first, as the leftmost operand.
        readVar(s->lhs, first);
        for (int i = 0; i < n; ++i) {
            const int r = temp();
            exprInto(s->parts[static_cast<size_t>(i)], r);
            if (i + 1 < n)
                valueNow(s->parts[static_cast<size_t>(i)], r);
        }
        out2(Opc::Append, v.x(), 0, static_cast<uint16_t>(base), static_cast<uint16_t>(n), v.index);
        consumedRange(base, n + 1);
    }

    void readVar(Expr *e, int dst)
    {
        switch (e->res) {
        case Res::Local:
            out(Opc::Move, 0, static_cast<uint16_t>(dst), static_cast<uint16_t>(e->slot));
            break;
        case Res::Field:
            out(Opc::GetF, 0, static_cast<uint16_t>(dst), static_cast<uint16_t>(e->slot));
            break;
        default:
            named(out2(Opc::GetG, e->explicitCheck ? kExplicit : 0, static_cast<uint16_t>(dst), 0,
                       0, globalOperand(static_cast<uint32_t>(e->slot))),
                  e->spelling);
            break;
        }
        mayHoldObject(dst);
    }

    void reDim(Stmt *s)
    {
        for (ReDimItem &item : s->redims) {
            const int mark = next_;
            const int base = next_;
            for (Expr *b : item.bounds)
                exprInto(b, temp());
            Var v;
            if (!variable(item.target, v)) {
                raiseNamed(err::IllegalAssignment, item.target->spelling);
            } else {
                named(out2(Opc::ReDim, static_cast<uint8_t>(v.x() | (s->preserve ? kSetKind : 0)),
                           0, static_cast<uint16_t>(base),
                           static_cast<uint16_t>(item.bounds.size()), v.index),
                      item.target->spelling);
            }
            freeTo(mark);
        }
    }

    void erase(Stmt *s)
    {
        for (Expr *e : s->erase) {
            Var v;
            if (!variable(e, v)) {
                raisePlain(err::TypeMismatch);
                continue;
            }
            out2(Opc::Erase, v.x(), 0, 0, 0, v.index);
        }
    }

    // ---- control flow ----
    // Code that jumps to the returned instruction's target when cond is false.
    uint32_t jumpUnless(Expr *cond)
    {
        const int mark = next_;
        while (cond->kind == EK::Paren)
            cond = cond->a;
        if (cond->kind == EK::Binary && cond->op >= Op::Eq && cond->op <= Op::Ge) {
            uint8_t hard = static_cast<uint8_t>((hardOperand(cond->a) ? kHardA : 0)
                                                | (hardOperand(cond->b) ? kHardB : 0));
            int ra;
            const int ga = pure(cond->b) ? directGlobal(cond->a) : -1;
            if (ga >= 0) {
                ra = ga;
                hard |= kGA;
            } else {
                ra = expr(cond->a);
            }
            if (!(hard & kGA) && !isTemp(ra) && !pure(cond->b)) {
                const int t = temp();
                out(Opc::Move, 0, static_cast<uint16_t>(t), static_cast<uint16_t>(ra));
                mayHoldObject(t);
                ra = t;
            }
            Value k;
            int rb = -1;
            uint16_t kb = 0;
            const bool useK = knownValue(cond->b, k) && constant(k) <= 0xFFFF;
            if (useK) {
                kb = static_cast<uint16_t>(constant(k));
            } else if (const int gb = directGlobal(cond->b); gb >= 0) {
                rb = gb;
                hard |= kGB;
            } else {
                rb = expr(cond->b);
            }
            const bool objects = (!(hard & kGA) && isTemp(ra) && counted_[static_cast<size_t>(ra)])
                || (rb >= 0 && !(hard & kGB) && isTemp(rb) && counted_[static_cast<size_t>(rb)]);
            if (objects) {
                // Temporaries that may hold objects are emptied by the jump after the test.
                if (!(hard & kGA) && isTemp(ra) && counted_[static_cast<size_t>(ra)]) {
                    hard |= kKillA;
                    counted_[static_cast<size_t>(ra)] = false;
                }
                if (rb >= 0 && !(hard & kGB) && isTemp(rb) && counted_[static_cast<size_t>(rb)]) {
                    hard |= kKillB;
                    counted_[static_cast<size_t>(rb)] = false;
                }
            }
            {
                static constexpr Opc reg[]
                    = {Opc::JNe, Opc::JEq, Opc::JGe, Opc::JLe, Opc::JGt, Opc::JLt};
                static constexpr Opc kon[]
                    = {Opc::JNeK, Opc::JEqK, Opc::JGeK, Opc::JLeK, Opc::JGtK, Opc::JLtK};
                const size_t i = static_cast<size_t>(cond->op) - static_cast<size_t>(Op::Eq);
                const uint32_t at = useK ? out2(kon[i], hard, static_cast<uint16_t>(ra), kb, 0, 0)
                                         : out2(reg[i], hard, static_cast<uint16_t>(ra),
                                                static_cast<uint16_t>(rb), 0, 0);
                freeTo(mark);
                return at;
            }
            // Operands that may hold objects: compared into a value first, so that they can be
            // released before the jump.
            if (hard & kGA) {
                const int t = temp();
                out2(Opc::GetG, 0, static_cast<uint16_t>(t), 0, 0, static_cast<uint32_t>(ra));
                ra = t;
            }
            if (hard & kGB) {
                const int t = temp();
                out2(Opc::GetG, 0, static_cast<uint16_t>(t), 0, 0, static_cast<uint32_t>(rb));
                rb = t;
            }
            hard &= static_cast<uint8_t>(kHardA | kHardB);
            if (useK) {
                rb = temp();
                out(Opc::LoadK, 0, static_cast<uint16_t>(rb), kb, 0);
            }
            const int t = temp();
            static constexpr Opc val[] = {Opc::Eq, Opc::Ne, Opc::Lt, Opc::Gt, Opc::Le, Opc::Ge};
            out(val[static_cast<size_t>(cond->op) - static_cast<size_t>(Op::Eq)], hard,
                static_cast<uint16_t>(t), static_cast<uint16_t>(ra), static_cast<uint16_t>(rb));
            freeTo(mark, t);
            const uint32_t at = out2(Opc::JmpF, 0, static_cast<uint16_t>(t), 0, 0, 0);
            freeTo(mark);
            return at;
        }
        const int r = expr(cond);
        const bool objects = isTemp(r) && counted_[static_cast<size_t>(r)];
        const uint32_t at = out2(Opc::JmpF, objects ? 1 : 0, static_cast<uint16_t>(r), 0, 0, 0);
        consumed(r);
        freeTo(mark);
        return at;
    }

    uint32_t jumpIf(Expr *cond)
    {
        const int mark = next_;
        const int r = expr(cond);
        const bool objects = isTemp(r) && counted_[static_cast<size_t>(r)];
        const uint32_t at = out2(Opc::JmpT, objects ? 1 : 0, static_cast<uint16_t>(r), 0, 0, 0);
        consumed(r);
        freeTo(mark);
        return at;
    }

    void ifStmt(Stmt *s)
    {
        std::vector<uint32_t> ends;
        for (size_t i = 0; i < s->arms.size(); ++i) {
            IfArm &arm = s->arms[i];
            uint32_t skip = UINT32_MAX;
            if (arm.cond) {
                line_ = s->line;
                col_ = s->col;
                const uint32_t start = pc();
                skip = jumpUnless(arm.cond);
                // An error in the condition goes on into the branch.
                addRange(start, s->line, s->col, pc());
            }
            block(arm.body);
            if (i + 1 < s->arms.size())
                ends.push_back(out2(Opc::Jmp, 0, 0, 0, 0, 0));
            if (skip != UINT32_MAX)
                patchHere(skip);
        }
        for (uint32_t e : ends)
            patchHere(e);
    }

    void select(Stmt *s)
    {
        const int mark = next_;
        const int subject = temp();
        const uint32_t start = pc();
        exprInto(s->lhs, subject);
        mayHoldObject(subject);
        const uint8_t hardS = hardOperand(s->lhs) ? kHardA : 0;
        uint32_t sw = UINT32_MAX;
        const int table = switchTable(s);
        if (table >= 0)
            sw = out2(Opc::Switch, 0, static_cast<uint16_t>(subject), 0, 0,
                      static_cast<uint32_t>(table));
        // An error in the subject goes on into the first arm; in an item, into its arm.
        const size_t header = addRange(start, s->line, s->col, 0);
        std::vector<uint32_t> ends;
        std::vector<uint32_t> bodies(s->cases.size());
        for (size_t a = 0; a < s->cases.size(); ++a) {
            CaseArm &arm = s->cases[a];
            std::vector<uint32_t> toNextArm;
            size_t tests = SIZE_MAX;
            if (!arm.items.empty()) {
                const uint32_t first = pc();
                std::vector<uint32_t> toBody;
                for (size_t i = 0; i < arm.items.size(); ++i) {
                    Expr *lo = arm.items[i].lo;
                    const int m = next_;
                    const uint8_t x = static_cast<uint8_t>(hardS | (hardOperand(lo) ? kHardB : 0));
                    Value k;
                    uint32_t fail;
                    if (knownValue(lo, k) && constant(k) <= 0xFFFF) {
                        fail = out2(Opc::JNeK, x, static_cast<uint16_t>(subject),
                                    static_cast<uint16_t>(constant(k)), 0, 0);
                    } else {
                        const int r = expr(lo);
                        fail = out2(Opc::JNe, x, static_cast<uint16_t>(subject),
                                    static_cast<uint16_t>(r), 0, 0);
                    }
                    freeTo(m);
                    if (i + 1 == arm.items.size()) {
                        toNextArm.push_back(fail);
                    } else {
                        toBody.push_back(out2(Opc::Jmp, 0, 0, 0, 0, 0));
                        patchHere(fail);
                    }
                }
                tests = addRange(first, s->line, s->col, 0);
                for (uint32_t b : toBody)
                    patchHere(b);
            }
            bodies[a] = pc();
            if (tests != SIZE_MAX)
                setResume(tests, bodies[a]);
            block(arm.body);
            ends.push_back(out2(Opc::Jmp, 0, 0, 0, 0, 0));
            for (uint32_t f : toNextArm)
                patchHere(f);
        }
        const uint32_t end = pc();
        for (uint32_t e : ends)
            patch(e, end);
        setResume(header, s->cases.empty() ? end : bodies.front());
        if (sw != UINT32_MAX) {
            SwitchTable &t = c_.switches[static_cast<size_t>(table)];
            for (auto it = t.numbers.begin(); it != t.numbers.end(); ++it)
                *it = bodies[*it];
            for (auto it = t.texts.begin(); it != t.texts.end(); ++it)
                *it = bodies[*it];
            t.otherwise = caseElse_ >= 0 ? bodies[static_cast<size_t>(caseElse_)] : end;
        }
        freeTo(mark);
    }

    // A table for a Select Case whose items are all whole-number or all text constants (arm
    // numbers for now; select() turns them into targets), or -1.
    int switchTable(Stmt *s)
    {
        caseElse_ = -1;
        int kind = 0;
        SwitchTable t;
        size_t items = 0;
        for (size_t a = 0; a < s->cases.size(); ++a) {
            const CaseArm &arm = s->cases[a];
            if (arm.items.empty()) {
                if (a + 1 != s->cases.size())
                    return -1;
                caseElse_ = static_cast<int>(a);
            }
            for (const CaseItem &item : arm.items) {
                const Expr *e = item.lo;
                if (!(e->kind == EK::Literal || (e->kind == EK::Ident && e->res == Res::Const)))
                    return -1;
                const Type ty = e->value.type();
                const int k = ty == Type::Integer || ty == Type::Long ? 1
                    : ty == Type::String                              ? 2
                                                                      : 3;
                if (k == 3 || (kind != 0 && k != kind))
                    return -1;
                kind = k;
                ++items;
                if (k == 1) {
                    const int64_t n
                        = ty == Type::Integer ? e->value.rawInteger() : e->value.rawLong();
                    if (!t.numbers.contains(n))
                        t.numbers.insert(n, static_cast<uint32_t>(a));
                } else if (!t.texts.contains(e->value.rawString())) {
                    t.texts.insert(e->value.rawString(), static_cast<uint32_t>(a));
                }
            }
        }
        if (kind == 0 || items < 2)
            return -1;
        t.text = kind == 2;
        c_.switches.push_back(std::move(t));
        return static_cast<int>(c_.switches.size() - 1);
    }

    void forStmt(Stmt *s)
    {
        const int mark = next_;
        const int base = temp();
        temp();
        temp();
        const uint32_t start = pc();
        Var v;
        const bool isVar = variable(s->lhs, v);
        exprInto(s->rhs, base);
        exprInto(s->to, base + 1);
        if (s->step)
            exprInto(s->step, base + 2);
        else
            loadK(base + 2, constant(Value::integer(1)));
        if (!isVar) {
            raiseNamed(err::IllegalAssignment, s->lhs->spelling);
            addRange(start, s->line, s->col, pc());
            freeTo(mark);
            return;
        }
        const uint32_t prep = out2(Opc::ForPrep, v.x(), static_cast<uint16_t>(v.index),
                                   static_cast<uint16_t>(base), 0, 0);
        const size_t header = addRange(start, s->line, s->col, 0);
        const uint32_t top = pc();
        // An error in the header goes on into the body, which then runs once: the stub empties
        // the loop's registers, so that the Next after the body leaves.
        stubs_.push_back(Stub {header, static_cast<uint16_t>(base), 3, top});
        loops_.push_back(LoopCtx {true, {}});
        block(s->body);
        const uint32_t incr = pc();
        const bool quick = v.kind == kVarReg || (v.kind == kVarGlobal && v.index <= 0xFFFF);
        out2(quick ? Opc::ForLoopL : Opc::ForLoop, v.x(), static_cast<uint16_t>(v.index),
             static_cast<uint16_t>(base), 0, top);
        const size_t tail = addRange(incr, s->line, s->col, 0);
        const uint32_t end = pc();
        patch(prep, end);
        setResume(tail, end);
        for (uint32_t e : loops_.back().exits)
            patch(e, end);
        loops_.pop_back();
        freeTo(mark);
    }

    void forEach(Stmt *s)
    {
        const int mark = next_;
        const int it = temp();
        const uint32_t start = pc();
        Var v;
        const bool isVar = variable(s->lhs, v);
        exprInto(s->rhs, it);
        if (!isVar) {
            raiseNamed(err::IllegalAssignment, s->lhs->spelling);
            addRange(start, s->line, s->col, pc());
            freeTo(mark);
            return;
        }
        const uint32_t prep = out2(Opc::EachPrep, 0, 0, static_cast<uint16_t>(it), 0, 0);
        const size_t header = addRange(start, s->line, s->col, 0);
        const uint32_t top = pc();
        const uint32_t next = out2(Opc::EachNext, v.x(), static_cast<uint16_t>(v.index),
                                   static_cast<uint16_t>(it), 0, 0);
        const size_t step = addRange(top, s->line, s->col, 0);
        stubs_.push_back(Stub {header, static_cast<uint16_t>(it), 1, pc()});
        loops_.push_back(LoopCtx {true, {}});
        block(s->body);
        out2(Opc::Loop, 0, 0, 0, 0, top);
        const uint32_t end = pc();
        out(Opc::Kill, 0, static_cast<uint16_t>(it));
        counted_[static_cast<size_t>(it)] = false;
        patch(prep, end);
        patch(next, end);
        setResume(step, end);
        for (uint32_t e : loops_.back().exits)
            patch(e, end);
        loops_.pop_back();
        freeTo(mark);
    }

    void doLoop(Stmt *s)
    {
        const bool isWhile = s->kind == SK::While;
        const bool preTest = isWhile || s->preTest;
        const bool until = !isWhile && s->until;
        const uint32_t top = pc();
        uint32_t exitJump = UINT32_MAX;
        if (preTest && s->rhs) {
            line_ = s->line;
            col_ = s->col;
            exitJump = until ? jumpIf(s->rhs) : jumpUnless(s->rhs);
            // An error in the condition goes on into the body.
            addRange(top, s->line, s->col, pc());
        }
        loops_.push_back(LoopCtx {false, {}});
        block(s->body);
        std::vector<size_t> tails;
        std::vector<uint32_t> leave;
        if (!preTest && s->rhs) {
            line_ = s->line;
            col_ = s->col;
            const uint32_t t = pc();
            // Loop While c leaves when c fails, Loop Until c when it holds; every way back
            // counts a step.
            leave.push_back(until ? jumpIf(s->rhs) : jumpUnless(s->rhs));
            tails.push_back(addRange(t, s->line, s->col, 0));
        }
        out2(Opc::Loop, 0, 0, 0, 0, top);
        const uint32_t end = pc();
        for (uint32_t l : leave)
            patch(l, end);
        if (exitJump != UINT32_MAX)
            patch(exitJump, end);
        for (size_t r : tails)
            setResume(r, end);
        for (uint32_t e : loops_.back().exits)
            patch(e, end);
        loops_.pop_back();
    }

    // The With object lives in a register of its own for the block (s->slot only tells the
    // block's members which With they belong to).
    void with(Stmt *s)
    {
        const int mark = next_;
        const int reg = temp();
        withRegs_.emplace_back(s->slot, reg);
        const uint32_t start = pc();
        exprInto(s->rhs, reg);
        out(Opc::NeedObj, 1, static_cast<uint16_t>(reg));
        // An error in the header goes on into the body, which runs with no object.
        addRange(start, s->line, s->col, pc());
        block(s->body);
        out(Opc::Kill, 0, static_cast<uint16_t>(reg));
        counted_[static_cast<size_t>(reg)] = false;
        withRegs_.pop_back();
        freeTo(mark);
    }

    // The register of the With object the member expressions of With s->slot == key use.
    int withReg(int key) const
    {
        for (auto it = withRegs_.rbegin(); it != withRegs_.rend(); ++it)
            if (it->first == key)
                return it->second;
        return -1;
    }

    // ---- expressions ----
    // e's value into register dst.
    void exprInto(Expr *e, int dst)
    {
        const int r = expr(e, dst);
        if (r != dst) {
            out(Opc::Move, 0, static_cast<uint16_t>(dst), static_cast<uint16_t>(r));
            mayHoldObject(dst);
        }
    }

    // e's value straight into a local (an assignment of an operator's result).
    void exprTo(Expr *e, int local)
    {
        const int r = expr(e, local);
        if (r != local)
            out(Opc::Move, 0, static_cast<uint16_t>(local), static_cast<uint16_t>(r));
    }

    // Compiles e and returns the register that holds its value: a local's own register when
    // e reads one (and want is -1), else want, else a new temporary.
    int expr(Expr *e, int want = -1)
    {
        switch (e->kind) {
        case EK::Literal: {
            const int d = want >= 0 ? want : temp();
            if (e->value.type() == Type::Empty)
                out(Opc::LoadEmpty, 0, static_cast<uint16_t>(d));
            else
                loadK(d, constant(e->value));
            return d;
        }
        case EK::Ident: return ident(e, want);
        case EK::Call: return call(e, want, false);
        case EK::Member: return member(e, want);
        case EK::With: {
            if (const int r = e->slot >= 0 ? withReg(e->slot) : -1; r >= 0)
                return r;
            // .member outside any With compiles, and fails when it runs.
            const int d = want >= 0 ? want : temp();
            raisePlain(err::InvalidReference);
            return d;
        }
        case EK::Me: {
            const int d = want >= 0 ? want : temp();
            out(Opc::LoadMe, 0, static_cast<uint16_t>(d));
            mayHoldObject(d);
            return d;
        }
        case EK::New: {
            const int d = want >= 0 ? want : temp();
            out2(Opc::New, 0, static_cast<uint16_t>(d), 0, 0,
                 site(e->name, e->spelling, 0, globalOperand(static_cast<uint32_t>(e->slot))));
            mayHoldObject(d);
            return d;
        }
        case EK::Paren: {
            const int r = expr(e->a, want);
            if (want < 0 && !isTemp(r)) {
                // (x) is a value: a copy, never the variable itself.
                const int d = temp();
                out(Opc::Move, 0, static_cast<uint16_t>(d), static_cast<uint16_t>(r));
                mayHoldObject(d);
                return d;
            }
            return r;
        }
        case EK::Missing: {
            const int d = want >= 0 ? want : temp();
            out(Opc::LoadMissing, 0, static_cast<uint16_t>(d));
            return d;
        }
        case EK::Unary: return unary(e, want);
        case EK::Binary: return binary(e, want);
        }
        return want >= 0 ? want : temp();
    }

    int ident(Expr *e, int want)
    {
        auto dest = [&]() { return want >= 0 ? want : temp(); };
        switch (e->res) {
        case Res::Local:
            if (want >= 0 && want != e->slot) {
                out(Opc::Move, 0, static_cast<uint16_t>(want), static_cast<uint16_t>(e->slot));
                mayHoldObject(want);
                return want;
            }
            return e->slot;
        case Res::Const: {
            const int d = dest();
            loadK(d, constant(e->value));
            return d;
        }
        case Res::Field: {
            const int d = dest();
            out(Opc::GetF, 0, static_cast<uint16_t>(d), static_cast<uint16_t>(e->slot));
            mayHoldObject(d);
            return d;
        }
        case Res::Global: {
            const int d = dest();
            named(out2(Opc::GetG, e->explicitCheck ? kExplicit : 0, static_cast<uint16_t>(d), 0, 0,
                       globalOperand(static_cast<uint32_t>(e->slot))),
                  e->spelling);
            mayHoldObject(d);
            return d;
        }
        case Res::MeMember: {
            const int d = dest();
            const int base = next_;
            out2(Opc::CallMe, 0, static_cast<uint16_t>(d), static_cast<uint16_t>(base), 0,
                 static_cast<uint32_t>(e->slot));
            mayHoldObject(d);
            return d;
        }
        case Res::Builtin: {
            const int d = dest();
            named(out2(Opc::CallB, 0, static_cast<uint16_t>(d), static_cast<uint16_t>(next_), 0,
                       builtin(e->builtin)),
                  e->spelling);
            mayHoldObject(d);
            return d;
        }
        case Res::Err: {
            const int d = dest();
            out(Opc::LoadErr, 0, static_cast<uint16_t>(d));
            mayHoldObject(d);
            return d;
        }
        case Res::Eval:
        case Res::Execute:
        case Res::ExecuteGlobal:
        case Res::GetRef: {
            const int d = dest();
            raiseNamed(err::WrongArgCount, e->spelling);
            return d;
        }
        case Res::Unresolved: break;
        }
        const int d = dest();
        raiseNamed(err::VariableUndefined, e->spelling);
        return d;
    }

    int unary(Expr *e, int want)
    {
        Value k;
        if (e->op != Op::Not && knownValue(e, k)) {
            const int d = want >= 0 ? want : temp();
            loadK(d, constant(k));
            return d;
        }
        const int mark = next_;
        const int r = expr(e->a);
        const Opc op = e->op == Op::Neg ? Opc::Neg : e->op == Op::Not ? Opc::Not : Opc::Pos;
        const int d = operation(op, 0, mark, want, r, 0);
        if (op == Opc::Pos)
            mayHoldObject(d);
        return d;
    }

    // Emits op into want, or into the first temporary the operands used (or a new one), and
    // frees the operands' temporaries.
    int operation(Opc op, uint8_t x, int mark, int want, int b, uint16_t c)
    {
        int d = want;
        if (d < 0) {
            if (next_ == mark)
                temp();
            d = mark;
        }
        out(op, x, static_cast<uint16_t>(d), static_cast<uint16_t>(b), c);
        freeTo(mark, want >= 0 ? -1 : d);
        if (isTemp(d))
            counted_[static_cast<size_t>(d)] = false;
        return d;
    }

    // A module variable read as an operand where it is (no procedure to call, no Option
    // Explicit check to make): its index into the code's module names, or -1.
    int directGlobal(const Expr *e)
    {
        if (e->kind != EK::Ident || e->res != Res::Global || e->explicitCheck)
            return -1;
        const GKind k = globalKind(e);
        if (k != GKind::Var && k != GKind::Undeclared)
            return -1;
        const uint32_t i = globalOperand(static_cast<uint32_t>(e->slot));
        return i <= 0xFFFF ? static_cast<int>(i) : -1;
    }

    struct BinOp
    {
        Opc op;
        uint8_t x;
        int b;
        uint16_t c;
        int mark;
    };

    int binary(Expr *e, int want)
    {
        const BinOp o = binaryOperands(e);
        return operation(o.op, o.x, o.mark, want, o.b, o.c);
    }

    // An operator's result straight into module variable g (an index into code.globals).
    void binaryToGlobal(Expr *e, uint32_t g)
    {
        const BinOp o = binaryOperands(e);
        for (int r = o.mark; r < next_; ++r) {
            if (!counted_[static_cast<size_t>(r)])
                continue;
            // An object operand goes before the variable takes the result: its
            // Class_Terminate may read the variable.
            const int d = operation(o.op, o.x, o.mark, -1, o.b, o.c);
            Ins ins {Opc::Let, static_cast<uint8_t>(kVarGlobal | kMove), static_cast<uint16_t>(d),
                     0, 0};
            ins.setBx(g);
            ins_.push_back(ins);
            freeTo(o.mark);
            return;
        }
        out(o.op, static_cast<uint8_t>(o.x | kGD), static_cast<uint16_t>(g),
            static_cast<uint16_t>(o.b), o.c);
        freeTo(o.mark);
    }

    // Operators whose instructions read module variables in place (and arithmetic, whose
    // instructions also store into one).
    static bool readsModule(Op op)
    {
        switch (op) {
        case Op::Add:
        case Op::Sub:
        case Op::Mul:
        case Op::Div:
        case Op::IntDiv:
        case Op::Mod:
        case Op::Pow:
        case Op::Concat:
        case Op::Eq:
        case Op::Ne:
        case Op::Lt:
        case Op::Gt:
        case Op::Le:
        case Op::Ge: return true;
        default: return false;
        }
    }
    static bool storesModule(Op op) { return readsModule(op) && !(op >= Op::Eq && op <= Op::Ge); }

    BinOp binaryOperands(Expr *e)
    {
        const int mark = next_;
        uint8_t gx = 0;
        int ra;
        const bool direct = readsModule(e->op);
        const int ga = direct && pure(e->b) ? directGlobal(e->a) : -1;
        if (ga >= 0) {
            ra = ga;
            gx |= kGB;
        } else {
            ra = expr(e->a);
        }
        if (!(gx & kGB) && !isTemp(ra) && !pure(e->b)) {
            // The right side may change the variable the left one reads: read it now.
            const int t = temp();
            out(Opc::Move, 0, static_cast<uint16_t>(t), static_cast<uint16_t>(ra));
            mayHoldObject(t);
            ra = t;
        }
        Opc op = Opc::Add;
        Opc opk = Opc::Count_;
        uint8_t x = 0;
        switch (e->op) {
        case Op::Add:
            op = Opc::Add;
            opk = Opc::AddK;
            break;
        case Op::Sub:
            op = Opc::Sub;
            opk = Opc::SubK;
            break;
        case Op::Mul:
            op = Opc::Mul;
            opk = Opc::MulK;
            break;
        case Op::Div:
            op = Opc::Div;
            opk = Opc::DivK;
            break;
        case Op::IntDiv:
            op = Opc::IntDiv;
            opk = Opc::IntDivK;
            break;
        case Op::Mod:
            op = Opc::Mod;
            opk = Opc::ModK;
            break;
        case Op::Pow: op = Opc::Pow; break;
        case Op::Concat:
            op = Opc::Concat;
            opk = Opc::ConcatK;
            break;
        case Op::And: op = Opc::And; break;
        case Op::Or: op = Opc::Or; break;
        case Op::Xor: op = Opc::Xor; break;
        case Op::Eqv: op = Opc::Eqv; break;
        case Op::Imp: op = Opc::Imp; break;
        case Op::Is: op = Opc::Is; break;
        case Op::Eq:
        case Op::Ne:
        case Op::Lt:
        case Op::Gt:
        case Op::Le:
        case Op::Ge: {
            static constexpr Opc cmp[] = {Opc::Eq, Opc::Ne, Opc::Lt, Opc::Gt, Opc::Le, Opc::Ge};
            op = cmp[static_cast<size_t>(e->op) - static_cast<size_t>(Op::Eq)];
            x = static_cast<uint8_t>((hardOperand(e->a) ? kHardA : 0)
                                     | (hardOperand(e->b) ? kHardB : 0));
            break;
        }
        default: break;
        }
        Value k;
        uint16_t operandB;
        Opc chosen = op;
        if (opk != Opc::Count_ && knownValue(e->b, k) && constant(k) <= 0xFFFF) {
            chosen = opk;
            operandB = static_cast<uint16_t>(constant(k));
        } else if (const int gb = direct ? directGlobal(e->b) : -1; gb >= 0) {
            operandB = static_cast<uint16_t>(gb);
            gx |= kGC;
        } else {
            operandB = static_cast<uint16_t>(expr(e->b));
        }
        return BinOp {chosen, static_cast<uint8_t>(x | gx), ra, operandB, mark};
    }

    // The object a member expression is on, in a register (the With object's own register).
    int objectOf(Expr *m)
    {
        Expr *base = m->a;
        if (base->kind == EK::Ident && base->res == Res::Local)
            return base->slot;
        if (base->kind == EK::With && base->slot >= 0 && withReg(base->slot) >= 0)
            return withReg(base->slot);
        const int t = temp();
        exprInto(base, t);
        mayHoldObject(t);
        return t;
    }

    // The member as the script spells it, with its object when that is a plain name.
    static QString memberText(const Expr *m)
    {
        QString prefix;
        for (const Expr *b = m->a; b; b = b->kind == EK::Member ? b->a : nullptr) {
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

    // obj.name as a value: a property get or a call without arguments.
    int member(Expr *e, int want)
    {
        const int mark = next_;
        const int obj = objectOf(e);
        const int d = want >= 0 ? want : temp();
        out2(Opc::CallM, 0, static_cast<uint16_t>(d), static_cast<uint16_t>(obj),
             static_cast<uint16_t>(next_), memberSite(e, 0));
        freeTo(mark, want >= 0 ? -1 : d);
        mayHoldObject(d);
        return d;
    }

    // Arguments into R[base..]: by reference where the callee may take them so (plain
    // variables, elements of an array variable), else by value.
    void args(const std::vector<Expr *> &src, int base, bool byRef, bool plainByRef = false)
    {
        for (size_t i = 0; i < src.size(); ++i) {
            const int r = base + static_cast<int>(i);
            Expr *a = src[i];
            if ((byRef || plainByRef) && a->kind == EK::Ident) {
                switch (a->res) {
                case Res::Local:
                    out(Opc::RefL, 0, static_cast<uint16_t>(r), static_cast<uint16_t>(a->slot));
                    continue;
                case Res::Field:
                    out(Opc::RefF, 0, static_cast<uint16_t>(r), static_cast<uint16_t>(a->slot));
                    mayHoldObject(r);
                    continue;
                case Res::Global:
                    named(out2(Opc::RefG, a->explicitCheck ? kExplicit : 0,
                               static_cast<uint16_t>(r), 0, 0,
                               globalOperand(static_cast<uint32_t>(a->slot))),
                          a->spelling);
                    mayHoldObject(r);
                    continue;
                default: break;
                }
            }
            if (byRef && a->kind == EK::Call && a->a->kind == EK::Ident && !a->args.empty()) {
                Var v;
                if (variable(a->a, v)
                    && !(a->a->res == Res::Global && globalKind(a->a) == GKind::Proc)) {
                    // An element of an array variable goes by reference; anything else (a
                    // function's result, an object's default member) by value.
                    const int m = next_;
                    const uint32_t check
                        = out2(Opc::IfArray, v.x(), static_cast<uint16_t>(v.index), 0, 0, 0);
                    const int subs = next_;
                    for (size_t j = 0; j < a->args.size(); ++j)
                        temp();
                    args(a->args, subs, false);
                    named(out2(Opc::RefElem, v.x(), static_cast<uint16_t>(r),
                               static_cast<uint16_t>(subs), static_cast<uint16_t>(a->args.size()),
                               v.index),
                          a->a->spelling);
                    const uint32_t over = out2(Opc::Jmp, 0, 0, 0, 0, 0);
                    freeTo(m);
                    patchHere(check);
                    exprInto(a, r);
                    patchHere(over);
                    mayHoldObject(r);
                    continue;
                }
            }
            exprInto(a, r);
        }
    }

    // A call f(args), as a value (want) or as a statement.
    int call(Expr *e, int want, bool statement)
    {
        Expr *callee = e->a;
        const int n = static_cast<int>(e->args.size());
        const uint8_t sx = statement ? kStatement : 0;
        const int mark = next_;
        auto result = [&]() -> int {
            if (statement)
                return kNoReg;
            return want >= 0 ? want : temp();
        };
        if (callee->kind == EK::Ident) {
            switch (callee->res) {
            case Res::Builtin: {
                const int d = result();
                const int base = next_;
                for (int i = 0; i < n; ++i)
                    temp();
                args(e->args, base, false);
                named(out2(Opc::CallB, sx, static_cast<uint16_t>(d), static_cast<uint16_t>(base),
                           static_cast<uint16_t>(n), builtin(callee->builtin)),
                      callee->spelling);
                consumedRange(base, n);
                return done(mark, d, want, statement);
            }
            case Res::Global: {
                if (globalKind(callee) == GKind::Proc) {
                    const int d = result();
                    const int base = next_;
                    for (int i = 0; i < n; ++i)
                        temp();
                    args(e->args, base, true);
                    named(out2(Opc::Call, sx, static_cast<uint16_t>(d), static_cast<uint16_t>(base),
                               static_cast<uint16_t>(n),
                               globalOperand(static_cast<uint32_t>(callee->slot))),
                          callee->spelling);
                    consumedRange(base, n);
                    return done(mark, d, want, statement);
                }
                [[fallthrough]];
            }
            case Res::Local:
            case Res::Field: {
                Var v;
                variable(callee, v);
                const int d = result();
                // a(i) with i a local: the index read from its own register.
                if (n == 1 && e->args[0]->kind == EK::Ident && e->args[0]->res == Res::Local) {
                    named(out2(Opc::Index, static_cast<uint8_t>(v.x() | sx | kBorrowed),
                               static_cast<uint16_t>(d), static_cast<uint16_t>(e->args[0]->slot), 1,
                               v.index),
                          callee->spelling);
                    return done(mark, d, want, statement);
                }
                const int base = next_;
                for (int i = 0; i < n; ++i)
                    temp();
                // An object's default member (a GetRef reference, say) takes variables and
                // elements by reference; an array's subscripts read them through it.
                args(e->args, base, true);
                const bool late
                    = callee->res == Res::Local && p_->implicitLocals.contains(callee->name);
                named(out2(Opc::Index, static_cast<uint8_t>(v.x() | sx | (late ? kLate : 0)),
                           static_cast<uint16_t>(d), static_cast<uint16_t>(base),
                           static_cast<uint16_t>(n), v.index),
                      callee->spelling);
                consumedRange(base, n);
                return done(mark, d, want, statement);
            }
            case Res::MeMember: {
                const int d = result();
                const int base = next_;
                for (int i = 0; i < n; ++i)
                    temp();
                args(e->args, base, true);
                out2(Opc::CallMe, sx, static_cast<uint16_t>(d), static_cast<uint16_t>(base),
                     static_cast<uint16_t>(n), static_cast<uint32_t>(callee->slot));
                consumedRange(base, n);
                return done(mark, d, want, statement);
            }
            case Res::Const: {
                const int d = result();
                if (n == 0 && statement)
                    return d;
                raiseNamed(err::TypeMismatch, callee->spelling);
                return done(mark, d, want, statement);
            }
            case Res::Eval:
            case Res::Execute:
            case Res::ExecuteGlobal:
            case Res::GetRef: {
                const int d = result();
                const int base = next_;
                for (int i = 0; i < n; ++i)
                    temp();
                args(e->args, base, false);
                const uint8_t which = callee->res == Res::Eval ? 0
                    : callee->res == Res::Execute              ? 1
                    : callee->res == Res::ExecuteGlobal        ? 2
                                                               : 3;
                out2(Opc::Special, which, static_cast<uint16_t>(d), static_cast<uint16_t>(base),
                     static_cast<uint16_t>(n), name(callee->spelling));
                consumedRange(base, n);
                return done(mark, d, want, statement);
            }
            case Res::Err: {
                const int d = result();
                if (n == 0) {
                    if (d != kNoReg)
                        out(Opc::LoadErr, 0, static_cast<uint16_t>(d));
                    return done(mark, d, want, statement);
                }
                const int obj = temp();
                out(Opc::LoadErr, 0, static_cast<uint16_t>(obj));
                mayHoldObject(obj);
                const int base = next_;
                for (int i = 0; i < n; ++i)
                    temp();
                args(e->args, base, false);
                out2(Opc::CallV, sx, static_cast<uint16_t>(d), static_cast<uint16_t>(obj),
                     static_cast<uint16_t>(base), site(QString(), callee->spelling, n));
                consumedRange(base, n);
                return done(mark, d, want, statement);
            }
            case Res::Unresolved: {
                const int d = result();
                raiseNamed(err::TypeMismatch, callee->spelling);
                return done(mark, d, want, statement);
            }
            }
        }
        if (callee->kind == EK::Member) {
            if (callee->a && callee->a->kind == EK::Ident && callee->a->res == Res::Err
                && callee->name == u"raise"_s) {
                const int base = next_;
                for (int i = 0; i < n; ++i)
                    temp();
                args(e->args, base, false);
                out(Opc::ErrRaise, 0, 0, static_cast<uint16_t>(base), static_cast<uint16_t>(n));
                const int d = result();
                if (d != kNoReg)
                    out(Opc::LoadEmpty, 0, static_cast<uint16_t>(d));
                return done(mark, d, want, statement);
            }
            // The arguments first, then the object: they may change what it names.
            const int d = result();
            const int base = next_;
            for (int i = 0; i < n; ++i)
                temp();
            args(e->args, base, true);
            const int obj = objectOf(callee);
            out2(Opc::CallM, sx, static_cast<uint16_t>(d), static_cast<uint16_t>(obj),
                 static_cast<uint16_t>(base), memberSite(callee, n));
            consumedRange(base, n);
            return done(mark, d, want, statement);
        }
        // Anything else: its value, indexed or called through its default member.
        const int target = temp();
        exprInto(callee, target);
        const int d = result();
        const int base = next_;
        for (int i = 0; i < n; ++i)
            temp();
        args(e->args, base, false);
        out2(Opc::CallV, sx, static_cast<uint16_t>(d), static_cast<uint16_t>(target),
             static_cast<uint16_t>(base), site(QString(), QString(), n));
        consumedRange(base, n);
        return done(mark, d, want, statement);
    }

    int done(int mark, int d, int want, bool statement)
    {
        if (statement) {
            freeTo(mark);
            return kNoReg;
        }
        freeTo(mark, want >= 0 ? -1 : d);
        mayHoldObject(d);
        return d;
    }

    Unit &u_;
    Globals &g_;
    Proc *p_;
    Code &c_;
    std::vector<Ins> ins_; // the code as it is made
    std::vector<PcRange> ranges_;
    int locals_ = 0; // registers below are the procedure's variables, above temporaries
    std::vector<std::pair<int, int>> withRegs_; // With blocks open: (s->slot, register)
    int next_ = 0;
    int max_ = 0;
    int line_ = 0;
    int col_ = 0;
    std::vector<bool> refSlots_;
    std::vector<bool> counted_;
    std::vector<LoopCtx> loops_;
    EntryIndex<uint32_t> globalIndex_;
    EntryIndex<QString> textIndex_; // constants by value, keeping their subtype
    EntryIndex<std::pair<int, int64_t>> numberIndex_;
    EntryIndex<QString> spelledIndex_;
    int caseElse_ = -1; // switchTable(): the Case Else arm
    std::vector<Stub> stubs_;
};

Code *newCode(Unit &u)
{
    u.codes.push_back(std::make_unique<Code>());
    return u.codes.back().get();
}

} // namespace

void generateProc(Unit &u, Globals &g, Proc *p, const Block &body)
{
    Code *c = newCode(u);
    Gen(u, g, p, *c).body(body);
    p->code = c;
}

void generateProc(Unit &u, Globals &g, Proc *p)
{
    generateProc(u, g, p, p->body);
}

class MainCode::Impl
{
public:
    Impl(Unit &u, Globals &g)
        : code(newCode(u))
        , gen(u, g, u.main, *code)
    { }
    Code *code;
    Gen gen;
};

MainCode::MainCode(Unit &unit, Globals &globals)
    : unit_(unit)
    , d_(std::make_unique<Impl>(unit, globals))
{ }

MainCode::~MainCode() = default;

void MainCode::statement(Stmt *s)
{
    d_->gen.statement(s);
}

void MainCode::finish()
{
    d_->gen.end();
    unit_.main->code = d_->code;
}

void generateCode(Unit &unit, Globals &globals)
{
    if (unit.expression) {
        Code *c = newCode(unit);
        Gen(unit, globals, unit.main, *c).expression(unit.expression);
        unit.main->code = c;
    } else {
        generateProc(unit, globals, unit.main);
    }
    for (Proc *p : unit.procs)
        generateProc(unit, globals, p);
    for (ClassDef *cls : unit.classes)
        for (Proc *p : cls->procs)
            generateProc(unit, globals, p);
}

} // namespace vbs
