#include "parser.h"

#include "error.h"
#include "lexer.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace vbs {

namespace {

// Nesting beyond these gives a compile error instead of exhausting the machine stack in the
// later recursive passes.
constexpr int kMaxNesting = 1000;
constexpr int kMaxExprDepth = 3000;
constexpr std::size_t kStackReserve = 512 * 1024;

enum Prec : int {
    PImp = 1,
    PEqv,
    PXor,
    POr,
    PAnd,
    PNot,
    PCmp,
    PConcat,
    PAdd,
    PMod,
    PIntDiv,
    PMul,
    PPow,
};

// Tokens by position, in blocks that never move: references to them stay valid as more are
// read, and the blocks wholly before a released position are used again (a few of them; a
// text read whole first releases them all).
class TokenBuffer
{
public:
    Token &at(size_t i) { return blocks_[(i >> kShift) - first_][i & kMask]; }
    size_t end() const { return end_; } // one past the last token read
    Token &back() { return at(end_ - 1); }
    Token &append()
    {
        if ((end_ >> kShift) - first_ == blocks_.size()) {
            if (spare_.empty()) {
                blocks_.push_back(std::make_unique<Token[]>(kBlock));
            } else {
                blocks_.push_back(std::move(spare_.back()));
                spare_.pop_back();
            }
        }
        return at(end_++);
    }
    void releaseBefore(size_t i)
    {
        // Released blocks stay as empty places at the front until they are half the list, so
        // that releasing costs the same however many tokens are kept after it.
        while (first_ + head_ < (i >> kShift) && head_ + 1 < blocks_.size()) {
            if (spare_.size() < kSpare)
                spare_.push_back(std::move(blocks_[head_]));
            else
                blocks_[head_].reset();
            ++head_;
        }
        if (head_ > 0 && head_ * 2 >= blocks_.size()) {
            blocks_.erase(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(head_));
            first_ += head_;
            head_ = 0;
        }
    }

private:
    static constexpr size_t kShift = 6;
    static constexpr size_t kBlock = size_t(1) << kShift;
    static constexpr size_t kMask = kBlock - 1;
    static constexpr size_t kSpare = 4;
    std::vector<std::unique_ptr<Token[]>> blocks_;
    std::vector<std::unique_ptr<Token[]>> spare_;
    size_t first_ = 0; // the block number of blocks_[0]
    size_t head_ = 0; // blocks_[0, head_) are released
    size_t end_ = 0;
};

class Parser
{
public:
    // Reads unit's source from start (a line's beginning or a definition's first word).
    // lexAll: every token is read first, so that an invalid token anywhere is the error even
    // where the statements before it have one.
    Parser(std::shared_ptr<Unit> unit, ProgramSink *sink, bool lexAll, qsizetype start = 0,
           int line = 1, qsizetype lineStart = 0)
        : u_(std::move(unit))
        , lex_(u_->source, start, line, lineStart)
        , sink_(sink)
        , arena_(&u_->nodes)
    {
        do
            lex_.next(buf_.append());
        while (lexAll && buf_.back().kind != Tok::End);
    }

    void startMain()
    {
        if (!u_->main) {
            u_->main = u_->newProc();
            u_->main->kind = ProcKind::Main;
        }
        proc_ = u_->main;
    }

    void program()
    {
        startMain();
        Proc *main = u_->main;
        bool started = false; // Option Explicit must come before any other statement
        while (true) {
            skipSeparators();
            release();
            if (at(Tok::End))
                break;
            const Token &t = cur();
            if (t.kind == Tok::Name && !t.bracketed) {
                if (t.kw == Kw::Option) {
                    if (started)
                        fail(err::ExpectedStatement);
                    next();
                    if (!isKw(Kw::Explicit))
                        fail(err::SyntaxError);
                    next();
                    u_->optionExplicit = true;
                    endOfStatement();
                    continue;
                }
                started = true;
                if (t.kw == Kw::Class) {
                    parseClass();
                    continue;
                }
                if (t.kw == Kw::Sub || t.kw == Kw::Function) {
                    parseProc(true, false, nullptr);
                    continue;
                }
                if (t.kw == Kw::Public || t.kw == Kw::Private) {
                    bool pub = t.kw == Kw::Public;
                    const Token &n = peekTok(1);
                    if (n.kind == Tok::Name && !n.bracketed
                        && (n.kw == Kw::Sub || n.kw == Kw::Function || n.kw == Kw::Default)) {
                        next();
                        if (isKw(Kw::Default))
                            fail(err::DefaultOnWrongMember);
                        parseProc(pub, false, nullptr);
                        continue;
                    }
                    if (n.kind == Tok::Name && !n.bracketed && n.kw == Kw::Property)
                        failAt(n, err::MustBeInsideClass);
                }
                if (isTerminator(t)) {
                    if (t.kw == Kw::Next)
                        fail(err::UnexpectedNext);
                    if (t.kw == Kw::Loop)
                        fail(err::LoopWithoutDo);
                    fail(err::SyntaxError);
                }
            }
            started = true;
            Part part(*this);
            parseStatement(main->body);
            endOfStatement();
            if (sink_)
                sink_->statement(arena_);
        }
        u_->procs.shrink_to_fit();
    }

    // One definition read again, the parser standing on its first word.
    Proc *procedureAgain(const Proc &like)
    {
        startMain();
        parseProc(like.isPublic, like.isDefault, nullptr);
        return u_->procs.back();
    }
    ClassDef *classAgain()
    {
        startMain();
        parseClass();
        return u_->classes.back();
    }

