#include "frontend.h"

#include "codegen.h"
#include "error.h"
#include "parser.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace vbs {

namespace {

// Calls fn for every name the parts of a tree use (the nodes the resolver will look up).
template<class F>
void eachName(const Expr *e, F &fn)
{
    while (e) {
        switch (e->kind) {
        case EK::Ident: fn(e->name); return;
        case EK::Call:
            for (const Expr *a : e->args)
                eachName(a, fn);
            e = e->a;
            break;
        case EK::Member:
        case EK::Unary:
        case EK::Paren: e = e->a; break;
        case EK::Binary:
            eachName(e->b, fn);
            e = e->a;
            break;
        default: return;
        }
    }
}

template<class F>
void eachName(const Block &b, F &fn);

template<class F>
void eachName(const Stmt *s, F &fn)
{
    eachName(s->lhs, fn);
    eachName(s->rhs, fn);
    eachName(s->to, fn);
    eachName(s->step, fn);
    eachName(s->body, fn);
    for (const IfArm &arm : s->arms) {
        eachName(arm.cond, fn);
        eachName(arm.body, fn);
    }
    for (const CaseArm &arm : s->cases) {
        for (const CaseItem &item : arm.items)
            eachName(item.lo, fn);
        eachName(arm.body, fn);
    }
    for (const ReDimItem &item : s->redims) {
        eachName(item.target, fn);
        for (const Expr *b : item.bounds)
            eachName(b, fn);
    }
    for (const Expr *e : s->erase)
        eachName(e, fn);
}

template<class F>
void eachName(const Block &b, F &fn)
{
    for (const Stmt *s : b)
        eachName(s, fn);
}

// Procedure code and the top level's keep only what running them needs: the nodes are gone.
void shed(Proc *p)
{
    p->body = Block();
    p->consts = std::vector<ConstDecl>();
    if (p->kind != ProcKind::Main)
        p->dims = std::vector<DimDecl>(); // the top level's are read when Execute runs it
}

void shed(ClassDef *c)
{
    c->consts = std::vector<ConstDecl>();
    for (Proc *p : c->procs)
        shed(p);
}

// A part defined a name that an earlier part, already compiled, found elsewhere.
struct Clash
{ };

// Takes the parts of a program text from the parser. A part whose names all resolve now (to
// its own locals, to this text's definitions so far, or to names defined before or built in)
// is compiled at once and its nodes reused for the next part. A part that uses a name nothing
// defines yet (a procedure defined further down, or an implicit local) waits, with its nodes,
// until the text's end; so does the top level from its first such statement on, to keep its
// order. A later definition of a name that a compiled part found elsewhere (a built-in one,
// say) would have changed that part: the text is then compiled again whole (Clash).
class Stream final : public ProgramSink
{
public:
    Stream(Unit &u, Globals &g)
        : u_(u)
        , g_(g)
        , resolver_(u, g)
        , main_(u, g)
    { }

    NodeArena *arena() override
    {
        // Once the top level waits, the parts after it share its nodes' arena: an arena of
        // its own for each waiting statement would cost a block of nodes per statement.
        if (held_)
            return held_;
        if (free_.empty()) {
            arenas_.push_back(std::make_unique<NodeArena>());
            return arenas_.back().get();
        }
        NodeArena *a = free_.back();
        free_.pop_back();
        return a;
    }

    void statement(NodeArena *nodes) override
    {
        Proc *main = u_.main;
        for (; dims_ < main->dims.size(); ++dims_) {
            defined(main->dims[dims_].name);
            resolver_.defineVariable(main->dims[dims_]);
        }
        for (; consts_ < main->consts.size(); ++consts_) {
            ConstDecl &c = main->consts[consts_];
            defined(c.name);
            // The names of its value stand for what they are now, even if defined later.
            auto note = [&](const QString &name) {
                if (resolver_.lookup(name) == Resolver::Found::Elsewhere)
                    elsewhere_.insert(name);
            };
            eachName(c.value, note);
            resolver_.defineConstant(c);
            c.value = nullptr;
        }
        bool kept = false;
        for (Stmt *s : main->body) {
            if (!waitingMain_.empty() || !resolvable(s)) {
                waitingMain_.emplace_back(s, nodes);
                kept = true;
                continue;
            }
            resolver_.part(Resolver::Phase::Main, 0);
            resolver_.statement(s, *nodes);
            main_.statement(s);
        }
        main->body.clear();
        if (kept)
            held_ = nodes;
        else
            reuse(nodes);
    }

