// The virtual machine: runs compiled code (bytecode.h) in one global module.
//
// Script calls do not recurse on the native stack: a call pushes a frame and the dispatch
// loop goes on in it. Native code calling back into script (Class_Terminate, default members,
// GetRef, Execute) runs a nested loop, bounded by the native stack. Frames' registers live in
// chunks that never move, so a by-reference argument may point into its caller's frame; their
// total size is bounded by a memory budget ("Out of stack space").
//
// Errors: a run-time error is raised once where it is made (a C++ exception from library code,
// or handed straight to the handler by the machine's own instructions) and handled once, by
// the innermost frame under On Error Resume Next, after the frames above it are dropped.
#pragma once

#include "ast.h"
#include "compiler.h"
#include "engine.h"
#include "lifetime.h"
#include "objects/errobject.h"
#include "runtime.h"
#include "scriptclass.h"

#include <chrono>
#include <deque>
#include <memory>
#include <span>
#include <vector>

namespace vbs {

class ScriptObject;

// Frames' registers and records together: deep recursion ends here with "Out of stack space",
// past 100 000 levels of an ordinary procedure.
constexpr size_t kStackBudget = size_t(64) << 20;

// How the machine gets text compiled (Execute, ExecuteGlobal, Eval): the engine's pipeline.
class Pipeline
{
public:
    virtual ~Pipeline() = default;
    virtual std::shared_ptr<Unit> compile(const QString &text, const CompileScope &scope,
                                          bool expression)
        = 0;
    // Names bound anew (bindLateLocals): the code of the texts kept is made again.
    virtual void refresh() = 0;
};

// Registers of all frames: chunks that never move. Registers above the top are Empty.
class RegisterStack
{
public:
    // Where a frame that began a new chunk goes back to.
    struct Mark
    {
        uint32_t chunk = kNone;
        Value *top = nullptr;
    };
    static constexpr uint32_t kNone = UINT32_MAX;

    // n Empty registers in the current chunk, or nullptr when it has no room for them.
    VBS_INLINE Value *push(uint32_t n) noexcept
    {
        Value *p = top_;
        if (static_cast<size_t>(limit_ - p) < n) [[unlikely]]
            return nullptr;
        top_ = p + n;
        return p;
    }
    // n Empty registers at the start of the next chunk (made when needed).
    Value *pushChunk(uint32_t n, Mark &mark);
    // Releases the values of the frame at base and pops them. The values go first, while the
    // space is still taken: releasing one may run script code that pushes frames above.
    VBS_INLINE void pop(Value *base, uint32_t n) noexcept
    {
        clear(base, n);
        top_ = base;
    }
    // The same for a frame that began a chunk.
    void popChunk(Value *base, uint32_t n, const Mark &mark) noexcept;
    // Bytes of the chunks in use.
    size_t bytes() const { return bytes_; }

    VBS_INLINE static void clear(Value *base, uint32_t n) noexcept
    {
        for (Value *v = base, *end = base + n; v != end; ++v)
            v->clear();
    }

private:
    void enter(uint32_t chunk) noexcept;

    struct Chunk
    {
        std::unique_ptr<Value[]> v;
        uint32_t size = 0;
        size_t below = 0; // registers in the chunks before it
    };
    std::vector<Chunk> chunks_;
    Value *top_ = nullptr;
    Value *limit_ = nullptr; // end of the current chunk
    uint32_t cur_ = kNone;
    size_t bytes_ = 0;
};

struct Activation
{
    // What a return must look at beyond the common case, in one byte.
    enum Flag : uint8_t {
        kResumeNext = 1, // On Error Resume Next is in effect
        kBoundary = 2, // a nested run ends when this frame returns
        kNewChunk = 4, // the registers began a chunk: mark says where the previous top was
        kOwnDyn = 8, // dyn is this frame's own
        kLateBind = 16, // implicit locals of the procedure wait for its last frame to return
        kHasMe = 32, // me holds a reference
        // A return that is more than moving the result and popping the frame.
        kRareReturn = kResumeNext | kBoundary,
    };
    const Code *code = nullptr;
    const Ins *pc = nullptr; // the instruction running (the call, while a callee runs)
    Value *regs = nullptr;
    // Me, with a reference held while the method runs.
    ScriptObject *me = nullptr;
    // The procedure call's dynamic locals (Execute's Dims): made by its first Execute, owned
    // by its frame and shared with the frames of the texts it runs.
    DynLocals *dyn = nullptr;
    uint32_t pinBase = 0; // pinned arrays of this frame's arguments start here
    uint32_t pinFloor = 0; // pins above this belong to calls the frame is making
    Value *ret = nullptr; // the caller's register for the result (a register never moves)
    uint8_t flags = 0;
    RegisterStack::Mark mark; // with kNewChunk
    // Filled only while a text compiles (see Machine::RunningLists).
    Proc::Running running {nullptr, nullptr};