    void expressionOnly()
    {
        Proc *main = u_->newProc();
        main->kind = ProcKind::Main;
        u_->main = main;
        proc_ = main;
        while (at(Tok::Newline))
            next();
        u_->expression = parseExpr();
        while (at(Tok::Newline))
            next();
        if (!at(Tok::End))
            fail(err::ExpectedEndOfStatement);
    }

private:
    // ---- tokens ----
    // Tokens are read as the parser needs them and kept from the current statement's start
    // (release()), so that it can step back inside a statement.
    const Token &cur() const { return buf_.at(p_); }
    const Token &token(size_t i) const
    {
        while (buf_.end() <= i) {
            if (buf_.back().kind == Tok::End)
                return buf_.back();
            lex_.next(buf_.append());
        }
        return buf_.at(i);
    }
    const Token &peekTok(size_t k) const { return token(p_ + k); }
    void next()
    {
        if (cur().kind != Tok::End) {
            ++p_;
            token(p_);
        }
    }
    // A statement starts here: the tokens before it are not looked at again.
    void release()
    {
        buf_.releaseBefore(p_);
        spacedParens_.clear();
        lastParenOwner_ = nullptr;
    }
    bool at(Tok k) const { return cur().kind == k; }
    bool isKw(Kw k) const { return cur().kind == Tok::Name && !cur().bracketed && cur().kw == k; }
    bool acceptKw(Kw k)
    {
        if (isKw(k)) {
            next();
            return true;
        }
        return false;
    }
    bool accept(Tok k)
    {
        if (at(k)) {
            next();
            return true;
        }
        return false;
    }
    void expect(Tok k, int number)
    {
        if (!accept(k))
            fail(number);
    }
    void expectKw(Kw k, int number)
    {
        if (!acceptKw(k))
            fail(number);
    }
    [[noreturn]] void fail(int number) { failAt(cur(), number); }
    [[noreturn]] void failAt(const Token &t, int number)
    {
        throw ScriptError::compile(number, t.line, t.col, u_->lineText(t.line));
    }
    bool atEndOfStatement() const
    {
        Tok k = cur().kind;
        return k == Tok::Newline || k == Tok::Colon || k == Tok::End
            || (singleLine_ > 0 && isKw(Kw::Else));
    }
    void endOfStatement()
    {
        if (!atEndOfStatement())
            fail(err::ExpectedEndOfStatement);
    }
    // Inside a block the last statement may run straight into the End that closes it:
    // "x = 1 End If".
    void endOfBlockStatement()
    {
        if (!atEndOfStatement() && !isKw(Kw::End))
            fail(err::ExpectedEndOfStatement);
    }
    void skipSeparators()
    {
        while (at(Tok::Newline) || at(Tok::Colon))
            next();
    }
    static bool isTerminator(const Token &t)
    {
        if (t.kind != Tok::Name || t.bracketed)
            return false;
        switch (t.kw) {
        case Kw::End:
        case Kw::Else:
        case Kw::ElseIf:
        case Kw::Case:
        case Kw::Loop:
        case Kw::Next:
        case Kw::Wend: return true;
        default: return false;
        }
    }
    // A name usable as a variable, procedure or class name.
    Token expectName()
    {
        const Token &t = cur();
        if (t.kind != Tok::Name || (!t.bracketed && isReserved(t.kw)))
            fail(err::ExpectedIdentifier);
        Token r = t;
        next();
        return r;
    }

    struct Nest
    {
        Parser &p;
        explicit Nest(Parser &parser)
            : p(parser)
        {
            if (++p.nesting_ > kMaxNesting || stackSpaceLeft() < kStackReserve)
                p.fail(err::OutOfStackSpace);
        }
        ~Nest() { --p.nesting_; }
    };

    // A module-level statement, procedure or class: with a sink, its nodes go to an arena of
    // the sink's, which takes the part when it is complete.
    struct Part
    {
        Parser &p;
        NodeArena *saved;
        explicit Part(Parser &parser)
            : p(parser)
            , saved(parser.arena_)
        {
            if (p.sink_)
                p.arena_ = p.sink_->arena();
        }
        ~Part() { p.arena_ = saved; }
    };

    // ---- blocks ----
    void parseBlock(Block &b)
    {
        Nest nest(*this);
        while (true) {
            skipSeparators();
            release();
            if (at(Tok::End) || isTerminator(cur()))
                return;
            parseStatement(b);
            endOfBlockStatement();
        }
    }

    // The statements after Then (or Else) of a single-line If, up to the end of the line.
    void parseLineBody(Block &b)
    {
        Nest nest(*this);
        ++singleLine_;
        while (true) {
            // No statement starts with End: "If a Then b : End Function" ends the If there.
            if (at(Tok::Newline) || at(Tok::End) || isKw(Kw::Else) || isKw(Kw::End))
                break;
            if (accept(Tok::Colon))
                continue;
            parseStatement(b);
            if (!atEndOfStatement() && !isKw(Kw::End))
                fail(err::ExpectedEndOfStatement);
        }
        --singleLine_;
    }

    void expectEnd(Kw what, int number)
    {
        if (at(Tok::End))
            fail(err::ExpectedEnd);
        if (!isKw(Kw::End))
            fail(err::ExpectedEnd);
        next();
        if (!acceptKw(what))
            fail(number);
    }