    void procedure(Proc *p, NodeArena *nodes) override
    {
        defined(p->name);
        resolver_.define(p);
        const uint32_t ordinal = procs_++;
        if (!resolvable(p, nullptr)) {
            waiting_.push_back({p, nullptr, nodes, ordinal});
            return;
        }
        compile(p, *nodes, ordinal);
        reuse(nodes);
    }

    void classDef(ClassDef *c, NodeArena *nodes) override
    {
        defined(c->name);
        resolver_.define(c);
        const uint32_t ordinal = classes_++;
        if (!resolvable(c)) {
            waiting_.push_back({nullptr, c, nodes, ordinal});
            return;
        }
        compile(c, *nodes, ordinal);
        reuse(nodes);
    }

    // The parts that waited, then the top level's code and the text's definitions.
    void finish()
    {
        resolver_.part(Resolver::Phase::Main, 0);
        for (auto &[s, nodes] : waitingMain_) {
            resolver_.statement(s, *nodes);
            main_.statement(s);
        }
        main_.finish();
        for (const Waiting &w : waiting_) {
            if (w.proc)
                compile(w.proc, *w.nodes, w.ordinal);
            else
                compile(w.cls, *w.nodes, w.ordinal);
        }
        if (clash_)
            throw Clash();
        resolver_.finish();
        u_.main->consts = std::vector<ConstDecl>();
    }

private:
    void compile(Proc *p, NodeArena &nodes, uint32_t ordinal)
    {
        resolver_.part(Resolver::Phase::Procedure, ordinal);
        resolver_.procedure(p, nodes);
        generateProc(u_, g_, p);
        shed(p);
    }

    void compile(ClassDef *c, NodeArena &nodes, uint32_t ordinal)
    {
        resolver_.part(Resolver::Phase::Class, ordinal);
        resolver_.classDef(c, nodes);
        for (Proc *p : c->procs)
            generateProc(u_, g_, p);
        shed(c);
    }

    void reuse(NodeArena *nodes)
    {
        if (nodes == held_)
            return;
        nodes->clear();
        free_.push_back(nodes);
    }

    void defined(const QString &name)
    {
        if (elsewhere_.contains(name))
            clash_ = true;
    }

    bool isLocal(const QString &name) const
    {
        for (const QString *l : locals_)
            if (sameName(*l, name))
                return true;
        return false;
    }

    // Whether every name in what was collected with collect() resolves now; the names found
    // elsewhere are remembered (a later definition of one is a Clash).
    template<class Visit>
    bool check(Visit &&visit)
    {
        found_.clear();
        seen_.clear();
        bool ok = true;
        auto fn = [&](const QString &name) {
            if (!ok || isLocal(name))
                return;
            // A procedure names a few module and built-in names many times: each is looked up
            // once (names of one text share their characters).
            const std::pair key(name.constData(), name.size());
            if (std::find(seen_.begin(), seen_.end(), key) != seen_.end())
                return;
            switch (resolver_.lookup(name)) {
            case Resolver::Found::ThisText: break;
            case Resolver::Found::Elsewhere: found_.push_back(&name); break;
            case Resolver::Found::Nowhere: ok = false; return;
            }
            if (seen_.size() < kSeen)
                seen_.push_back(key);
        };
        visit(fn);
        if (ok)
            for (const QString *n : found_)
                elsewhere_.insert(*n);
        return ok;
    }

    bool resolvable(const Stmt *s)
    {
        locals_.clear();
        return check([&](auto &fn) { eachName(s, fn); });
    }

    void procLocals(const Proc *p)
    {
        locals_.push_back(&p->name);
        for (const Param &prm : p->params)
            locals_.push_back(&prm.name);
        for (const DimDecl &d : p->dims)
            locals_.push_back(&d.name);
        for (const ConstDecl &c : p->consts)
            locals_.push_back(&c.name);
    }

    void classNames(const ClassDef *c)
    {
        for (const DimDecl &f : c->fields)
            locals_.push_back(&f.name);
        for (const ConstDecl &k : c->consts)
            locals_.push_back(&k.name);
        for (const Proc *m : c->procs)
            locals_.push_back(&m->name);
    }

