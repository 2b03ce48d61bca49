// Runs compiled units: one global module, frames of slots on a chunked value stack (so
// by-reference slots never move), errors as C++ exceptions caught per statement for
// On Error Resume Next.
#pragma once

#include "ast.h"
#include "compiler.h"
#include "host.h"
#include "library/builtins.h"
#include "objects/dictionary.h"
#include "objects/errobject.h"
#include "runtime.h"

#include <chrono>
#include <memory>
#include <span>
#include <vector>

namespace vbs {

class ScriptObject;

class ValueStack
{
public:
    struct Mark
    {
        size_t chunk = 0;
        size_t top = 0;
        Value *base = nullptr;
        size_t n = 0;
    };
    Value *push(size_t n, Mark &m)
    {
        m.chunk = cur_;
        m.top = top_;
        m.n = n;
        if (!chunks_.empty() && top_ + n <= chunks_[cur_].size) [[likely]] {
            Value *p = chunks_[cur_].v.get() + top_;
            top_ += n;
            m.base = p;
            return p;
        }
        return grow(n, m);
    }
    void pop(const Mark &m) noexcept
    {
        for (size_t i = 0; i < m.n; ++i)
            m.base[i].clear();
        cur_ = m.chunk;
        top_ = m.top;
    }

private:
    Value *grow(size_t n, Mark &m);

    struct Chunk
    {
        std::unique_ptr<Value[]> v;
        size_t size = 0;
    };
    std::vector<Chunk> chunks_;
    size_t cur_ = 0;
    size_t top_ = 0;
};

struct Frame
{
    Value *locals = nullptr;
    Proc *proc = nullptr;
    ScriptObject *me = nullptr;
    Unit *unit = nullptr;
    bool resumeNext = false;
    // The procedure scope's dynamic locals (Execute's Dims): made by the procedure's first
    // Execute, owned by its frame and shared with the frames of the texts it runs.
    DynLocals *dyn = nullptr;
    std::unique_ptr<DynLocals> ownDyn;
};

enum class Flow : uint8_t { Normal, ExitFor, ExitDo, ExitProc };

class Interpreter : public Runtime
{
public:
    Interpreter();
    ~Interpreter() override;

    Host &host() override { return *host_; }
    Ptr<Object> createObject(const QString &progId) override;

    void setHost(Host *host);
    void setTimeout(int ms) { timeoutMs_ = ms; }
    int timeout() const { return timeoutMs_; }
    void setStepLimit(uint64_t steps) { stepLimit_ = steps; }
    void addObject(const QString &name, Ptr<Object> object);

    void addCode(const QString &code);
    bool restart(std::span<const std::pair<QString, Value>> assignments);
    Value eval(const QString &expression);
    Value run(const QString &name, std::span<const Value> args);

    // For script objects and references.
    // consume: the arguments are the caller's temporaries and may be moved from.
    Value callProc(Proc *p, ScriptObject *me, std::span<Value> args, bool consume = false) override;
    Value invokeScript(ScriptObject *o, int id, CallKind kind, std::span<Value> args,
                       bool allowPrivate) override;
    ErrObject &errObject() { return *err_; }
    void unlink(ScriptObject *o) noexcept override;

private:
    struct Args;
    struct Operation;
    friend struct Operation;

    Value runFrame(Proc *p, ScriptObject *me, Value *locals);
    Value runTracked(Proc *p, ScriptObject *me, Value *locals);
    Value runBody(Proc *p, ScriptObject *me, Value *locals);
    bool directArgs(Expr *call, const Proc *p);
    Value callDirect(Proc *p, const std::vector<Expr *> &src, Frame &f);
    Flow execBlock(const Block &b, Frame &f);
    Flow exec(Stmt *s, Frame &f);
    friend Flow execFirst(Interpreter &in, Stmt *s, Frame &f);
    Flow execCall(Stmt *s, Frame &f);
    Flow execAssign(Stmt *s, Frame &f);
    static bool localIntOp(const Stmt *s);
    static ExecFn localOpHandler(Stmt *s);
    Flow execAssignIntTree(Stmt *s, Frame &f);
    Flow execAssignLocal(Stmt *s, Frame &f);
    Flow execAssignField(Stmt *s, Frame &f);
    Flow execAssignGlobal(Stmt *s, Frame &f);
    Flow execAssignElem(Stmt *s, Frame &f);
    Flow execSet(Stmt *s, Frame &f);
    Flow execIf(Stmt *s, Frame &f);
    Flow execSelect(Stmt *s, Frame &f);
    Flow execDo(Stmt *s, Frame &f);
    Flow execWhile(Stmt *s, Frame &f);
    void handleError(ScriptError &e, Stmt *s, Frame &f);
    Flow resumeInBody(ScriptError &e, Stmt *s, Frame &f, const Block &body, bool loop);
    bool resumedCondition(Expr *cond, Stmt *s, Frame &f, bool onError);
    Value runUnit(const std::shared_ptr<Unit> &u, Frame *caller);
    // Breaks the cycles of script objects still alive; those held from outside are cut loose.
    void releaseScriptObjects();
    void keepForRestart(const std::shared_ptr<Unit> &unit);
    void retain(const std::shared_ptr<Unit> &u);
    void rebound();
    void dropDictionaries();
    void releaseValues(bool hostObjects, bool constants = true);
    void bindWaitingLocals(Proc *p) noexcept;
    void bindLate(const Global *created = nullptr) noexcept;
    void created(Global &g) noexcept;
    static ScriptObject *asScript(Object *o);
    void initArrays(Proc *p, Value *frameSlots, bool global);
    static Value newArray(const std::vector<int32_t> &bounds);
    void aliasScope(Frame &inner, Frame &outer);
    void declareInScope(Proc &main, DynLocals &dyn);