    // ---- statements ----
    void parseStatement(Block &b)
    {
        const Token &t = cur();
        int line = t.line, col = t.col;
        if (t.kind == Tok::Dot) {
            parseAssignOrCall(b, line, col);
            return;
        }
        if (t.kind != Tok::Name)
            fail(err::ExpectedStatement);
        if (!t.bracketed && nameAtStatementStart(t.kw)) {
            parseAssignOrCall(b, line, col);
            return;
        }
        if (t.bracketed || t.kw == Kw::None || !isStatementKw(t.kw)) {
            if (!t.bracketed && isReserved(t.kw) && t.kw != Kw::Me)
                fail(err::ExpectedStatement);
            parseAssignOrCall(b, line, col);
            return;
        }
        switch (t.kw) {
        case Kw::Dim:
            next();
            parseDims(true);
            return;
        case Kw::Public:
        case Kw::Private: {
            bool pub = t.kw == Kw::Public;
            if (moduleLevelBlock() && (peekTok(1).kw == Kw::Sub || peekTok(1).kw == Kw::Function)
                && !peekTok(1).bracketed) {
                next();
                parseProc(pub, false, nullptr);
                return;
            }
            if (proc_->kind != ProcKind::Main || singleLine_ > 0 || nesting_ > 0)
                fail(err::ExpectedStatement);
            next();
            if (acceptKw(Kw::Const)) {
                parseConsts(pub);
                return;
            }
            parseDims(pub);
            return;
        }
        case Kw::Const:
            next();
            parseConsts(true);
            return;
        case Kw::ReDim: parseReDim(b); return;
        case Kw::Erase: {
            // Anything may be named; only an array variable can be erased (checked running).
            next();
            Stmt *s = arena_->newStmt(SK::Erase, line, col);
            do {
                s->erase.push_back(parseExpr());
            } while (accept(Tok::Comma));
            b.push_back(s);
            return;
        }
        case Kw::Set:
        case Kw::Let: {
            bool isSet = t.kw == Kw::Set;
            next();
            Expr *target = parseTarget();
            expect(Tok::Eq, err::ExpectedEquals);
            Stmt *s = arena_->newStmt(isSet ? SK::Set : SK::Assign, line, col);
            s->lhs = target;
            s->rhs = parseExpr();
            b.push_back(s);
            return;
        }
        case Kw::Call: {
            next();
            Expr *target = parseTarget(true);
            if (target->kind != EK::Call) {
                Expr *c = arena_->newExpr(EK::Call, target->line, target->col);
                c->a = target;
                target = c;
            }
            Stmt *s = arena_->newStmt(SK::Call, line, col);
            s->lhs = target;
            b.push_back(s);
            return;
        }
        case Kw::If: parseIf(b); return;
        case Kw::Select: parseSelect(b); return;
        case Kw::For: parseFor(b); return;
        case Kw::Do: parseDo(b); return;
        case Kw::While: {
            next();
            Stmt *s = arena_->newStmt(SK::While, line, col);
            s->rhs = parseExpr();
            endOfStatement();
            ++loops_;
            parseBlock(s->body);
            --loops_;
            expectKw(Kw::Wend, err::ExpectedWend);
            b.push_back(s);
            return;
        }
        case Kw::With: {
            next();
            Stmt *s = arena_->newStmt(SK::With, line, col);
            s->rhs = parseExpr();
            endOfStatement();
            ++withs_;
            parseBlock(s->body);
            --withs_;
            expectEnd(Kw::With, err::ExpectedWith);
            b.push_back(s);
            return;
        }
        case Kw::Exit: parseExit(b); return;
        case Kw::On: {
            next();
            expectKw(Kw::Error, err::SyntaxError);
            if (acceptKw(Kw::Resume)) {
                expectKw(Kw::Next, err::SyntaxError);
                b.push_back(arena_->newStmt(SK::OnErrorResumeNext, line, col));
                return;
            }
            if (acceptKw(Kw::GoTo)) {
                if (at(Tok::Number) && cur().value.type() == Type::Integer
                    && cur().value.rawInteger() == 0) {
                    next();
                    b.push_back(arena_->newStmt(SK::OnErrorGoto0, line, col));
                    return;
                }
            }
            fail(err::SyntaxError);
        }
        case Kw::Randomize: {
            next();
            Stmt *s = arena_->newStmt(SK::Randomize, line, col);
            if (!atEndOfStatement())
                s->rhs = parseExpr();
            b.push_back(s);
            return;
        }
        case Kw::Stop: next(); return;
        case Kw::Option: fail(err::SyntaxError);
        case Kw::Sub:
        case Kw::Function:
            // Definitions inside a module-level block are the module's, wherever they stand.
            if (moduleLevelBlock()) {
                parseProc(true, false, nullptr);
                return;
            }
            fail(err::ExpectedStatement);
        case Kw::Class:
            if (moduleLevelBlock()) {
                parseClass();
                return;
            }
            fail(err::ExpectedStatement);
        case Kw::Property: fail(err::MustBeInsideClass);
        default: fail(err::ExpectedStatement);
        }
    }

    // Property Get/Let/Set, not a field named Property.
    bool startsProperty() const
    {
        const Token &n = peekTok(1);
        return isKw(Kw::Property) && n.kind == Tok::Name && !n.bracketed
            && (n.kw == Kw::Get || n.kw == Kw::Let || n.kw == Kw::Set);
    }

    // A procedure or class may be defined here: in a block of module-level code.
    bool moduleLevelBlock() const
    {
        return proc_->kind == ProcKind::Main && !cls_ && singleLine_ == 0;
    }

    // Words that start a statement only in some forms and are names otherwise:
    // "property = 1", "erase = 2", "erase.x".
    bool nameAtStatementStart(Kw kw) const
    {
        const Token &n = peekTok(1);
        switch (kw) {
        case Kw::Property:
            return !(n.kind == Tok::Name && !n.bracketed
                     && (n.kw == Kw::Get || n.kw == Kw::Let || n.kw == Kw::Set));
        case Kw::Erase: return n.kind == Tok::Eq || (n.kind == Tok::Dot && !n.spaceBefore);
        default: return false;
        }
    }

    static bool isStatementKw(Kw k)
    {
        switch (k) {
        case Kw::Dim:
        case Kw::Public:
        case Kw::Private:
        case Kw::Const:
        case Kw::ReDim:
        case Kw::Erase:
        case Kw::Set:
        case Kw::Let:
        case Kw::Call:
        case Kw::If:
        case Kw::Select:
        case Kw::For:
        case Kw::Do:
        case Kw::While:
        case Kw::With:
        case Kw::Exit:
        case Kw::On:
        case Kw::Randomize:
        case Kw::Stop:
        case Kw::Option:
        case Kw::Sub:
        case Kw::Function:
        case Kw::Class:
        case Kw::Property: return true;
        default: return false;
        }
    }