    bool resumeNext() const { return flags & kResumeNext; }
    void setResumeNext(bool on)
    {
        flags = static_cast<uint8_t>(on ? flags | kResumeNext : flags & ~kResumeNext);
    }
    bool boundary() const { return flags & kBoundary; }
    // A record as a frame pushed from native code starts.
    void init(const Code *c, Value *r, uint32_t pins)
    {
        code = c;
        pc = c->ins.data();
        regs = r;
        me = nullptr;
        dyn = nullptr;
        pinBase = pinFloor = pins;
        ret = nullptr;
        flags = 0;
    }
};

// The frames: records in chunks that are kept, so that pushing and popping allocate nothing
// and a record never moves while it lives. A pushed record's fields are the pusher's to set.
class FrameStack
{
public:
    FrameStack() = default;
    FrameStack(const FrameStack &) = delete;
    FrameStack &operator=(const FrameStack &) = delete;
    // Whether push() needs a new chunk (pushChunk()).
    // A difference, not top_ + 1: before the first chunk both are null.
    VBS_INLINE bool full() const noexcept { return chunkEnd_ - top_ <= 1; }
    VBS_INLINE Activation &push() noexcept
    {
        ++size_;
        return *++top_;
    }
    Activation &pushChunk()
    {
        // The first record of the next chunk (made when none is kept).
        const size_t chunk = size_ >> kShift;
        if (chunk == chunks_.size())
            chunks_.push_back(std::make_unique<Activation[]>(size_t(1) << kShift));
        chunkBegin_ = chunks_[chunk].get();
        chunkEnd_ = chunkBegin_ + (size_t(1) << kShift);
        top_ = chunkBegin_ + (size_ & kMask);
        ++size_;
        return *top_;
    }
    VBS_INLINE void pop() noexcept
    {
        --size_;
        if (top_ == chunkBegin_) [[unlikely]]
            popChunk();
        else
            --top_;
    }
    Activation &back() { return *top_; }
    const Activation &back() const { return *top_; }
    size_t size() const { return size_; }
    Activation &operator[](size_t i) { return chunks_[i >> kShift][i & kMask]; }

private:
    static constexpr size_t kShift = 8;
    static constexpr size_t kMask = (size_t(1) << kShift) - 1;
    void popChunk() noexcept
    {
        if (size_ == 0) {
            top_ = chunkBegin_ = chunkEnd_ = nullptr;
            return;
        }
        const size_t last = size_ - 1;
        chunkBegin_ = chunks_[last >> kShift].get();
        chunkEnd_ = chunkBegin_ + (size_t(1) << kShift);
        top_ = chunkBegin_ + (last & kMask);
    }
    std::vector<std::unique_ptr<Activation[]>> chunks_;
    size_t size_ = 0;
    Activation *top_ = nullptr;
    Activation *chunkBegin_ = nullptr;
    Activation *chunkEnd_ = nullptr;
};

class Machine final : public Runtime
{
public:
    Machine();
    ~Machine() override;
    Machine(const Machine &) = delete;
    Machine &operator=(const Machine &) = delete;

    Host &host() override { return *host_; }
    // A module name read as an operand when it is no variable (see vm_loop.cpp).
    const Value &moduleOperandSlow(Global &g, int slot);
    Ptr<Object> createObject(const QString &progId) override;
    Value callProc(Proc *p, ScriptObject *me, std::span<Value> args, bool consume = false) override;
    Value invokeScript(ScriptObject *o, int id, CallKind kind, std::span<Value> args,
                       bool allowPrivate) override;
    void unlink(ScriptObject *o) noexcept override;

    void setHost(Host *host)
    {
        host_ = host ? host : &defaultHost_;
        hostLink_->host = host_;
    }
    void setTimeout(int ms) { timeoutMs_ = ms; }
    int timeout() const { return timeoutMs_; }
    void setStepLimit(uint64_t steps) { stepLimit_ = steps; }
    void setPipeline(Pipeline *p) { pipeline_ = p; }
    void addObject(const QString &name, Ptr<Object> object);

    Globals &globals() { return globals_; }
    // Texts that define procedures or classes stay for the engine's life.
    void retain(const std::shared_ptr<Unit> &u);
    const std::vector<std::shared_ptr<Unit>> &units() const { return units_; }

    // An engine operation: starts the time-out clock when it is the outermost.
    class Operation
    {
    public:
        explicit Operation(Machine &m);
        ~Operation();

    private:
        Machine &m_;
    };

