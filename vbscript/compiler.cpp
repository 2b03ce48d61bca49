#include "compiler.h"

#include "error.h"
#include "library/builtins.h"
#include "operators.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace vbs {

namespace {

struct Registry
{
    QHash<QString, const Builtin *> functions;
    QHash<QString, Value> constants;
    Registry()
    {
        for (auto family :
             {conversionBuiltins(), typeInfoBuiltins(), stringBuiltins(), mathBuiltins(),
              dateBuiltins(), formatBuiltins(), arrayBuiltins(), hostBuiltins()})
            for (const Builtin &b : family)
                functions.insert(QString::fromLatin1(b.name).toLower(), &b);
        for (auto &[name, value] : builtinConstants())
            constants.insert(name.toLower(), value);
    }
};

const Registry &registry()
{
    static const Registry r;
    return r;
}

struct Pending
{
    GKind kind = GKind::Var;
    Proc *proc = nullptr;
    ClassDef *cls = nullptr;
    Value value;
    QString spelling;
};

struct Ctx
{
    Proc *proc = nullptr;
    ClassDef *cls = nullptr;
    bool isMain = true;
    NameSlots locals;
    QSet<QString> implicit; // locals made by use, not declared
    QHash<QString, Value> consts;
    std::vector<int> withSlots;
    int numLocals = 0;
    QString resultName; // Execute/Eval inside a function: its name as its value
    int resultSlot = -1;
};

} // namespace

class Compiler
{
public:
    // keepTree: the tree stays with the code (a text compiled whole), so late uses are its nodes.
    Compiler(Unit &u, Globals &g, bool keepTree)
        : u_(u)
        , g_(g)
        , arena_(&u.nodes)
        , keepTree_(keepTree)
    { }

    // ---- a text a part at a time (see Resolver) ----
    Resolver::Found lookup(const QString &name) const
    {
        if (pending_.contains(name))
            return Resolver::Found::ThisText;
        const int gi = g_.find(name);
        if ((gi >= 0 && g_.table[static_cast<size_t>(gi)].kind != GKind::Undeclared)
            || findConstant(name) || name == u"err"_s || name == u"eval"_s || name == u"execute"_s
            || name == u"executeglobal"_s || name == u"getref"_s || findBuiltin(name))
            return Resolver::Found::Elsewhere;
        return Resolver::Found::Nowhere;
    }
    void define(Proc *p)
    {
        Pending d;
        d.kind = GKind::Proc;
        d.proc = p;
        define(p->name, p->spelling, d, p->line, p->col);
    }
    void define(ClassDef *c)
    {
        Pending d;
        d.kind = GKind::Class;
        d.cls = c;
        define(c->name, c->spelling, d, c->line, 1);
    }
    void defineVariable(const DimDecl &dim)
    {
        Pending d;
        d.kind = GKind::Var;
        define(dim.name, dim.spelling, d, dim.line, dim.col);
    }
    void defineConstant(const ConstDecl &cd)
    {
        Ctx empty;
        Pending d;
        d.kind = GKind::Const;
        d.value = constValue(cd.value, empty);
        define(cd.name, cd.spelling, d, cd.line, cd.col);
    }
    void statement(Stmt *s, NodeArena &nodes)
    {
        if (!streamMain_) {
            streamMain_ = std::make_unique<Ctx>(mainContext(CompileScope {}));
        }
        arena_ = &nodes;
        stmt(s, *streamMain_);
    }
    void procedure(Proc *p, NodeArena &nodes)
    {
        arena_ = &nodes;
        procedure(p, nullptr);
    }
    void classDef(ClassDef *c, NodeArena &nodes)
    {
        arena_ = &nodes;
        classDef(c);
    }
    void finish()
    {
        if (!streamMain_)
            streamMain_ = std::make_unique<Ctx>(mainContext(CompileScope {}));
        finishProc(u_.main, *streamMain_);
        part(Resolver::Phase::Install, 0);
        install();
        releaseInTextOrder();
        bindLateLocals();
    }

    void part(Resolver::Phase phase, uint32_t ordinal)
    {
        ranked_ = true;
        part_ = (static_cast<uint64_t>(phase) << 56) | (static_cast<uint64_t>(ordinal) << 32);
    }

