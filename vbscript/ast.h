// The syntax tree. The parser builds it; the compiler fills in the resolution fields (slots,
// global indices, builtins), after which the code generator turns it into bytecode.
#pragma once

#include "bytecode.h"
#include "value.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <new>
#include <vector>

namespace vbs {

struct Builtin;
struct Proc;
struct ClassDef;
struct Unit;
struct Code;

enum class EK : uint8_t {
    Literal,
    Ident, // name, resolved by the compiler
    Call, // a(args): callee `a` is an Ident or Member; call, index or default member
    Member, // a.name (a == nullptr inside With: the With object)
    With, // the innermost With object (temp slot)
    Me,
    New,
    Unary,
    Binary,
    Paren, // (x): a value, never a reference
    Missing, // an argument left out: f(a, , b)
};

enum class Op : uint8_t {
    None,
    Neg,
    Not,
    Pos,
    Add,
    Sub,
    Mul,
    Div,
    IntDiv,
    Mod,
    Pow,
    Concat,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    Is,
    And,
    Or,
    Xor,
    Eqv,
    Imp,
};

// How an Ident (or the callee of a Call) was resolved.
enum class Res : uint8_t {
    Unresolved,
    Local, // slot in the frame
    Global, // index in the global table (kind decided at run time)
    Field, // field slot of Me
    MeMember, // a method or property of Me (member id in `slot`)
    Const, // a constant: value in Expr::value
    Builtin, // library function
    Err, // the Err object
    Eval,
    Execute,
    ExecuteGlobal,
    GetRef,
};

// What a module name is (Global::kind).
enum class GKind : uint8_t { Undeclared, Var, Const, Proc, Class, Object };

struct Expr
{
    EK kind = EK::Literal;
    Op op = Op::None;
    Res res = Res::Unresolved;
    GKind gkind = GKind::Undeclared; // Res::Global: what the name is once the text compiled
    bool explicitCheck = false; // Res::Global under Option Explicit: undefined raises 500
    int line = 0;
    int col = 0;
    int depth = 1;
    int slot = -1; // Local/Field slot, Global index, member id
    Value value; // Literal, Const
    QString name; // folded
    QString spelling;
    Expr *a = nullptr; // operand, callee, object
    Expr *b = nullptr;
    std::vector<Expr *> args;
    const Builtin *builtin = nullptr;
    void *global = nullptr; // Res::Global, New: the entry (entries never move)
};

enum class SK : uint8_t {
    Call, // expr: a Call/Ident/Member evaluated as a statement
    Assign, // lhs = rhs
    Set, // Set lhs = rhs
    Append, // lhs = lhs & a & b ..., lhs a plain variable: appended in place
    Dim, // names with array bounds are set up at frame entry; nothing at run time
    ReDim,
    Erase,
    If,
    Select,
    For,
    ForEach,
    Do,
    While,
    Exit,
    With,
    OnErrorResumeNext,
    OnErrorGoto0,
    Randomize,
    Nop,
};

enum class ExitKind : uint8_t { None, Do, For, Sub, Function, Property };

struct Stmt;
using Block = std::vector<Stmt *>;

struct IfArm
{
    Expr *cond = nullptr; // nullptr: Else
    Block body;
};

struct CaseItem
{
    Expr *lo = nullptr;
};

struct CaseArm
{
    std::vector<CaseItem> items; // empty: Case Else
    Block body;
};

struct ReDimItem
{
    Expr *target = nullptr; // Ident
    std::vector<Expr *> bounds; // upper bounds
};

struct Stmt
{
    SK kind = SK::Nop;
    ExitKind exit = ExitKind::None;
    bool preserve = false;
    bool preTest = false; // Do While/Until ... Loop
    bool until = false;
    int line = 0;
    int col = 0;
    int slot = -1; // temp slot (With object, For limits)
    Expr *lhs = nullptr; // assignment target, loop variable, Select/With subject
    Expr *rhs = nullptr; // value, For start, For Each collection, loop condition
    Expr *to = nullptr; // For limit
    Expr *step = nullptr;
    Block body;
    std::vector<IfArm> arms;
    std::vector<CaseArm> cases;
    std::vector<ReDimItem> redims;
    std::vector<Expr *> erase;
    std::vector<Expr *> parts; // Append: the operands after the leading variable
};

struct DimDecl
{
    QString name;
    QString spelling;
    int line = 0;
    int col = 0;
    bool isArray = false; // Dim a() or Dim a(3)
    std::vector<int32_t> bounds; // fixed upper bounds (empty: dynamic)
    bool isPublic = true;
    int slot = -1;
};

struct ConstDecl
{
    QString name;
    QString spelling;
    int line = 0;
    int col = 0;
    Expr *value = nullptr;
    bool isPublic = true;
};

enum class ProcKind : uint8_t { Sub, Function, PropGet, PropLet, PropSet, Main };

// Folded names read from one text share their characters, so most comparisons of two end at
// the pointers.
inline bool sameName(const QString &a, const QString &b) noexcept
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

// Names and their slots. Procedures have a few each, so a list searched in order, with a hash
// beside it once there are many.
class NameSlots
{
    using List = std::vector<std::pair<QString, int>>;

public:
    class const_iterator
    {
    public:
        explicit const_iterator(List::const_iterator it)
            : it_(it)
        { }
        const QString &key() const { return it_->first; }
        const int &operator*() const { return it_->second; }
        const_iterator &operator++()
        {
            ++it_;
            return *this;
        }
        bool operator==(const const_iterator &o) const { return it_ == o.it_; }