    // The texts addCode ran, for restart(): kept with the module's names as they stood then.
    void keepForRestart(const std::shared_ptr<Unit> &unit);
    // See Engine::restart().
    bool restart(std::span<const std::pair<QString, Value>> assignments);
    int operations() const { return operations_; }

    // While a text compiles, each procedure lists its running frames (Proc::running), which
    // the binding of implicit locals reads; afterwards the frames of procedures whose binding
    // waits are marked to finish it when the last of them returns.
    class RunningLists
    {
    public:
        explicit RunningLists(Machine &m);
        ~RunningLists();
        RunningLists(const RunningLists &) = delete;
        RunningLists &operator=(const RunningLists &) = delete;

    private:
        Machine &m_;
    };

    // The top-level statements of a text; caller: the frame whose scope Execute shares.
    void runMain(const std::shared_ptr<Unit> &u, Activation *caller = nullptr);
    // The value of an Eval text.
    Value evalMain(const std::shared_ptr<Unit> &u, Activation *caller = nullptr);
    // A Sub or Function by name, its arguments by value.
    Value run(const QString &name, std::span<const Value> args);

private:
    friend class Vm;

    // ---- frames and calls ----
    // Pushes a frame for p with its arguments (moved from args when consume); the caller's
    // frame (if any) has its pc saved. Throws 28 past the budget, leaving nothing pushed.
    VBS_INLINE Activation &pushFrame(Proc *p, ScriptObject *me, std::span<Value> args, bool consume,
                                     Value *ret)
    {
        const size_t n = args.size();
        const Code *code = p->code;
        if (n != code->nparams) [[unlikely]]
            frameRefused(p, n);
        Activation &f = frames_.full() ? newRecordChunk() : frames_.push();
        uint8_t flags = 0;
        Value *regs = stack_.push(code->nregs);
        if (!regs) [[unlikely]] {
            regs = newRegisterChunk(code->nregs, f.mark);
            flags = Activation::kNewChunk;
        }
        f.code = code;
        f.pc = code->ins.data();
        f.regs = regs;
        f.ret = ret;
        f.dyn = nullptr;
        f.me = me;
        if (me) {
            me->addRef();
            flags |= Activation::kHasMe;
        }
        f.flags = flags;
        // The new frame's registers are Empty: arguments are built in place.
        for (size_t i = 0; i < n; ++i) {
            Value &a = args[i];
            if (!a.isRef())
                new (&regs[i]) Value(consume ? std::move(a) : Value(a));
            else if (!code->byValParams || !p->params[i].byVal)
                new (&regs[i]) Value(a);
            else
                new (&regs[i]) Value(a.deref());
        }
        const uint32_t owned = pinsFor(args.data(), n);
        f.pinFloor = npins_;
        f.pinBase = npins_ - owned;
        if (code->arrays) [[unlikely]]
            frameArrays(p, f);
        return f;
    }
    [[noreturn]] void frameRefused(Proc *p, size_t nargs);
    Activation &newRecordChunk();
    // Registers for the record on top of the frames (popped again when this throws).
    Value *newRegisterChunk(uint32_t n, RegisterStack::Mark &mark);
    void frameArrays(Proc *p, Activation &f);
    VBS_INLINE void popFrame() noexcept
    {
        Activation &f = frames_.back();
        if ((f.flags & (Activation::kNewChunk | Activation::kOwnDyn | Activation::kLateBind))
            || npins_ > f.pinBase) [[unlikely]] {
            popFrameSlow();
            return;
        }
        stack_.pop(f.regs, f.code->nregs);
        // Me goes while the record is still on top: a Class_Terminate it runs pushes above.
        if (f.flags & Activation::kHasMe) {
            ScriptObject *me = f.me;
            f.me = nullptr;
            f.flags &= static_cast<uint8_t>(~Activation::kHasMe);
            me->release();
        }
        frames_.pop();
    }
    void popFrameSlow() noexcept;
    // A frame for code run from native code (a text's top level), a boundary; its registers
    // are Empty.
    Activation &pushBoundary(const Code *code);
    void lateBindReturn(Proc *p) noexcept;
    void bindWaiting(Proc *p) noexcept;
    void listRunning() noexcept;
    void unlistRunning() noexcept;
    void bindLate(const Global *created = nullptr) noexcept;
    void created(Global &g) noexcept;
    void setUpArrays(Proc *p, Value *regs, bool module);
    // Dim a(2, 3): a fixed array of those upper bounds; Dim a(): an empty dynamic one.
    static Value newArray(const std::vector<int32_t> &bounds);
    Value runNested(); // runs the top frame (a boundary) to its return
    Value execute(); // the dispatch loop (vm_loop.cpp)
    void checkNative();
    void unpin(uint32_t to) noexcept
    {
        if (npins_ > to) [[unlikely]]
            unpinSlow(to);
    }
    void unpinSlow(uint32_t to) noexcept;
    uint32_t pinsFor(const Value *args, size_t n) const
    {
        return npins_ == 0 ? 0 : pinsCovering(args, n);
    }
    uint32_t pinsCovering(const Value *args, size_t n) const;
    // Where the pins of these arguments start: unpin() to it when a native call is done.
    uint32_t pinMark(const Value *args, size_t n) const { return npins_ - pinsFor(args, n); }
    Value special(int which, const Ins &ins, std::span<Value> args);
    Value executeText(const QString &text, bool global, bool expression);
    void aliasScope(Activation &inner, Activation &outer);
    void declareInScope(Proc &main, DynLocals &dyn);
    void rebindRunning();