    // Resolves again a procedure's body read anew: into its frame as it is.
    void again(Proc *p, Proc *again, ClassDef *cls, NodeArena &nodes)
    {
        arena_ = &nodes;
        again_ = true;
        Ctx c;
        c.proc = p;
        c.cls = p->cls;
        c.isMain = false;
        c.locals = p->locals;
        c.numLocals = p->numLocals;
        for (const QString &n : p->implicitLocals)
            if (c.locals.contains(n))
                c.implicit.insert(n);
        if (cls) {
            Ctx empty;
            empty.cls = p->cls;
            for (ConstDecl &cd : cls->consts)
                classConsts_[p->cls].insert(cd.name, constValue(cd.value, empty));
        }
        for (ConstDecl &cd : again->consts)
            c.consts.insert(cd.name, constValue(cd.value, c));
        block(again->body, c);
    }

    void program(const CompileScope &scope)
    {
        procScope_ = scope.outer != nullptr;
        collectModule();
        Ctx main = mainContext(scope);
        // Declared in a procedure's scope, the names are locals of that call.
        if (procScope_) {
            for (DimDecl &d : u_.main->dims)
                if (!main.locals.contains(d.name)) {
                    d.slot = main.numLocals++;
                    main.locals.insert(d.name, d.slot);
                }
            localConsts(main);
        }
        // Module-level consts are known before any code runs.
        block(u_.main->body, main);
        finishProc(u_.main, main);
        for (Proc *p : u_.procs)
            procedure(p, nullptr);
        for (ClassDef *c : u_.classes)
            classDef(c);
        install();
        bindLateLocals();
    }

    void expression(const CompileScope &scope)
    {
        Ctx main = mainContext(scope);
        expr(u_.expression, main);
        finishProc(u_.main, main);
    }

private:
    [[noreturn]] void fail(int number, int line, int col)
    {
        throw ScriptError::compile(number, line, col, u_.lineText(line));
    }

    Ctx mainContext(const CompileScope &scope)
    {
        Ctx c;
        c.proc = u_.main;
        c.isMain = true;
        u_.main->optionExplicit = u_.optionExplicit;
        if (scope.outer) {
            Proc *o = scope.outer;
            c.locals = o->locals;
            c.numLocals = o->numLocals;
            c.cls = o->cls;
            c.isMain = false;
            u_.main->outerLocals = o->numLocals;
            u_.main->cls = o->cls;
            if (scope.dyn)
                for (auto it = scope.dyn->index.cbegin(); it != scope.dyn->index.cend(); ++it)
                    if (!c.locals.contains(it.key())) {
                        const int slot = c.numLocals++;
                        c.locals.insert(it.key(), slot);
                        u_.main->dynSlots.emplace_back(slot, *it);
                    }
            if (o->resultSlot >= 0) {
                c.resultName = o->name; // the function's value, unless called
                c.resultSlot = o->resultSlot;
            }
        }
        return c;
    }

    // A module name this text made is used: its place in the release order is that of its
    // first use had the text been resolved whole (top level, procedures, classes, the rest).
    void used(int gi)
    {
        if (!ranked_ || gi < base_)
            return;
        const auto k = static_cast<size_t>(gi - base_);
        if (rank_.size() <= k)
            rank_.resize(k + 1, UINT64_MAX);
        rank_[k] = std::min(rank_[k], part_ | uses_++);
    }