    Expr *identExpr(const Token &n)
    {
        Expr *e = arena_->newExpr(EK::Ident, n.line, n.col);
        e->name = n.text();
        e->spelling = n.spelling();
        return e;
    }

    // The target of Set/Call/assignment: a name or With member with its postfixes. After
    // Call it may also be a parenthesised or New expression with a member.
    Expr *parseTarget(bool allowValue = false, bool statementHead = false)
    {
        const Token &t = cur();
        Expr *base;
        if (t.kind == Tok::Dot) {
            base = nullptr;
        } else if (t.kind == Tok::Name && !t.bracketed && t.kw == Kw::Me) {
            base = arena_->newExpr(EK::Me, t.line, t.col);
            next();
        } else if (allowValue && (t.kind == Tok::LParen || isKw(Kw::New))) {
            return parsePrimary(); // Call (New C).m, Call (x).m
        } else {
            base = identExpr(expectName());
        }
        return parsePostfix(base, statementHead);
    }

    // The innermost call of target's chain whose parenthesis stands apart from its callee
    // ("f (x)"), with that parenthesis' token position.
    Expr *spacedCall(Expr *target, size_t &paren) const
    {
        Expr *found = nullptr;
        for (Expr *e = target; e && (e->kind == EK::Call || e->kind == EK::Member); e = e->a) {
            if (e->kind != EK::Call)
                continue;
            for (const auto &[call, pos] : spacedParens_)
                if (call == e) {
                    found = e;
                    paren = pos;
                }
        }
        return found;
    }

    void parseAssignOrCall(Block &b, int line, int col)
    {
        spacedParens_.clear();
        Expr *target = parseTarget(false, true);
        if (accept(Tok::Eq)) {
            Stmt *s = arena_->newStmt(SK::Assign, line, col);
            s->lhs = target;
            s->rhs = parseExpr();
            b.push_back(s);
            return;
        }
        Stmt *s = arena_->newStmt(SK::Call, line, col);
        // "f (x).y" and "f (x).y, z": the parenthesis starts f's first argument.
        size_t paren = 0;
        Expr *spaced = spacedCall(target, paren);
        if (spaced && spaced != target) {
            p_ = paren;
            s->lhs = callWithoutParens(spaced->a);
            b.push_back(s);
            return;
        }
        if (atEndOfStatement()) {
            if (target->kind == EK::Call) {
                if (target->args.size() > 1)
                    failAt(token(lastParen_), err::ParenthesesCallingSub);
                // f(x) as a statement: the parentheses belong to the argument.
                if (target->args.size() == 1 && target->args[0]->kind != EK::Missing) {
                    Expr *arg = target->args[0];
                    Expr *paren = arena_->newExpr(EK::Paren, arg->line, arg->col);
                    paren->a = arg;
                    target->args[0] = paren;
                }
                s->lhs = target;
            } else {
                Expr *c = arena_->newExpr(EK::Call, target->line, target->col);
                c->a = target;
                s->lhs = c;
            }
            b.push_back(s);
            return;
        }
        // A call without parentheses: "f a, b" or "f (a) + 1, b".
        Expr *callee = target;
        if (target->kind == EK::Call && lastParenOwner_ == target) {
            callee = target->a;
            p_ = lastParen_;
        }
        s->lhs = callWithoutParens(callee);
        b.push_back(s);
    }

    // The arguments of a call statement without parentheses, from the current token.
    Expr *callWithoutParens(Expr *callee)
    {
        Expr *c = arena_->newExpr(EK::Call, callee->line, callee->col);
        c->a = callee;
        // "f , 2," leaves out the first and the last of three arguments.
        while (true) {
            if (at(Tok::Comma)) {
                c->args.push_back(arena_->newExpr(EK::Missing, cur().line, cur().col));
                next();
            } else {
                c->args.push_back(parseExpr());
                if (!accept(Tok::Comma))
                    break;
            }
            if (atEndOfStatement()) {
                c->args.push_back(arena_->newExpr(EK::Missing, cur().line, cur().col));
                break;
            }
        }
        return c;
    }

    void parseDims(bool pub)
    {
        do {
            Token n = expectName();
            DimDecl d;
            d.name = n.text();
            d.spelling = n.spelling();
            d.line = n.line;
            d.col = n.col;
            d.isPublic = pub;
            if (accept(Tok::LParen)) {
                d.isArray = true;
                if (!accept(Tok::RParen)) {
                    do {
                        bool neg = accept(Tok::Minus);
                        if (!at(Tok::Number))
                            fail(err::ExpectedIntegerConstant);
                        const Value &v = cur().value;
                        int64_t ub;
                        if (v.type() == Type::Integer)
                            ub = v.rawInteger();
                        else if (v.type() == Type::Long)
                            ub = v.rawLong();
                        else
                            fail(err::ExpectedIntegerConstant);
                        if (neg)
                            ub = -ub;
                        next();
                        d.bounds.push_back(static_cast<int32_t>(ub));
                    } while (accept(Tok::Comma));
                    expect(Tok::RParen, err::ExpectedRParen);
                }
            }
            if (cls_ && proc_->kind == ProcKind::Main)
                cls_->fields.push_back(d);
            else
                proc_->dims.push_back(d);
        } while (accept(Tok::Comma));
    }

    void parseConsts(bool pub)
    {
        do {
            Token n = expectName();
            expect(Tok::Eq, err::ExpectedEquals);
            ConstDecl c;
            c.name = n.text();
            c.spelling = n.spelling();
            c.line = n.line;
            c.col = n.col;
            c.isPublic = pub;
            c.value = parseExpr();
            if (cls_ && proc_->kind == ProcKind::Main)
                cls_->consts.push_back(c);
            else
                proc_->consts.push_back(c);
        } while (accept(Tok::Comma));
    }

