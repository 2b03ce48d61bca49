// Source text to tokens. Names are folded to lower case here, once; the spelling is kept for
// messages. Comments and line continuations never reach the parser.
#pragma once

#include "value.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

namespace vbs {

enum class Tok : uint8_t {
    End, // end of text
    Newline,
    Colon,
    Name, // identifier or keyword (see Token::kw)
    Number, // Token::value holds Integer, Long or Double
    String,
    Date,
    Plus,
    Minus,
    Star,
    Slash,
    Backslash,
    Caret,
    Amp,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    LParen,
    RParen,
    Comma,
    Dot,
};

// Reserved words and the context words the parser looks for. Any Name may still follow '.'.
enum class Kw : uint8_t {
    None,
    And,
    ByRef,
    ByVal,
    Call,
    Case,
    Class,
    Const,
    Default,
    Dim,
    Do,
    Each,
    Else,
    ElseIf,
    Empty,
    End,
    Eqv,
    Erase,
    Error,
    Exit,
    Explicit,
    False,
    For,
    Function,
    Get,
    GoTo,
    If,
    Imp,
    In,
    Is,
    Let,
    Loop,
    Me,
    Mod,
    New,
    Next,
    Not,
    Nothing,
    Null,
    On,
    Option,
    Or,
    Preserve,
    Private,
    Property,
    Public,
    Randomize,
    ReDim,
    Rem, // only where it cannot start a comment: after a statement without a colon
    Resume,
    Select,
    Set,
    Step,
    Stop,
    Sub,
    Then,
    To,
    True,
    Until,
    Wend,
    While,
    With,
    Xor,
};

// A name's two forms, made once per distinct spelling and shared by its tokens.
struct NameText
{
    QString folded;
    QString spelling; // as written
    Kw kw = Kw::None; // when not bracketed
    bool rem = false;
};

struct Token
{
    Tok kind = Tok::End;
    Kw kw = Kw::None;
    bool bracketed = false; // [name]: never a keyword
    bool spaceBefore = false;
    bool afterContinuation = false; // the first token after a " _" line break
    int line = 1;
    int col = 1;
    qsizetype pos = 0; // where it starts in the text
    const NameText *name = nullptr; // Name tokens: owned by the lexer's NameTable
    Value value; // Number, Date and String literals
    const QString &text() const { return name->folded; } // Name tokens only
    const QString &spelling() const { return name->spelling; } // Name tokens only
};

// Names met so far, each folded and looked up once: scripts use few distinct names many times.
// Tokens point into it; entries never move.
class NameTable
{
public:
    NameTable();
    const NameText &find(QStringView spelling);

private:
    struct Slot
    {
        size_t hash = 0;
        const NameText *name = nullptr;
    };
    void grow();
    std::deque<NameText> names_;
    std::vector<Slot> slots_; // open addressing; a power of two in size
};

// Reads a text one token at a time, so that no list of the whole text's tokens is made. It
// can also start inside a text (a definition read again), given that point's line and where
// that line begins. Throws ScriptError (compile) for an unterminated string, an invalid
// character or number.
class Lexer
{
public:
    explicit Lexer(const QString &text, qsizetype start = 0, int line = 1, qsizetype lineStart = 0);
    Lexer(const Lexer &) = delete;
    Lexer &operator=(const Lexer &) = delete;
    // The next token into t; the text ends with a Newline, then End for ever.
    void next(Token &t);

private:
    [[noreturn]] void fail(int number, const Token &t);
    void skipBlanks();
    void skipToEol();
    void newLine();
    bool atStatementStart() const;
    void lexNumber(Token &t);
    double decimalLiteral(QStringView text, const Token &t);
    bool lexRadix(Token &t);
    void lexString(Token &t);

    const QString &s_;
    qsizetype n_;
    qsizetype i_;
    qsizetype lineStart_;
    int line_;
    bool continued_ = false;
    bool ended_ = false; // the final Newline is out
    // The token before: Rem starts a comment only where a statement may start, and a name
    // after a dot is never a keyword.
    Tok prevKind_ = Tok::Newline;
    Kw prevKw_ = Kw::None;
    bool prevBracketed_ = false;
    NameTable names_;
};

// The tokens of a text and the names they point to.
struct Tokens
{
    std::unique_ptr<Lexer> lexer; // owns the names
    std::vector<Token> list;
};

// All tokens of a text at once. The list always ends with a Newline and End.
Tokens tokenize(const QString &text);

// Bytes of machine stack left below the current frame on this thread (deep recursion checks).
std::size_t stackSpaceLeft();

// Whether a keyword is reserved (cannot name a variable); context words like Get are not.
bool isReserved(Kw kw);

} // namespace vbs