    void releaseInTextOrder()
    {
        auto &order = g_.order;
        const auto rank = [&](uint32_t gi) {
            const auto k = static_cast<size_t>(gi) - static_cast<size_t>(base_);
            return k < rank_.size() ? rank_[k] : UINT64_MAX;
        };
        std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(orderBase_), order.end(),
                         [&](uint32_t a, uint32_t b) { return rank(a) < rank(b); });
        rank_ = std::vector<uint64_t>();
    }

    void define(const QString &name, const QString &spelling, Pending p, int line, int col)
    {
        // A procedure defined again replaces the earlier one.
        auto it = pending_.constFind(name);
        if (it != pending_.constEnd() && !(it->kind == GKind::Proc && p.kind == GKind::Proc))
            fail(err::NameRedefined, line, col);
        p.spelling = spelling;
        pending_.insert(name, p);
    }

    void collectModule()
    {
        for (Proc *p : u_.procs) {
            Pending d;
            d.kind = GKind::Proc;
            d.proc = p;
            define(p->name, p->spelling, d, p->line, p->col);
        }
        for (ClassDef *c : u_.classes) {
            Pending d;
            d.kind = GKind::Class;
            d.cls = c;
            define(c->name, c->spelling, d, c->line, 1);
        }
        for (DimDecl &dim : u_.main->dims) {
            if (procScope_)
                break;
            Pending d;
            d.kind = GKind::Var;
            define(dim.name, dim.spelling, d, dim.line, dim.col);
        }
        Ctx empty;
        for (ConstDecl &cd : u_.main->consts) {
            if (procScope_) {
                constValue(cd.value, empty); // still only a literal
                continue;
            }
            Pending d;
            d.kind = GKind::Const;
            d.value = constValue(cd.value, empty);
            define(cd.name, cd.spelling, d, cd.line, cd.col);
        }
    }

    // Constants of a text run in a procedure belong to that call, as its Dims do: each becomes
    // a local set before the text's first statement.
    void localConsts(Ctx &main)
    {
        Block inits;
        for (ConstDecl &cd : u_.main->consts) {
            if (!main.locals.contains(cd.name))
                main.locals.insert(cd.name, main.numLocals++);
            Expr *target = arena_->newExpr(EK::Ident, cd.line, cd.col);
            target->name = cd.name;
            target->spelling = cd.spelling;
            Stmt *s = arena_->newStmt(SK::Assign, cd.line, cd.col);
            s->lhs = target;
            s->rhs = cd.value;
            inits.push_back(s);
        }
        u_.main->consts.clear();
        Block &body = u_.main->body;
        body.insert(body.begin(), inits.begin(), inits.end());
    }

    // Module definitions go into the global table only now that everything compiled.
    void install()
    {
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            int i = g_.intern(it.key(), it->spelling);
            used(i);
            Global &gl = g_.table[static_cast<size_t>(i)];
            switch (it->kind) {
            case GKind::Var:
                if (gl.kind != GKind::Var) {
                    gl.kind = GKind::Var;
                    gl.value = Value();
                }
                gl.proc = nullptr;
                gl.cls = nullptr;
                break;
            case GKind::Const:
                gl.kind = GKind::Const;
                gl.value = it->value;
                break;
            case GKind::Proc:
                gl.kind = GKind::Proc;
                gl.proc = it->proc;
                gl.value = Value();
                break;
            case GKind::Class:
                gl.kind = GKind::Class;
                gl.cls = it->cls;
                gl.value = Value();
                break;
            default: break;
            }
        }
        // Fixed module arrays are created when the text starts running.
        for (DimDecl &dim : u_.main->dims) {
            if (procScope_)
                break;
            int i = g_.find(dim.name);
            if (dim.isArray && !dim.bounds.empty())
                u_.main->arrayInits.emplace_back(i, dim.bounds);
            else if (dim.isArray)
                u_.main->dynArrayInits.emplace_back(i, true);
        }
    }

    void finishProc(Proc *p, Ctx &c)
    {
        p->numLocals = c.numLocals;
        // The context ends here: its tables become the procedure's.
        p->locals = std::move(c.locals);
        p->locals.squeeze();
        p->implicitLocals = std::move(c.implicit);
        p->hasByVal = false;
        for (const Param &prm : p->params)
            p->hasByVal = p->hasByVal || prm.byVal;
        p->hasArrays = !p->arrayInits.empty() || !p->dynArrayInits.empty();
    }

    void procedure(Proc *p, ClassDef *cls)
    {
        Ctx c;
        c.proc = p;
        c.cls = cls;
        c.isMain = false;
        p->optionExplicit = u_.optionExplicit;
        for (const Param &prm : p->params) {
            if (c.locals.contains(prm.name))
                fail(err::NameRedefined, p->line, p->col);
            c.locals.insert(prm.name, c.numLocals++);
        }
        if (p->kind == ProcKind::Function || p->kind == ProcKind::PropGet)
            p->resultSlot = c.numLocals++;
        for (DimDecl &d : p->dims) {
            if (c.locals.contains(d.name) || d.name == p->name)
                fail(err::NameRedefined, d.line, d.col);
            d.slot = c.numLocals++;
            c.locals.insert(d.name, d.slot);
            if (d.isArray && !d.bounds.empty())
                p->arrayInits.emplace_back(d.slot, d.bounds);
            else if (d.isArray)
                p->dynArrayInits.emplace_back(d.slot, true);
        }
        for (ConstDecl &cd : p->consts) {
            if (c.locals.contains(cd.name) || c.consts.contains(cd.name))
                fail(err::NameRedefined, cd.line, cd.col);
            c.consts.insert(cd.name, constValue(cd.value, c));
        }
        block(p->body, c);
        finishProc(p, c);
    }

    void classDef(ClassDef *cls)
    {
        cls->members.clear();
        cls->memberIndex.clear();
        auto member = [&](const QString &name, const QString &spelling) -> ClassMember & {
            auto it = cls->memberIndex.constFind(name);
            if (it != cls->memberIndex.constEnd())
                return cls->members[static_cast<size_t>(*it)];
            cls->memberIndex.insert(name, static_cast<int>(cls->members.size()));
            cls->members.push_back(ClassMember());
            cls->members.back().name = name;
            cls->members.back().spelling = spelling;
            return cls->members.back();
        };
        int slot = 0;
        for (DimDecl &f : cls->fields) {
            if (cls->memberIndex.contains(f.name))
                fail(err::NameRedefined, f.line, f.col);
            f.slot = slot++;
            ClassMember &m = member(f.name, f.spelling);
            m.field = f.slot;
            m.isPublic = f.isPublic;
            if (f.isArray && !f.bounds.empty())
                cls->arrayInits.emplace_back(f.slot, f.bounds);
            else if (f.isArray)
                cls->dynArrayInits.push_back(f.slot);
        }
        for (Proc *p : cls->procs) {
            bool existed = cls->memberIndex.contains(p->name);
            ClassMember &m = member(p->name, p->spelling);
            Proc **place = nullptr;
            switch (p->kind) {
            case ProcKind::PropGet: place = &m.get; break;
            case ProcKind::PropLet: place = &m.let; break;
            case ProcKind::PropSet: place = &m.set; break;
            default: place = &m.method; break;
            }
            // Defined again, the later definition wins; a method and a property of one name,
            // or either and a field, clash.
            bool clash = m.field >= 0
                || (p->kind == ProcKind::Sub || p->kind == ProcKind::Function
                        ? existed && !m.method
                        : m.method != nullptr);
            if (clash)
                fail(err::NameRedefined, p->line, p->col);
            *place = p;
            m.isPublic = p->isPublic || (existed && m.isPublic);
            if (p->isDefault) {
                int idx = cls->memberIndex.value(p->name);
                if (cls->defaultMember >= 0 && cls->defaultMember != idx)
                    fail(err::MultipleDefaults, p->line, p->col);
                cls->defaultMember = idx;
            }
            if (p->name == u"class_initialize"_s)
                cls->init = p;
            else if (p->name == u"class_terminate"_s)
                cls->term = p;
        }
        Ctx empty;
        empty.cls = cls;
        for (ConstDecl &cd : cls->consts)
            classConsts_[cls].insert(cd.name, constValue(cd.value, empty));
        for (Proc *p : cls->procs)
            procedure(p, cls);
    }

    // A constant's value: literals, signs, and other constants.
    Value constValue(Expr *e, Ctx &c)
    {
        switch (e->kind) {
        case EK::Literal: return e->value;
        case EK::Paren: return constValue(e->a, c);
        case EK::Unary: {
            Value v = constValue(e->a, c);
            if (e->op == Op::Neg)
                return ops::neg(v);
            if (e->op == Op::Pos)
                return v;
            return ops::notOp(v);
        }
        case EK::Ident: {
            resolveName(e, c, false, false);
            if (e->res == Res::Const)
                return e->value;
            break;
        }
        default: break;
        }
        fail(err::ExpectedLiteralConstant, e->line, e->col);
    }

    int newTemp(Ctx &c) { return c.numLocals++; }

    void block(Block &b, Ctx &c)
    {
        for (Stmt *s : b)
            stmt(s, c);
    }

    void stmt(Stmt *s, Ctx &c)
    {
        switch (s->kind) {
        case SK::Call: expr(s->lhs, c); break;
        case SK::Assign:
        case SK::Set:
            target(s->lhs, c);
            expr(s->rhs, c);
            if (s->kind == SK::Assign && s->lhs->kind == EK::Ident
                && (s->lhs->res == Res::Local || s->lhs->res == Res::Global
                    || s->lhs->res == Res::Field)) {
                // s = s & a & b: the leftmost operand of a chain of & is the target itself.
                std::vector<Expr *> parts;
                Expr *e = s->rhs;
                while (e->kind == EK::Binary && e->op == Op::Concat) {
                    parts.push_back(e->b);
                    e = e->a;
                }
                if (!parts.empty() && e->kind == EK::Ident && e->res == s->lhs->res
                    && e->slot == s->lhs->slot) {
                    s->kind = SK::Append;
                    s->parts.assign(parts.rbegin(), parts.rend());
                }
            }
            break;
        case SK::ReDim:
            for (ReDimItem &item : s->redims) {
                resolveName(item.target, c, false, true);
                for (Expr *b : item.bounds)
                    expr(b, c);
            }
            break;
        case SK::Erase:
            for (Expr *e : s->erase)
                expr(e, c);
            break;
        case SK::If:
            for (IfArm &arm : s->arms) {
                if (arm.cond)
                    expr(arm.cond, c);
                block(arm.body, c);
            }
            break;
        case SK::Select:
            expr(s->lhs, c);
            for (CaseArm &arm : s->cases) {
                for (CaseItem &item : arm.items)
                    expr(item.lo, c);
                block(arm.body, c);
            }
            break;
        case SK::For:
            target(s->lhs, c);
            expr(s->rhs, c);
            expr(s->to, c);
            if (s->step)
                expr(s->step, c);
            block(s->body, c);
            break;
        case SK::ForEach:
            target(s->lhs, c);
            expr(s->rhs, c);
            block(s->body, c);
            break;
        case SK::Do:
        case SK::While:
            if (s->rhs)
                expr(s->rhs, c);
            block(s->body, c);
            break;
        case SK::With:
            expr(s->rhs, c);
            s->slot = newTemp(c);
            c.withSlots.push_back(s->slot);
            block(s->body, c);
            c.withSlots.pop_back();
            break;
        case SK::Randomize:
            if (s->rhs)
                expr(s->rhs, c);
            break;
        default: break;
        }
    }

    void target(Expr *e, Ctx &c)
    {
        if (e->kind == EK::Ident)
            resolveName(e, c, false, false);
        else
            expr(e, c);
    }

    void expr(Expr *e, Ctx &c)
    {
        switch (e->kind) {
        case EK::Ident: resolveName(e, c, false, false); break;
        case EK::Call:
            if (e->a->kind == EK::Ident)
                resolveName(e->a, c, true, false);
            else
                expr(e->a, c);
            for (Expr *a : e->args)
                expr(a, c);
            break;
        case EK::Member:
            if (e->a) {
                expr(e->a, c);
            } else {
                // Outside any With the reference compiles and fails when it runs (505).
                Expr *w = arena_->newExpr(EK::With, e->line, e->col);
                w->slot = c.withSlots.empty() ? -1 : c.withSlots.back();
                e->a = w;
            }
            break;
        case EK::New:
            e->slot = g_.intern(e->name, e->spelling);
            used(e->slot);
            e->global = &g_.table[static_cast<size_t>(e->slot)];
            break;
        case EK::Unary:
        case EK::Paren: expr(e->a, c); break;
        case EK::Binary:
            expr(e->a, c);
            expr(e->b, c);
            break;
        default: break;
        }
    }

    void resolveName(Expr *e, Ctx &c, bool forCall, bool declare)
    {
        const qsizetype implicitBefore = c.implicit.size();
        resolveName2(e, c, forCall, declare);
        if (e->res == Res::Global) {
            used(e->slot);
            Global &gl = g_.table[static_cast<size_t>(e->slot)];
            e->global = &gl;
            auto pit = pending_.constFind(e->name);
            e->gkind = pit != pending_.constEnd() ? pit->kind : gl.kind;
        } else if (e->res == Res::Local && c.proc && c.proc->kind != ProcKind::Main
                   && c.implicit.contains(e->name) && !again_) {
            // Without the tree, the name is recorded once, where it became a local.
            if (keepTree_)
                late_.push_back({c.proc, e, e->slot});
            else if (c.implicit.size() != implicitBefore)
                late_.push_back({c.proc, nullptr, e->slot, e->name});
            c.proc->tracksRunning = true;
        }
    }

    void bindLateLocals()
    {
        vbs::bindLateLocals(g_);
        for (const Late &u : late_) {
            const QString &name = u.use ? u.use->name : u.name;
            g_.lateLocals[name].push_back({u.proc, u.use, u.slot});
            if (const int gi = g_.find(name); gi >= 0)
                g_.table[static_cast<size_t>(gi)].lateUses = true;
        }
        late_.clear();
    }

    void resolveName2(Expr *e, Ctx &c, bool forCall, bool declare)
    {
        const QString &name = e->name;
        Proc *p = c.proc;
        if (!c.isMain || (p && p->outerLocals > 0)) {
            if (p && (p->kind == ProcKind::Function || p->kind == ProcKind::PropGet)
                && name == p->name && !forCall) {
                e->res = Res::Local;
                e->slot = p->resultSlot;
                return;
            }
        }
        if (!forCall && c.resultSlot >= 0 && name == c.resultName) {
            e->res = Res::Local;
            e->slot = c.resultSlot;
            return;
        }
        auto lit = c.locals.constFind(name);
        if (lit != c.locals.constEnd()) {
            e->res = Res::Local;
            e->slot = *lit;
            return;
        }
        auto cit = c.consts.constFind(name);
        if (cit != c.consts.constEnd()) {
            e->res = Res::Const;
            e->value = *cit;
            return;
        }
        if (c.cls) {
            auto mit = c.cls->memberIndex.constFind(name);
            if (mit != c.cls->memberIndex.constEnd()) {
                const ClassMember &m = c.cls->members[static_cast<size_t>(*mit)];
                if (m.field >= 0) {
                    e->res = Res::Field;
                    e->slot = m.field;
                } else {
                    e->res = Res::MeMember;
                    e->slot = *mit + 1;
                }
                return;
            }
            auto ccit = classConsts_.constFind(c.cls);
            if (ccit != classConsts_.constEnd()) {
                auto k = ccit->constFind(name);
                if (k != ccit->constEnd()) {
                    e->res = Res::Const;
                    e->value = *k;
                    return;
                }
            }
        }
        auto pit = pending_.constFind(name);
        if (pit != pending_.constEnd()) {
            if (pit->kind == GKind::Const) {
                e->res = Res::Const;
                e->value = pit->value;
                return;
            }
            e->res = Res::Global;
            e->slot = g_.intern(name, pit->spelling);
            return;
        }
        int gi = g_.find(name);
        if (gi >= 0 && g_.table[static_cast<size_t>(gi)].kind != GKind::Undeclared) {
            const Global &gl = g_.table[static_cast<size_t>(gi)];
            if (gl.kind == GKind::Const) {
                e->res = Res::Const;
                e->value = gl.value;
                return;
            }
            e->res = Res::Global;
            e->slot = gi;
            return;
        }
        if (const Value *k = findConstant(name)) {
            e->res = Res::Const;
            e->value = *k;
            return;
        }
        if (name == u"err"_s) {
            e->res = Res::Err;
            return;
        }
        if (name == u"eval"_s) {
            e->res = Res::Eval;
            return;
        }
        if (name == u"execute"_s) {
            e->res = Res::Execute;
            return;
        }
        if (name == u"executeglobal"_s) {
            e->res = Res::ExecuteGlobal;
            return;
        }
        if (name == u"getref"_s) {
            e->res = Res::GetRef;
            return;
        }
        if (const Builtin *b = findBuiltin(name)) {
            e->res = Res::Builtin;
            e->builtin = b;
            return;
        }
        if (!c.isMain && (!u_.optionExplicit || declare)) {
            // An undeclared name in a procedure is a local of that procedure, until the
            // module has a variable of that name (see bindLateLocals).
            int slot = c.numLocals++;
            c.locals.insert(name, slot);
            c.implicit.insert(name);
            e->res = Res::Local;
            e->slot = slot;
            return;
        }
        e->res = Res::Global;
        e->slot = gi >= 0 ? gi : g_.intern(name, e->spelling);
        e->explicitCheck = u_.optionExplicit && !declare;
    }

    Unit &u_;
    Globals &g_;
    NodeArena *arena_; // where nodes the compiler adds go: the tree's own
    QHash<QString, Pending> pending_;
    QHash<ClassDef *, QHash<QString, Value>> classConsts_;
    struct Late
    {
        Proc *proc;
        Expr *use;
        int slot;
        QString name; // without a use
    };
    std::vector<Late> late_;
    bool procScope_ = false; // Execute in a procedure: the text's Dims are locals
    bool keepTree_;
    bool again_ = false; // resolving a body read again: its late uses are recorded already
    // The release order of the names this text adds (used()): set by a text's parts.
    bool ranked_ = false;
    uint64_t part_ = 0;
    uint32_t uses_ = 0;
    int base_ = static_cast<int>(g_.table.size());
    size_t orderBase_ = g_.order.size();
    std::vector<uint64_t> rank_;
    std::unique_ptr<Ctx> streamMain_; // the top level of a text compiled a part at a time
};