    void parseReDim(Block &b)
    {
        const Token &t = cur();
        Stmt *s = arena_->newStmt(SK::ReDim, t.line, t.col);
        next();
        s->preserve = acceptKw(Kw::Preserve);
        do {
            Token n = expectName();
            ReDimItem item;
            item.target = identExpr(n);
            expect(Tok::LParen, err::ExpectedLParen);
            do {
                item.bounds.push_back(parseExpr());
            } while (accept(Tok::Comma));
            expect(Tok::RParen, err::ExpectedRParen);
            s->redims.push_back(std::move(item));
        } while (accept(Tok::Comma));
        b.push_back(s);
    }

    void parseIf(Block &b)
    {
        const Token &t = cur();
        Stmt *s = arena_->newStmt(SK::If, t.line, t.col);
        next();
        IfArm arm;
        arm.cond = parseExpr();
        expectKw(Kw::Then, err::ExpectedThen);
        if (at(Tok::Newline) || (at(Tok::Colon) && false)) {
            s->arms.push_back(std::move(arm));
            parseBlock(s->arms.back().body);
            while (true) {
                if (acceptKw(Kw::ElseIf)) {
                    IfArm a;
                    a.cond = parseExpr();
                    expectKw(Kw::Then, err::ExpectedThen);
                    s->arms.push_back(std::move(a));
                    parseBlock(s->arms.back().body);
                    continue;
                }
                if (acceptKw(Kw::Else)) {
                    IfArm a;
                    s->arms.push_back(std::move(a));
                    parseBlock(s->arms.back().body);
                    expectEnd(Kw::If, err::ExpectedIf);
                    break;
                }
                expectEnd(Kw::If, err::ExpectedIf);
                break;
            }
        } else {
            s->arms.push_back(std::move(arm));
            parseLineBody(s->arms.back().body);
            if (acceptKw(Kw::Else)) {
                IfArm a;
                s->arms.push_back(std::move(a));
                parseLineBody(s->arms.back().body);
            }
            // An "End If" closing a one-line If is tolerated.
            if (isKw(Kw::End) && peekTok(1).kind == Tok::Name && peekTok(1).kw == Kw::If) {
                next();
                next();
            }
        }
        b.push_back(s);
    }

    void parseSelect(Block &b)
    {
        const Token &t = cur();
        Stmt *s = arena_->newStmt(SK::Select, t.line, t.col);
        next();
        expectKw(Kw::Case, err::ExpectedCase);
        s->lhs = parseExpr();
        endOfStatement();
        skipSeparators();
        while (acceptKw(Kw::Case)) {
            CaseArm arm;
            // Items are plain values: the language has no "Case Is > x" and no "Case a To b".
            // A statement may follow the items on the same line.
            if (!acceptKw(Kw::Else)) {
                do {
                    CaseItem item;
                    item.lo = parseExpr();
                    arm.items.push_back(item);
                } while (accept(Tok::Comma));
                if (isKw(Kw::To))
                    fail(err::ExpectedEndOfStatement);
            }
            s->cases.push_back(std::move(arm));
            parseBlock(s->cases.back().body);
            if (s->cases.back().items.empty() && !isKw(Kw::End))
                fail(err::ExpectedEnd);
        }
        expectEnd(Kw::Select, err::ExpectedSelect);
        b.push_back(s);
    }

    void parseFor(Block &b)
    {
        const Token &t = cur();
        int line = t.line, col = t.col;
        next();
        if (acceptKw(Kw::Each)) {
            Stmt *s = arena_->newStmt(SK::ForEach, line, col);
            s->lhs = identExpr(expectName());
            expectKw(Kw::In, err::ExpectedIn);
            s->rhs = parseExpr();
            endOfStatement();
            ++fors_;
            parseBlock(s->body);
            --fors_;
            expectNext();
            b.push_back(s);
            return;
        }
        Stmt *s = arena_->newStmt(SK::For, line, col);
        if (cur().kind != Tok::Name || (!cur().bracketed && isReserved(cur().kw)))
            fail(err::InvalidForVariable);
        s->lhs = identExpr(expectName());
        expect(Tok::Eq, err::ExpectedEquals);
        s->rhs = parseExpr();
        expectKw(Kw::To, err::ExpectedTo);
        s->to = parseExpr();
        if (acceptKw(Kw::Step))
            s->step = parseExpr();
        endOfStatement();
        ++fors_;
        parseBlock(s->body);
        --fors_;
        expectNext();
        b.push_back(s);
    }

    void expectNext()
    {
        // The language's Next takes no counter: a name after it is left for endOfStatement.
        expectKw(Kw::Next, err::ExpectedNext);
    }

    void parseDo(Block &b)
    {
        const Token &t = cur();
        Stmt *s = arena_->newStmt(SK::Do, t.line, t.col);
        next();
        if (isKw(Kw::While) || isKw(Kw::Until)) {
            s->preTest = true;
            s->until = isKw(Kw::Until);
            next();
            s->rhs = parseExpr();
        }
        endOfStatement();
        ++dos_;
        parseBlock(s->body);
        --dos_;
        expectKw(Kw::Loop, err::ExpectedLoop);
        if (isKw(Kw::While) || isKw(Kw::Until)) {
            if (s->rhs)
                fail(err::ExpectedEndOfStatement);
            s->until = isKw(Kw::Until);
            next();
            s->rhs = parseExpr();
        }
        b.push_back(s);
    }