    private:
        List::const_iterator it_;
    };

    const_iterator cbegin() const { return const_iterator(list_.cbegin()); }
    const_iterator cend() const { return const_iterator(list_.cend()); }
    const_iterator constEnd() const { return cend(); }
    const_iterator constFind(const QString &name) const
    {
        return const_iterator(list_.cbegin() + position(name));
    }
    bool contains(const QString &name) const { return position(name) < list_.size(); }
    int value(const QString &name, int otherwise = -1) const
    {
        const size_t i = position(name);
        return i < list_.size() ? list_[i].second : otherwise;
    }
    void insert(const QString &name, int slot)
    {
        const size_t i = position(name);
        if (i < list_.size()) {
            list_[i].second = slot;
            return;
        }
        if (list_.capacity() == 0)
            list_.reserve(4); // a procedure's parameters and result, a local or two
        list_.emplace_back(name, slot);
        if (!index_.isEmpty() || list_.size() > kListed)
            index_.insert(name, static_cast<int>(list_.size() - 1));
        if (list_.size() == kListed + 1)
            for (size_t k = 0; k < list_.size(); ++k)
                index_.insert(list_[k].first, static_cast<int>(k));
    }
    void remove(const QString &name)
    {
        const size_t i = position(name);
        if (i >= list_.size())
            return;
        list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(i));
        index_.clear();
        if (list_.size() > kListed)
            for (size_t k = 0; k < list_.size(); ++k)
                index_.insert(list_[k].first, static_cast<int>(k));
    }
    size_t size() const { return list_.size(); }
    bool isEmpty() const { return list_.empty(); }
    // Gives back what growing left unused (a kept procedure's list).
    void squeeze() { list_.shrink_to_fit(); }

private:
    static constexpr size_t kListed = 16;
    size_t position(const QString &name) const
    {
        if (!index_.isEmpty()) {
            auto it = index_.constFind(name);
            return it == index_.constEnd() ? list_.size() : static_cast<size_t>(*it);
        }
        for (size_t i = 0; i < list_.size(); ++i)
            if (sameName(list_[i].first, name))
                return i;
        return list_.size();
    }
    List list_;
    QHash<QString, int> index_;
};

struct Param
{
    QString name;
    QString spelling;
    bool byVal = false;
    bool isArray = false;
};