void compileProgram(Unit &unit, Globals &globals, const CompileScope &scope)
{
    Compiler(unit, globals, true).program(scope);
}

Resolver::Resolver(Unit &unit, Globals &globals)
    : c_(std::make_unique<Compiler>(unit, globals, false))
{ }

Resolver::~Resolver() = default;

void Resolver::program(const CompileScope &scope)
{
    c_->program(scope);
}

void Resolver::expression(const CompileScope &scope)
{
    c_->expression(scope);
}

Resolver::Found Resolver::lookup(const QString &name) const
{
    return c_->lookup(name);
}

void Resolver::define(Proc *p)
{
    c_->define(p);
}

void Resolver::define(ClassDef *c)
{
    c_->define(c);
}

void Resolver::defineVariable(const DimDecl &d)
{
    c_->defineVariable(d);
}

void Resolver::defineConstant(const ConstDecl &c)
{
    c_->defineConstant(c);
}

void Resolver::statement(Stmt *s, NodeArena &nodes)
{
    c_->statement(s, nodes);
}

void Resolver::procedure(Proc *p, NodeArena &nodes)
{
    c_->procedure(p, nodes);
}

void Resolver::classDef(ClassDef *c, NodeArena &nodes)
{
    c_->classDef(c, nodes);
}

void Resolver::finish()
{
    c_->finish();
}