    void parseExit(Block &b)
    {
        const Token &t = cur();
        Stmt *s = arena_->newStmt(SK::Exit, t.line, t.col);
        next();
        ProcKind k = proc_->kind;
        if (acceptKw(Kw::Do)) {
            if (dos_ == 0)
                failAt(t, err::InvalidExit);
            s->exit = ExitKind::Do;
        } else if (acceptKw(Kw::For)) {
            if (fors_ == 0)
                failAt(t, err::InvalidExit);
            s->exit = ExitKind::For;
        } else if (acceptKw(Kw::Sub)) {
            if (k != ProcKind::Sub)
                failAt(t, err::InvalidExit);
            s->exit = ExitKind::Sub;
        } else if (acceptKw(Kw::Function)) {
            if (k != ProcKind::Function)
                failAt(t, err::InvalidExit);
            s->exit = ExitKind::Function;
        } else if (acceptKw(Kw::Property)) {
            if (k != ProcKind::PropGet && k != ProcKind::PropLet && k != ProcKind::PropSet)
                failAt(t, err::InvalidExit);
            s->exit = ExitKind::Property;
        } else {
            fail(err::SyntaxError);
        }
        b.push_back(s);
    }

    // ---- procedures and classes ----
    void parseProc(bool pub, bool isDefault, ClassDef *cls)
    {
        std::optional<Part> part;
        if (!cls)
            part.emplace(*this);
        const Token &kwTok = cur();
        const qsizetype pos = kwTok.pos;
        const int posLine = kwTok.line;
        ProcKind kind;
        int endNumber;
        Kw endKw;
        if (acceptKw(Kw::Sub)) {
            kind = ProcKind::Sub;
            endKw = Kw::Sub;
            endNumber = err::ExpectedSub;
        } else if (acceptKw(Kw::Function)) {
            kind = ProcKind::Function;
            endKw = Kw::Function;
            endNumber = err::ExpectedFunction;
        } else if (acceptKw(Kw::Property)) {
            if (!cls)
                failAt(kwTok, err::MustBeInsideClass);
            endKw = Kw::Property;
            endNumber = err::ExpectedProperty;
            if (acceptKw(Kw::Get))
                kind = ProcKind::PropGet;
            else if (acceptKw(Kw::Let))
                kind = ProcKind::PropLet;
            else if (acceptKw(Kw::Set))
                kind = ProcKind::PropSet;
            else
                fail(err::ExpectedLetSetGet);
        } else {
            fail(err::SyntaxError);
        }
        Token n = expectName();
        Proc *p = u_->newProc();
        p->kind = kind;
        p->name = n.text();
        p->spelling = n.spelling();
        p->isPublic = pub;
        p->isDefault = isDefault;
        p->line = n.line;
        p->col = n.col;
        p->pos = pos;
        p->posLine = posLine;
        p->cls = cls;
        bool params = false; // a statement may follow the parameter list on its line
        if (accept(Tok::LParen)) {
            params = true;
            if (!accept(Tok::RParen)) {
                do {
                    Param prm;
                    if (acceptKw(Kw::ByVal))
                        prm.byVal = true;
                    else
                        acceptKw(Kw::ByRef);
                    Token pn = expectName();
                    prm.name = pn.text();
                    prm.spelling = pn.spelling();
                    if (accept(Tok::LParen)) {
                        expect(Tok::RParen, err::ExpectedRParen);
                        prm.isArray = true;
                    }
                    p->params.push_back(prm);
                } while (accept(Tok::Comma));
                expect(Tok::RParen, err::ExpectedRParen);
            }
        }
        if (cls && (p->name == u"class_initialize"_s || p->name == u"class_terminate"_s)
            && !p->params.empty())
            failAt(n, err::InitTerminateArgs);
        if ((kind == ProcKind::PropLet || kind == ProcKind::PropSet) && p->params.empty())
            failAt(n, err::PropertyNeedsArgument);
        if (!params)
            endOfStatement();
        Proc *saved = proc_;
        int savedFors = fors_, savedDos = dos_;
        fors_ = dos_ = 0;
        proc_ = p;
        parseBlock(p->body);
        proc_ = saved;
        fors_ = savedFors;
        dos_ = savedDos;
        expectEnd(endKw, endNumber);
        if (cls)
            endOfBlockStatement(); // "End Sub End Class"
        else
            endOfStatement();
        if (cls) {
            cls->procs.push_back(p);
            return;
        }
        u_->procs.push_back(p);
        if (sink_)
            sink_->procedure(p, arena_);
    }

    void parseClass()
    {
        Part part(*this);
        const qsizetype pos = cur().pos;
        const int posLine = cur().line;
        next();
        Token n = expectName();
        ClassDef *c = u_->newClass();
        c->name = n.text();
        c->spelling = n.spelling();
        c->line = n.line;
        c->pos = pos;
        c->posLine = posLine;
        endOfStatement();
        cls_ = c;
        while (true) {
            skipSeparators();
            release();
            if (at(Tok::End))
                fail(err::ExpectedEnd);
            const Token &t = cur();
            if (t.kind != Tok::Name || t.bracketed)
                fail(err::ExpectedStatement);
            if (t.kw == Kw::End) {
                next();
                expectKw(Kw::Class, err::ExpectedClass);
                break;
            }
            if (t.kw == Kw::Dim) {
                next();
                parseDims(true);
                endOfBlockStatement();
                continue;
            }
            if (t.kw == Kw::Const) {
                next();
                parseConsts(false);
                endOfBlockStatement();
                continue;
            }
            bool pub = true, isDefault = false;
            if (t.kw == Kw::Public || t.kw == Kw::Private) {
                pub = t.kw == Kw::Public;
                next();
                if (isKw(Kw::Default)) {
                    if (!pub)
                        fail(err::DefaultMustBePublic);
                    next();
                    isDefault = true;
                    if (!isKw(Kw::Sub) && !isKw(Kw::Function) && !isKw(Kw::Property))
                        fail(err::DefaultOnWrongMember);
                }
                if (!isKw(Kw::Sub) && !isKw(Kw::Function) && !startsProperty()) {
                    if (acceptKw(Kw::Const)) {
                        parseConsts(pub);
                    } else {
                        parseDims(pub);
                    }
                    endOfBlockStatement();
                    continue;
                }
            }
            if (isKw(Kw::Sub) || isKw(Kw::Function) || isKw(Kw::Property)) {
                if (isDefault && isKw(Kw::Property) && peekTok(1).kw != Kw::Get)
                    fail(err::DefaultOnlyPropertyGet);
                parseProc(pub, isDefault, c);
                continue;
            }
            fail(err::ExpectedStatement);
        }
        cls_ = nullptr;
        endOfStatement();
        u_->classes.push_back(c);
        if (sink_)
            sink_->classDef(c, arena_);
    }