struct Proc
{
    ProcKind kind = ProcKind::Sub;
    QString name;
    QString spelling;
    bool isPublic = true;
    bool isDefault = false;
    bool optionExplicit = false;
    int line = 0;
    int col = 0;
    std::vector<Param> params;
    Block body;
    std::vector<DimDecl> dims; // Dim/Private/Public at this level
    std::vector<ConstDecl> consts;
    // Filled by the compiler.
    int numLocals = 0;
    int resultSlot = -1;
    NameSlots locals; // name -> slot, for Execute/Eval in this scope
    QSet<QString> implicitLocals; // locals made by use: later text may bind them to module names
    std::vector<std::pair<int, std::vector<int32_t>>> arrayInits; // fixed arrays
    std::vector<std::pair<int, bool>> dynArrayInits; // Dim a(): empty dynamic array
    ClassDef *cls = nullptr;
    Unit *unit = nullptr;
    int outerLocals = 0; // Execute in a procedure: first slots alias the caller's locals
    // Execute in a procedure: slots that alias its dynamic locals (slot, position there).
    std::vector<std::pair<int, int>> dynSlots;
    // The frames of this procedure now running, innermost first (kept by the machine).
    // An implicit local that a running frame has given a value stays that frame's variable
    // when later text defines the name in the module: its uses bind to the module name once
    // no such frame runs (lateBindPending).
    struct Running
    {
        const Value *locals;
        Running *next;
    };
    Running *running = nullptr;
    bool tracksRunning = false; // has implicit locals: keeps `running`
    bool lateBindPending = false;
    bool hasByVal = false; // a ByVal parameter
    bool hasArrays = false; // arrays set up at entry (arrayInits, dynArrayInits)
    Code *code = nullptr; // the bytecode, owned by the unit
    // Where the definition starts in the unit's source (its Sub, Function or Property), and
    // that line: its code can be made again from the text.
    qsizetype pos = -1;
    int posLine = 0;
};

struct ClassMember
{
    QString name;
    QString spelling;
    bool isPublic = true;
    int field = -1;
    Proc *method = nullptr; // Sub or Function
    Proc *get = nullptr;
    Proc *let = nullptr;
    Proc *set = nullptr;
};

struct ClassDef
{
    QString name;
    QString spelling;
    int line = 0;
    std::vector<DimDecl> fields;
    std::vector<ConstDecl> consts;
    std::vector<Proc *> procs;
    // Filled by the compiler.
    std::vector<ClassMember> members; // member id = index + 1
    QHash<QString, int> memberIndex; // folded name -> index
    int defaultMember = -1;
    Proc *init = nullptr;
    Proc *term = nullptr;
    std::vector<std::pair<int, std::vector<int32_t>>> arrayInits;
    std::vector<int> dynArrayInits;
    Unit *unit = nullptr;
    class Runtime *interp = nullptr;
    qsizetype pos = -1; // where "Class" starts in the unit's source, and that line
    int posLine = 0;
};

// Nodes of one type, made in blocks and destroyed together with their owner: a long script
// has tens of thousands of them, and one allocation each made parsing slow. clear() keeps the
// blocks for the next nodes.
template<class T>
class NodePool
{
public:
    NodePool() = default;
    NodePool(const NodePool &) = delete;
    NodePool &operator=(const NodePool &) = delete;
    ~NodePool() { release(); }
    template<class F>
    void forEach(F &&fn)
    {
        for (size_t b = 0; b < blocks_.size() && b <= last_; ++b) {
            const size_t n = b == last_ ? used_ : kBlock;
            for (size_t i = 0; i < n; ++i)
                fn(blocks_[b][i]);
        }
    }
    T *make()
    {
        if (used_ == kBlock) {
            if (!blocks_.empty() && last_ + 1 < blocks_.size()) {
                ++last_;
            } else {
                blocks_.reserve(blocks_.size() + 1);
                blocks_.push_back(std::allocator<T>().allocate(kBlock));
                last_ = blocks_.size() - 1;
            }
            used_ = 0;
        }
        T *p = new (blocks_[last_] + used_) T();
        ++used_;
        return p;
    }
    // Destroys every node; the blocks stay for reuse.
    void clear()
    {
        forEach([](T &node) { node.~T(); });
        last_ = 0;
        used_ = blocks_.empty() ? kBlock : 0;
    }
    // Destroys every node and gives the memory back.
    void release()
    {
        clear();
        for (T *b : blocks_)
            std::allocator<T>().deallocate(b, kBlock);
        blocks_ = std::vector<T *>();
        used_ = kBlock;
    }

private:
    static constexpr size_t kBlock = 128;
    std::vector<T *> blocks_;
    size_t last_ = 0; // the block nodes are made in
    size_t used_ = kBlock; // nodes made in that block
};