    // ---- errors (vm_errors.cpp) ----
    // Hands e to the innermost frame that handles it: true when one does (its pc is set to
    // resume), false when e leaves this run (its frames are gone).
    bool handle(ScriptError &e);
    ScriptError errRaise(std::span<Value> args);

    // ---- objects and members (vm_members.cpp) ----
    // a.name(args) with kind; pushes a frame (and returns true) for a script member it can
    // run in this loop, else puts the result in out.
    bool callMember(Object *o, MemberSite &site, CallKind kind, std::span<Value> args, Value &out,
                    Value *ret);
    void setMember(Object *o, MemberSite &site, bool isSet, std::span<Value> args);
    Value applyArgs(const Value &target, std::span<Value> args, CallKind kind, const QString *name);
    Value newObject(const MemberSite &site);
    int memberIdOf(Object *o, MemberSite &site);
    bool insideClassOf(const ScriptObject *so) const;

    // ---- variables and arrays (vm_arrays.cpp) ----
    Value *varSlot(uint8_t x, uint32_t index, bool write);
    void let(uint8_t x, uint32_t index, Value v, const QString &name);
    const QString &spelling(const Ins *pc) const;
    Value index(uint8_t x, uint32_t var, std::span<Value> args, CallKind kind, const QString &name);
    void setIndex(uint8_t x, uint32_t var, std::span<Value> args, Value v, const QString &name);
    Value globalValue(Global &g, bool explicitCheck, const QString &name);
    void setPath(const Ins &ins, Value *r);
    void assignIndexed(Value &target, std::span<Value> subs, Value v, bool isSet);
    void refElem(const Ins &ins, Value *r, Value &out);
    void reDim(const Ins &ins, Value *r);
    void erase(const Ins &ins);
    void append(const Ins &ins, Value *r);
    void forPrep(const Ins &ins, Value *r, bool &done);
    bool forStep(const Ins &ins, Value *r);
    void eachPrep(Value &v, bool &empty);
    bool eachNext(const Ins &ins, Value *r);
    int64_t elementIndex(const ArrayData &a, std::span<Value> args);
    // An array's subscripts as values: the references made in case the name was an object
    // or a procedure are read, and the arrays they pinned let go (converting a subscript may
    // ReDim them).
    void subscriptValues(std::span<Value> args);
    // Object subscripts to numbers (runs their default members); true when there were any.
    static bool toNumbers(std::span<Value> subs);

    VBS_INLINE void tick()
    {
        if (--ticksLeft_ == 0) [[unlikely]]
            checkpoint();
    }
    void checkpoint();
    Activation &top() { return frames_.back(); }
    Global &global(uint32_t gi) { return globals_.table[gi]; }

    Host defaultHost_;
    Host *host_ = &defaultHost_;
    Pipeline *pipeline_ = nullptr;
    Globals globals_;
    std::vector<std::shared_ptr<Unit>> units_;
    Value operandScratch_[2]; // moduleOperandSlow(): a procedure's value, or Empty
    Ptr<ErrObject> err_;
    Ptr<HostLink> hostLink_; // for the objects scripts create
    Lifetime lifetime_;
    RegisterStack stack_;
    FrameStack frames_;
    // Arrays an element of which is passed by reference: locked against ReDim and Erase, and
    // not counted as shared, while the reference lives.
    struct Pin
    {
        Ptr<ArrayData> array;
        const Value *arg; // the argument register holding the reference
    };
    std::vector<Pin> pins_;
    uint32_t npins_ = 0; // pins_.size(), read on every call
    int timeoutMs_ = 10000;
    uint64_t stepLimit_ = 0;
    uint64_t steps_ = 0; // counted up to the last checkpoint
    uint64_t nextCheck_ = 0;
    uint64_t ticksLeft_ = 1; // steps to the next checkpoint
    std::chrono::steady_clock::time_point nextAsk_;
    int operations_ = 0;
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
    int nested_ = 0; // nested dispatch loops on the native stack
    int listing_ = 0; // RunningLists in effect
};

} // namespace vbs