    // ---- expressions ----
    static int binaryPrec(const Token &t, Op &op)
    {
        switch (t.kind) {
        case Tok::Plus: op = Op::Add; return PAdd;
        case Tok::Minus: op = Op::Sub; return PAdd;
        case Tok::Star: op = Op::Mul; return PMul;
        case Tok::Slash: op = Op::Div; return PMul;
        case Tok::Backslash: op = Op::IntDiv; return PIntDiv;
        case Tok::Caret: op = Op::Pow; return PPow;
        case Tok::Amp: op = Op::Concat; return PConcat;
        case Tok::Eq: op = Op::Eq; return PCmp;
        case Tok::Ne: op = Op::Ne; return PCmp;
        case Tok::Lt: op = Op::Lt; return PCmp;
        case Tok::Gt: op = Op::Gt; return PCmp;
        case Tok::Le: op = Op::Le; return PCmp;
        case Tok::Ge: op = Op::Ge; return PCmp;
        case Tok::Name:
            if (t.bracketed)
                return 0;
            switch (t.kw) {
            case Kw::Mod: op = Op::Mod; return PMod;
            case Kw::Is: op = Op::Is; return PCmp;
            case Kw::And: op = Op::And; return PAnd;
            case Kw::Or: op = Op::Or; return POr;
            case Kw::Xor: op = Op::Xor; return PXor;
            case Kw::Eqv: op = Op::Eqv; return PEqv;
            case Kw::Imp: op = Op::Imp; return PImp;
            default: return 0;
            }
        default: return 0;
        }
    }

    Expr *parseExpr(int minPrec = PImp)
    {
        Nest nest(*this);
        Expr *lhs = parseUnary(minPrec);
        while (true) {
            Op op = Op::None;
            int prec = binaryPrec(cur(), op);
            if (prec == 0 || prec < minPrec)
                break;
            const Token &t = cur();
            next();
            Expr *rhs = parseExpr(prec + 1);
            Expr *e = arena_->newExpr(EK::Binary, t.line, t.col);
            e->op = op;
            e->a = lhs;
            e->b = rhs;
            e->depth = std::max(lhs->depth, rhs->depth) + 1;
            if (e->depth > kMaxExprDepth)
                failAt(t, err::OutOfStackSpace);
            lhs = e;
        }
        return lhs;
    }

    Expr *unary(Op op, const Token &t, Expr *operand)
    {
        Expr *e = arena_->newExpr(EK::Unary, t.line, t.col);
        e->op = op;
        e->a = operand;
        e->depth = operand->depth + 1;
        if (e->depth > kMaxExprDepth)
            failAt(t, err::OutOfStackSpace);
        return e;
    }

    Expr *parseUnary(int minPrec)
    {
        if (isKw(Kw::Not)) {
            const Token &t = cur();
            next();
            return unary(Op::Not, t, parseExpr(std::max(minPrec, int(PNot))));
        }
        return parseSigned();
    }

    // A sign binds tighter than every binary operator, ^ included: -3^2 is 9.
    Expr *parseSigned()
    {
        const Token &t = cur();
        if (isKw(Kw::Not)) {
            next();
            return unary(Op::Not, t, parseExpr(PNot));
        }
        if (t.kind != Tok::Minus && t.kind != Tok::Plus)
            return parsePrimary();
        next();
        Nest nest(*this); // - - - ... recurses once a sign
        Expr *operand = parseSigned();
        if (t.kind == Tok::Plus)
            return unary(Op::Pos, t, operand);
        // Fold negative literals so -32768 stays an Integer.
        // -&H8000 negates the Integer -32768: that overflows to the Long 32768.
        if (operand->kind == EK::Literal && operand->value.type() == Type::Integer
            && operand->value.rawInteger() == INT16_MIN) {
            operand->value = Value::longValue(32768);
            return operand;
        }
        if (operand->kind == EK::Literal && operand->value.type() == Type::Integer
            && operand->value.rawInteger() != 0) {
            operand->value = Value::integer(static_cast<int16_t>(-operand->value.rawInteger()));
            return operand;
        }
        if (operand->kind == EK::Literal && operand->value.type() == Type::Long
            && operand->value.rawLong() == 32768) {
            operand->value = Value::integer(-32768);
            return operand;
        }
        if (operand->kind == EK::Literal && operand->value.type() == Type::Double
            && operand->value.rawDouble() == 2147483648.0) {
            operand->value = Value::longValue(INT32_MIN);
            return operand;
        }
        return unary(Op::Neg, t, operand);
    }