// The nodes of one syntax tree, or of one part of a text compiled a part at a time.
struct NodeArena
{
    NodePool<Expr> exprs;
    NodePool<Stmt> stmts;
    Expr *newExpr(EK k, int line, int col)
    {
        Expr *e = exprs.make();
        e->kind = k;
        e->line = line;
        e->col = col;
        return e;
    }
    Stmt *newStmt(SK k, int line, int col)
    {
        Stmt *s = stmts.make();
        s->kind = k;
        s->line = line;
        s->col = col;
        return s;
    }
    void clear()
    {
        stmts.clear();
        exprs.clear();
    }
    void release()
    {
        stmts.release();
        exprs.release();
    }
};

// One compiled text: owns every node in it.
struct Unit : std::enable_shared_from_this<Unit>
{
    QString source; // the text, for lineText() and reading a definition again
    Proc *main = nullptr; // top-level statements
    std::vector<Proc *> procs; // module-level Sub/Function
    std::vector<ClassDef *> classes;
    Expr *expression = nullptr; // Eval: the expression
    bool optionExplicit = false;

    NodeArena nodes; // the tree, when it is kept whole
    // Every Code made for this text; a rebinding adds new ones, and frames still running the
    // old ones keep them valid.
    std::vector<std::unique_ptr<Code>> codes;
    std::vector<std::unique_ptr<Proc>> procStore;
    std::vector<std::unique_ptr<ClassDef>> classStore;

    Proc *newProc()
    {
        procStore.push_back(std::make_unique<Proc>());
        procStore.back()->unit = this;
        return procStore.back().get();
    }
    ClassDef *newClass()
    {
        classStore.push_back(std::make_unique<ClassDef>());
        classStore.back()->unit = this;
        return classStore.back().get();
    }
    // Lines end at CR LF, lone CR or lone LF; a break at the very end makes no extra line.
    void setSource(const QString &text)
    {
        source = text;
        marks.clear();
        lines = 0;
        const qsizetype n = text.size();
        if (n == 0)
            return;
        const QChar *p = text.constData();
        qsizetype start = 0;
        for (;;) {
            if (lines % kMarkEvery == 0)
                marks.push_back(start);
            ++lines;
            qsizetype i = lineEnd(start);
            if (i >= n)
                break;
            i += p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n' ? 2 : 1;
            if (i >= n)
                break;
            start = i;
        }
        marks.shrink_to_fit();
    }
    // Where line (from 1) begins in source; -1 past the last.
    qsizetype lineStart(int line) const
    {
        if (line < 1 || line > lines)
            return -1;
        const size_t k = static_cast<size_t>(line - 1);
        qsizetype at = marks[k / kMarkEvery];
        const QChar *p = source.constData();
        for (size_t i = k % kMarkEvery; i > 0; --i) {
            at = lineEnd(at);
            at += p[at] == u'\r' && at + 1 < source.size() && p[at + 1] == u'\n' ? 2 : 1;
        }
        return at;
    }
    QString lineText(int line) const
    {
        const qsizetype start = lineStart(line);
        if (start < 0)
            return QString();
        return source.mid(start, lineEnd(start) - start);
    }

private:
    // Where the line from start ends: its break, or the text's end.
    qsizetype lineEnd(qsizetype start) const
    {
        const QChar *p = source.constData();
        const qsizetype n = source.size();
        qsizetype i = start;
        while (i < n && (p[i] > u'\r' || (p[i] != u'\r' && p[i] != u'\n')))
            ++i;
        return i;
    }
    // Every kMarkEvery-th line's start: lines in between are found from the mark before.
    static constexpr int kMarkEvery = 32;
    std::vector<qsizetype> marks;
    int lines = 0;
};

} // namespace vbs