void Resolver::part(Phase phase, uint32_t ordinal)
{
    c_->part(phase, ordinal);
}

void Resolver::resolveAgain(Globals &globals, Proc *p, Proc *again, ClassDef *cls, NodeArena &nodes)
{
    Compiler(*p->unit, globals, false).again(p, again, cls, nodes);
}

namespace {

// Binds the uses of one name that the module now defines, except those a running frame holds;
// true when none is left waiting.
bool bindUses(Globals &g, const QString &name, std::vector<Globals::LateUse> &uses)
{
    const int gi = g.find(name);
    if (gi < 0 || g.table[static_cast<size_t>(gi)].kind == GKind::Undeclared)
        return false;
    Global &gl = g.table[static_cast<size_t>(gi)];
    gl.lateUses = false;
    auto held = [](const Globals::LateUse &u) {
        for (const Proc::Running *r = u.proc->running; r; r = r->next)
            if (!r->locals[u.slot].isEmpty())
                return true;
        return false;
    };
    std::vector<Globals::LateUse> waiting;
    for (const Globals::LateUse &u : uses) {
        if (held(u)) {
            u.proc->lateBindPending = true;
            waiting.push_back(u);
            continue;
        }
        // Eval and Execute in the procedure find the module's name from now on, too.
        u.proc->locals.remove(name);
        g.reboundProcs.push_back(u.proc);
        Expr *e = u.use;
        if (!e)
            continue; // its code is made again from the text
        if (gl.kind == GKind::Const) {
            e->res = Res::Const;
            e->value = gl.value;
        } else {
            e->res = Res::Global;
            e->slot = gi;
            e->global = &gl;
            e->gkind = gl.kind;
        }
    }
    if (waiting.size() != uses.size()) {
        ++g.rebinds;
        g.rebound.push_back(name);
    }
    uses = std::move(waiting);
    return uses.empty();
}

} // namespace

void bindLateLocals(Globals &g)
{
    for (auto it = g.lateLocals.begin(); it != g.lateLocals.end();) {
        if (bindUses(g, it.key(), *it))
            it = g.lateLocals.erase(it);
        else
            ++it;
    }
}

void bindLateLocals(Globals &g, const QString &name)
{
    auto it = g.lateLocals.find(name);
    if (it != g.lateLocals.end() && bindUses(g, it.key(), *it))
        g.lateLocals.erase(it);
}

void compileExpression(Unit &unit, Globals &globals, const CompileScope &scope)
{
    Compiler(unit, globals, true).expression(scope);
}

const Builtin *findBuiltin(const QString &lowerName)
{
    return registry().functions.value(lowerName, nullptr);
}

const Value *findConstant(const QString &lowerName)
{
    const auto &k = registry().constants;
    auto it = k.constFind(lowerName);
    return it == k.constEnd() ? nullptr : &*it;
}

} // namespace vbs