    Expr *parsePrimary()
    {
        const Token &t = cur();
        switch (t.kind) {
        case Tok::Number:
        case Tok::Date: {
            Expr *e = arena_->newExpr(EK::Literal, t.line, t.col);
            e->value = t.value;
            next();
            return e;
        }
        case Tok::String: {
            Expr *e = arena_->newExpr(EK::Literal, t.line, t.col);
            e->value = t.value;
            next();
            return e;
        }
        case Tok::LParen: {
            next();
            Expr *inner = parseExpr();
            expect(Tok::RParen, err::ExpectedRParen);
            Expr *e = arena_->newExpr(EK::Paren, t.line, t.col);
            e->a = inner;
            e->depth = inner->depth + 1;
            return parsePostfix(e); // (x).p, (f)(1)
        }
        case Tok::Dot: return parsePostfix(nullptr);
        case Tok::Name: {
            if (!t.bracketed) {
                Value lit;
                bool isLit = true;
                switch (t.kw) {
                case Kw::True: lit = Value(true); break;
                case Kw::False: lit = Value(false); break;
                case Kw::Empty: break;
                case Kw::Null: lit = Value::null(); break;
                case Kw::Nothing: lit = Value::nothing(); break;
                default: isLit = false;
                }
                if (isLit) {
                    Expr *e = arena_->newExpr(EK::Literal, t.line, t.col);
                    e->value = lit;
                    next();
                    return e;
                }
                if (t.kw == Kw::Me) {
                    Expr *e = arena_->newExpr(EK::Me, t.line, t.col);
                    next();
                    return parsePostfix(e);
                }
                if (t.kw == Kw::New) {
                    next();
                    Token n = expectName();
                    Expr *e = arena_->newExpr(EK::New, t.line, t.col);
                    e->name = n.text();
                    e->spelling = n.spelling();
                    return parsePostfix(e);
                }
                if (isReserved(t.kw))
                    fail(err::SyntaxError);
            }
            Expr *e = identExpr(t);
            next();
            return parsePostfix(e);
        }
        default: fail(err::SyntaxError);
        }
    }

    // base == nullptr starts with ".name" (the With object). A statement's head is where
    // "f _" + ".name" on the next line can pass the With object's member to f.
    Expr *parsePostfix(Expr *base, bool statementHead = false)
    {
        // "obj _" + ".Method" on the next line chains onto obj, except where the line could
        // start a With member passed as an argument.
        const bool chainAfterBreak = withs_ == 0 || !statementHead;
        if (!base) {
            const Token &d = cur();
            expect(Tok::Dot, err::SyntaxError);
            const Token &n = cur();
            if (n.kind != Tok::Name)
                fail(err::ExpectedIdentifier);
            Expr *m = arena_->newExpr(EK::Member, d.line, d.col);
            m->a = nullptr;
            m->name = n.text();
            m->spelling = n.spelling();
            next();
            base = m;
        }
        while (true) {
            const Token &t = cur();
            if (t.kind == Tok::LParen) {
                size_t parenPos = p_;
                next();
                Expr *c = arena_->newExpr(EK::Call, base->line, base->col);
                c->a = base;
                parseArgs(c->args);
                expect(Tok::RParen, err::ExpectedRParen);
                int d = base->depth;
                for (Expr *a : c->args)
                    d = std::max(d, a->depth);
                c->depth = d + 1;
                lastParen_ = parenPos;
                lastParenOwner_ = c;
                if (token(parenPos).spaceBefore)
                    spacedParens_.emplace_back(c, parenPos);
                base = c;
                continue;
            }
            if (t.kind == Tok::Dot
                && (!t.spaceBefore || (t.afterContinuation && chainAfterBreak))) {
                next();
                const Token &n = cur();
                if (n.kind != Tok::Name)
                    fail(err::ExpectedIdentifier);
                Expr *m = arena_->newExpr(EK::Member, n.line, n.col);
                m->a = base;
                m->name = n.text();
                m->spelling = n.spelling();
                m->depth = base->depth + 1;
                next();
                base = m;
                continue;
            }
            break;
        }
        return base;
    }

    void parseArgs(std::vector<Expr *> &args)
    {
        if (at(Tok::RParen))
            return;
        while (true) {
            if (at(Tok::Comma) || at(Tok::RParen))
                args.push_back(arena_->newExpr(EK::Missing, cur().line, cur().col));
            else
                args.push_back(parseExpr());
            if (!accept(Tok::Comma))
                break;
        }
    }

    std::shared_ptr<Unit> u_;
    mutable Lexer lex_;
    mutable TokenBuffer buf_;
    size_t p_ = 0;
    ProgramSink *sink_;
    NodeArena *arena_; // where new nodes go
    Proc *proc_ = nullptr;
    ClassDef *cls_ = nullptr;
    int nesting_ = 0;
    int singleLine_ = 0;
    int fors_ = 0;
    int dos_ = 0;
    int loops_ = 0;
    size_t lastParen_ = 0;
    Expr *lastParenOwner_ = nullptr;
    int withs_ = 0; // With blocks open around the statement being parsed
    std::vector<std::pair<Expr *, size_t>> spacedParens_; // calls "f (x)" of this statement
};

} // namespace

std::shared_ptr<Unit> parseProgram(const QString &text)
{
    auto unit = std::make_shared<Unit>();
    unit->setSource(text);
    Parser p(unit, nullptr, true);
    p.program();
    return unit;
}

void parseProgram(const std::shared_ptr<Unit> &unit, ProgramSink &sink)
{
    Parser p(unit, &sink, false);
    p.program();
}

Proc *parseAgain(const std::shared_ptr<Unit> &scratch, const Proc &p, qsizetype lineStart)
{
    Parser parser(scratch, nullptr, false, p.pos, p.posLine, lineStart);
    return parser.procedureAgain(p);
}

ClassDef *parseAgain(const std::shared_ptr<Unit> &scratch, const ClassDef &c, qsizetype lineStart)
{
    Parser parser(scratch, nullptr, false, c.pos, c.posLine, lineStart);
    return parser.classAgain();
}

std::shared_ptr<Unit> parseExpression(const QString &text)
{
    auto unit = std::make_shared<Unit>();
    unit->setSource(text);
    Parser p(unit, nullptr, true);
    p.expressionOnly();
    return unit;
}

} // namespace vbs