    bool resolvable(const Proc *p, const ClassDef *c)
    {
        locals_.clear();
        if (c)
            classNames(c);
        procLocals(p);
        return check([&](auto &fn) {
            for (const ConstDecl &k : p->consts)
                eachName(k.value, fn);
            eachName(p->body, fn);
        });
    }

    bool resolvable(const ClassDef *c)
    {
        locals_.clear();
        classNames(c);
        if (!check([&](auto &fn) {
                for (const ConstDecl &k : c->consts)
                    eachName(k.value, fn);
            }))
            return false;
        for (const Proc *p : c->procs)
            if (!resolvable(p, c))
                return false;
        return true;
    }

    struct Waiting
    {
        Proc *proc;
        ClassDef *cls;
        NodeArena *nodes;
        uint32_t ordinal; // among the text's procedures, or its classes
    };

    NodeArena *held_ = nullptr; // the waiting top level's arena
    Unit &u_;
    Globals &g_;
    Resolver resolver_;
    MainCode main_;
    std::vector<std::unique_ptr<NodeArena>> arenas_;
    std::vector<NodeArena *> free_;
    size_t dims_ = 0; // the top level's Dims and Consts defined so far
    size_t consts_ = 0;
    std::vector<std::pair<Stmt *, NodeArena *>> waitingMain_;
    std::vector<Waiting> waiting_;
    std::vector<const QString *> locals_; // names a part has of its own
    std::vector<const QString *> found_;
    static constexpr size_t kSeen = 32;
    std::vector<std::pair<const QChar *, qsizetype>> seen_; // names check() looked up
    QSet<QString> elsewhere_;
    bool clash_ = false;
    uint32_t procs_ = 0; // procedures and classes handed over so far
    uint32_t classes_ = 0;
};

std::shared_ptr<Unit> compileWhole(const QString &text, Globals &g, const CompileScope &scope,
                                   bool expression)
{
    std::shared_ptr<Unit> u = expression ? parseExpression(text) : parseProgram(text);
    Resolver r(*u, g);
    if (expression) {
        r.expression(scope);
        generateCode(*u, g);
        return u; // an Eval's text lives as long as its one run
    }
    r.program(scope);
    generateCode(*u, g);
    shed(u->main);
    for (Proc *p : u->procs)
        shed(p);
    for (ClassDef *c : u->classes)
        shed(c);
    u->nodes.release();
    return u;
}

std::shared_ptr<Unit> compileStreamed(const QString &text, Globals &g)
{
    auto u = std::make_shared<Unit>();
    u->setSource(text);
    u->main = u->newProc();
    u->main->kind = ProcKind::Main;
    Stream stream(*u, g);
    parseProgram(u, stream);
    stream.finish();
    return u;
}

} // namespace

std::shared_ptr<Unit> compileText(const QString &text, Globals &globals, const CompileScope &scope,
                                  bool expression)
{
    // Texts run in a procedure's scope are short, and share its frame: they go whole.
    if (expression || scope.outer)
        return compileWhole(text, globals, scope, expression);
    try {
        return compileStreamed(text, globals);
    } catch (const Clash &) {
    } catch (const ScriptError &) {
        // The whole text's compile says which error is the text's, as it always has.
    }
    return compileWhole(text, globals, scope, false);
}

void regenerateRebound(Globals &globals)
{
    std::vector<Proc *> procs = std::move(globals.reboundProcs);
    globals.reboundProcs.clear();
    std::sort(procs.begin(), procs.end());
    procs.erase(std::unique(procs.begin(), procs.end()), procs.end());
    for (Proc *p : procs) {
        Unit &u = *p->unit;
        ClassDef *owner = p->cls;
        const qsizetype lineStart = u.lineStart(owner ? owner->posLine : p->posLine);
        if (lineStart < 0)
            continue;
        auto scratch = std::make_shared<Unit>();
        scratch->source = u.source;
        Proc *again = nullptr;
        ClassDef *cls = nullptr;
        if (owner) {
            cls = parseAgain(scratch, *owner, lineStart);
            const auto at = std::find(owner->procs.begin(), owner->procs.end(), p);
            const size_t i = static_cast<size_t>(at - owner->procs.begin());
            if (i >= cls->procs.size())
                continue;
            again = cls->procs[i];
        } else {
            again = parseAgain(scratch, *p, lineStart);
        }
        Resolver::resolveAgain(globals, p, again, cls, scratch->nodes);
        generateProc(u, globals, p, again->body);
    }
}

} // namespace vbs