    Value eval(Expr *e, Frame &f) { return e->evalFn(*this, e, f); }
    friend Value evalFirst(Interpreter &in, Expr *e, Frame &f);
    static Value evLiteral(Interpreter &in, Expr *e, Frame &f);
    static Value evIdent(Interpreter &in, Expr *e, Frame &f);
    static Value evCall(Interpreter &in, Expr *e, Frame &f);
    static Value evCallProc(Interpreter &in, Expr *e, Frame &f);
    static constexpr size_t kDirectBuiltinArgs = 4;
    static Value evCallBuiltin(Interpreter &in, Expr *e, Frame &f);
    static Value evMember(Interpreter &in, Expr *e, Frame &f);
    static Value evWith(Interpreter &in, Expr *e, Frame &f);
    static Value evMe(Interpreter &in, Expr *e, Frame &f);
    static Value evNew(Interpreter &in, Expr *e, Frame &f);
    static Value evParen(Interpreter &in, Expr *e, Frame &f);
    static Value evMissing(Interpreter &in, Expr *e, Frame &f);
    static Value evUnary(Interpreter &in, Expr *e, Frame &f);
    static Value evBinary(Interpreter &in, Expr *e, Frame &f);
    static EvalFn binaryHandler(Expr *e);
    Value evalIdent(Expr *e, Frame &f);
    Value evalUnary(Expr *e, Frame &f);
    Value evalMe(Frame &f);
    Value evalCall(Expr *e, Frame &f, CallKind kind);
    Value evalMember(Expr *m, Frame &f, CallKind kind, std::span<Value> args);
    Value evalBinary(Expr *e, Frame &f);
    Value evalBinarySlow(Expr *e, Frame &f);
    Value applyBinary(Expr *e, const Value &a, const Value &b);
    bool conditionSlow(Expr *e, Frame &f);
    const Value &operand(Expr *e, Frame &f, Value &tmp);
    void binaryOperands(Expr *e, Frame &f, Value &ta, Value &tb, const Value *&pa,
                        const Value *&pb);
    bool condition(Expr *e, Frame &f) { return e->condFn(*this, e, f); }
    friend bool condFirst(Interpreter &in, Expr *e, Frame &f);
    static bool condGeneric(Interpreter &in, Expr *e, Frame &f);

public:
    // Instantiated for each comparison and operand shape; public for the chooser's tables.
    template<Op op, bool aLit, bool bLit>
    static bool condIntCompare(Interpreter &in, Expr *e, Frame &f);
    template<Op op, bool aLit, bool bLit>
    static Value evIntBinary(Interpreter &in, Expr *e, Frame &f);
    template<Op op, bool bLit>
    static bool condElemCompare(Interpreter &in, Expr *e, Frame &f);
    template<Op op>
    static Value evBinaryOp(Interpreter &in, Expr *e, Frame &f);
    template<Op op, bool aLit, bool bLit>
    static Flow execAssignLocalOp(Interpreter &in, Stmt *s, Frame &f);

private:
    Value evalSpecial(Expr *callee, Frame &f, std::span<Value> args);
    Value callBuiltin(Expr *callee, std::span<Value> args);
    Value applyArgs(const Value &target, std::span<Value> args, CallKind kind, Expr *where);
    Value newObject(Expr *e);
    Object *objectOf(Expr *m, Frame &f, Value &holder);
    int memberIdOf(Object *o, Expr *m, Frame &f);
    static const ClassMember *cachedMember(ScriptObject *so, const Expr *m, const Frame &f);

    void evalArgs(const std::vector<Expr *> &src, Frame &f, Args &out, bool byRef);
    Value *varSlot(Expr *ident, Frame &f, bool write);
    void assign(Expr *lhs, Value v, bool isSet, Frame &f);
    void assignIndexed(Value &target, std::span<Value> subs, Value v, bool isSet);
    Value &elementPlace(Expr *e, Frame &f, Value &holder, std::span<Value> last);
    void reDim(Stmt *s, Frame &f);
    void erase(Expr *e, Frame &f);
    Flow execFor(Stmt *s, Frame &f);
    Flow execForEach(Stmt *s, Frame &f);
    void append(Stmt *s, Frame &f);

    Value executeText(const QString &text, Frame &f, bool global, bool expression);
    int64_t elementIndex(const ArrayData &a, std::span<Value> args);

    Global &globalOf(const Expr *e) { return *static_cast<Global *>(e->global); }
    void tick()
    {
        if (++steps_ >= nextCheck_)
            checkpoint();
    }
    void checkpoint();
    void enterCall();

    Host defaultHost_;
    Host *host_ = &defaultHost_;
    Globals globals_;
    std::vector<std::shared_ptr<Unit>> units_;
    // What restart() renews: the addCode texts in order, and the module's names as they stood
    // once the last of them was compiled.
    struct Binding
    {
        GKind kind;
        Proc *proc;
        ClassDef *cls;
    };
    std::vector<std::shared_ptr<Unit>> programs_;
    std::vector<Binding> bindings_;
    size_t unitsAtBinding_ = 0;
    uint32_t rebindsAtBinding_ = 0;
    ValueStack stack_;
    Ptr<ErrObject> err_;
    Ptr<HostLink> hostLink_; // for the objects scripts create
    int timeoutMs_ = 10000;
    uint64_t stepLimit_ = 0;
    uint32_t rebindsSeen_ = 0;
    uint64_t steps_ = 0;
    uint64_t nextCheck_ = 0;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point nextAsk_;
    int operations_ = 0;
    int depth_ = 0;
    ScriptObject *live_ = nullptr;
    Dictionary::Registry dictionaries_;
    uint64_t dictionariesMade_ = 0;
};

} // namespace vbs
