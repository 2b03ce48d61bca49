// Source text to tokens. Names are folded to lower case here, once; the spelling is kept for
// messages. Comments and line continuations never reach the parser.
#pragma once

#include "value.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <deque>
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
    const NameText *name = nullptr; // Name tokens: owned by the Tokens they came in
    Value value; // Number, Date and String literals
    const QString &text() const { return name->folded; } // Name tokens only
    const QString &spelling() const { return name->spelling; } // Name tokens only
};

// The tokens of a text and the names they point to (a deque: moving it keeps them in place).
struct Tokens
{
    std::deque<NameText> names;
    std::vector<Token> list;
};

// Splits text into tokens; throws ScriptError (compile) for an unterminated string, an invalid
// character or number. The list always ends with a Newline and End.
Tokens tokenize(const QString &text);

// Bytes of machine stack left below the current frame on this thread (deep recursion checks).
std::size_t stackSpaceLeft();

// Whether a keyword is reserved (cannot name a variable); context words like Get are not.
bool isReserved(Kw kw);

} // namespace vbs
