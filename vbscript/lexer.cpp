#include "lexer.h"

#include "datetime.h"
#include "error.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>

#include <pthread.h>

using namespace Qt::StringLiterals;

namespace vbs {

namespace {

const QHash<QString, Kw> &keywordTable()
{
    static const QHash<QString, Kw> table = {
        {u"and"_s, Kw::And},
        {u"byref"_s, Kw::ByRef},
        {u"byval"_s, Kw::ByVal},
        {u"call"_s, Kw::Call},
        {u"case"_s, Kw::Case},
        {u"class"_s, Kw::Class},
        {u"const"_s, Kw::Const},
        {u"default"_s, Kw::Default},
        {u"dim"_s, Kw::Dim},
        {u"do"_s, Kw::Do},
        {u"each"_s, Kw::Each},
        {u"else"_s, Kw::Else},
        {u"elseif"_s, Kw::ElseIf},
        {u"empty"_s, Kw::Empty},
        {u"end"_s, Kw::End},
        {u"eqv"_s, Kw::Eqv},
        {u"erase"_s, Kw::Erase},
        {u"error"_s, Kw::Error},
        {u"exit"_s, Kw::Exit},
        {u"explicit"_s, Kw::Explicit},
        {u"false"_s, Kw::False},
        {u"for"_s, Kw::For},
        {u"function"_s, Kw::Function},
        {u"get"_s, Kw::Get},
        {u"goto"_s, Kw::GoTo},
        {u"if"_s, Kw::If},
        {u"imp"_s, Kw::Imp},
        {u"in"_s, Kw::In},
        {u"is"_s, Kw::Is},
        {u"let"_s, Kw::Let},
        {u"loop"_s, Kw::Loop},
        {u"me"_s, Kw::Me},
        {u"mod"_s, Kw::Mod},
        {u"new"_s, Kw::New},
        {u"next"_s, Kw::Next},
        {u"not"_s, Kw::Not},
        {u"nothing"_s, Kw::Nothing},
        {u"null"_s, Kw::Null},
        {u"on"_s, Kw::On},
        {u"option"_s, Kw::Option},
        {u"or"_s, Kw::Or},
        {u"preserve"_s, Kw::Preserve},
        {u"private"_s, Kw::Private},
        {u"property"_s, Kw::Property},
        {u"public"_s, Kw::Public},
        {u"randomize"_s, Kw::Randomize},
        {u"redim"_s, Kw::ReDim},
        {u"resume"_s, Kw::Resume},
        {u"select"_s, Kw::Select},
        {u"set"_s, Kw::Set},
        {u"step"_s, Kw::Step},
        {u"stop"_s, Kw::Stop},
        {u"sub"_s, Kw::Sub},
        {u"then"_s, Kw::Then},
        {u"to"_s, Kw::To},
        {u"true"_s, Kw::True},
        {u"until"_s, Kw::Until},
        {u"wend"_s, Kw::Wend},
        {u"while"_s, Kw::While},
        {u"with"_s, Kw::With},
        {u"xor"_s, Kw::Xor},
    };
    return table;
}

bool isNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
        || (c.unicode() >= 0x80 && c.isLetter());
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'_'
        || (c.unicode() >= 0x80 && (c.isLetterOrNumber() || c.isMark()));
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

inline bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u == u' ' || u == u'\t' || u == u'\v' || u == u'\f';
    return u == 0xA0 || (c.isSpace() && u != 0x2028 && u != 0x2029);
}

NameText makeName(QStringView spelling)
{
    NameText n;
    n.spelling = spelling.toString();
    bool ascii = true, upper = false;
    for (QChar c : spelling) {
        ascii = ascii && c.unicode() < 0x80;
        upper = upper || (c >= u'A' && c <= u'Z');
    }
    if (!ascii) {
        n.folded = n.spelling.toLower();
    } else if (!upper) {
        n.folded = n.spelling; // shares the text
    } else {
        n.folded = QString(spelling.size(), Qt::Uninitialized);
        QChar *out = n.folded.data();
        for (QChar c : spelling)
            *out++ = c >= u'A' && c <= u'Z' ? QChar(static_cast<char16_t>(c.unicode() + 32)) : c;
    }
    auto it = keywordTable().constFind(n.folded);
    if (it != keywordTable().constEnd())
        n.kw = *it;
    n.rem = n.folded == u"rem"_s;
    return n;
}

size_t nameHash(QStringView s)
{
    size_t h = 14695981039346656037ull;
    for (QChar c : s)
        h = (h ^ c.unicode()) * 1099511628211ull;
    return h;
}

} // namespace

NameTable::NameTable()
    : slots_(256)
{ }

const NameText &NameTable::find(QStringView spelling)
{
    const size_t h = nameHash(spelling);
    const size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        Slot &slot = slots_[i];
        if (!slot.name) {
            names_.push_back(makeName(spelling));
            slot = {h, &names_.back()};
            if (names_.size() * 2 > slots_.size())
                grow();
            return names_.back();
        }
        if (slot.hash == h && slot.name->spelling == spelling)
            return *slot.name;
    }
}

void NameTable::grow()
{
    std::vector<Slot> bigger(slots_.size() * 2);
    const size_t mask = bigger.size() - 1;
    for (const Slot &slot : slots_) {
        if (!slot.name)
            continue;
        size_t i = slot.hash & mask;
        while (bigger[i].name)
            i = (i + 1) & mask;
        bigger[i] = slot;
    }
    slots_ = std::move(bigger);
}

Lexer::Lexer(const QString &text, qsizetype start, int line, qsizetype lineStart)
    : s_(text)
    , n_(text.size())
    , i_(start)
    , lineStart_(lineStart)
    , line_(line)
{
    // Texts handed to Execute or Eval may still carry the mark their file was saved with.
    if (start == 0 && n_ > 0 && s_[0] == QChar(0xFEFF))
        i_ = lineStart_ = 1;
}

bool Lexer::atStatementStart() const
{
    return prevKind_ == Tok::Newline || prevKind_ == Tok::Colon
        || (prevKind_ == Tok::Name && !prevBracketed_
            && (prevKw_ == Kw::Then || prevKw_ == Kw::Else));
}

void Lexer::next(Token &t)
{
    while (true) {
        t = Token();
        skipBlanks();
        if (i_ >= n_)
            break;
        QChar c = s_[i_];
        t.spaceBefore = i_ > 0 && isBlank(s_[i_ - 1]);
        t.afterContinuation = continued_;
        continued_ = false;
        t.line = line_;
        t.col = static_cast<int>(i_ - lineStart_) + 1;
        t.pos = i_;
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i_ + 1 < n_ && s_[i_ + 1] == u'\n')
                ++i_;
            ++i_;
            newLine();
            t.kind = Tok::Newline;
            break;
        }
        if (c == u'\'') {
            skipToEol();
            continue;
        }
        if (c == u'_') {
            // Line continuation: '_' then only blanks before the line break.
            qsizetype j = i_ + 1;
            while (j < n_ && isBlank(s_[j]))
                ++j;
            if (j < n_ && (s_[j] == u'\r' || s_[j] == u'\n')) {
                if (s_[j] == u'\r' && j + 1 < n_ && s_[j + 1] == u'\n')
                    ++j;
                i_ = j + 1;
                newLine();
                continued_ = true;
                continue;
            }
            if (j >= n_) {
                i_ = j;
                continue;
            }
            fail(err::InvalidCharacter, t);
        }
        if (isNameStart(c)) {
            qsizetype st = i_;
            while (i_ < n_ && isNameChar(s_[i_]))
                ++i_;
            t.kind = Tok::Name;
            const NameText &name = names_.find(QStringView(s_).mid(st, i_ - st));
            t.name = &name;
            t.kw = name.kw;
            if (prevKind_ != Tok::Dot && name.rem) {
                // Rem is a comment only where a statement may start; after a statement
                // it stays a word, which the parser rejects (the colon is required).
                skipToEol();
                if (atStatementStart())
                    continue;
                t.kw = Kw::Rem;
            }
            break;
        }
        if (c == u'[') {
            qsizetype st = ++i_;
            while (i_ < n_ && s_[i_] != u']' && s_[i_] != u'\r' && s_[i_] != u'\n')
                ++i_;
            if (i_ >= n_ || s_[i_] != u']')
                fail(err::InvalidCharacter, t);
            t.kind = Tok::Name;
            t.bracketed = true;
            t.name = &names_.find(QStringView(s_).mid(st, i_ - st));
            ++i_;
            break;
        }
        if (c == u'"') {
            lexString(t);
            break;
        }
        if (c == u'#') {
            qsizetype st = ++i_;
            while (i_ < n_ && s_[i_] != u'#' && s_[i_] != u'\r' && s_[i_] != u'\n')
                ++i_;
            if (i_ >= n_ || s_[i_] != u'#')
                fail(err::SyntaxError, t);
            double serial = 0;
            if (!datetime::parse(QStringView(s_).mid(st, i_ - st).trimmed(), serial))
                fail(err::SyntaxError, t);
            ++i_;
            t.kind = Tok::Date;
            t.value = Value::date(serial);
            break;
        }
        // A dot before a digit starts a number even right after a name: no member name
        // begins with a digit.
        if (isDigit(c) || (c == u'.' && i_ + 1 < n_ && isDigit(s_[i_ + 1]))) {
            lexNumber(t);
            break;
        }
        if (c == u'&' && i_ + 1 < n_
            && (s_[i_ + 1] == u'h' || s_[i_ + 1] == u'H' || s_[i_ + 1] == u'o' || s_[i_ + 1] == u'O'
                || isDigit(s_[i_ + 1]))) {
            if (lexRadix(t))
                break;
        }
        ++i_;
        switch (c.unicode()) {
        case u':': t.kind = Tok::Colon; break;
        case u'+': t.kind = Tok::Plus; break;
        case u'-': t.kind = Tok::Minus; break;
        case u'*': t.kind = Tok::Star; break;
        case u'/': t.kind = Tok::Slash; break;
        case u'\\': t.kind = Tok::Backslash; break;
        case u'^': t.kind = Tok::Caret; break;
        case u'&': t.kind = Tok::Amp; break;
        case u'=':
            // => and =< are other spellings of >= and <=.
            if (i_ < n_ && s_[i_] == u'>') {
                ++i_;
                t.kind = Tok::Ge;
            } else if (i_ < n_ && s_[i_] == u'<') {
                ++i_;
                t.kind = Tok::Le;
            } else {
                t.kind = Tok::Eq;
            }
            break;
        case u'(': t.kind = Tok::LParen; break;
        case u')': t.kind = Tok::RParen; break;
        case u',': t.kind = Tok::Comma; break;
        case u'.': t.kind = Tok::Dot; break;
        case u'<':
            if (i_ < n_ && s_[i_] == u'>') {
                ++i_;
                t.kind = Tok::Ne;
            } else if (i_ < n_ && s_[i_] == u'=') {
                ++i_;
                t.kind = Tok::Le;
            } else {
                t.kind = Tok::Lt;
            }
            break;
        case u'>':
            if (i_ < n_ && s_[i_] == u'=') {
                ++i_;
                t.kind = Tok::Ge;
            } else if (i_ < n_ && s_[i_] == u'<') {
                ++i_;
                t.kind = Tok::Ne;
            } else {
                t.kind = Tok::Gt;
            }
            break;
        default: --i_; fail(err::InvalidCharacter, t);
        }
        break;
    }
    if (i_ >= n_ && t.kind == Tok::End) {
        // The end: a Newline once, then End.
        t.spaceBefore = t.afterContinuation = false;
        t.line = line_;
        t.col = static_cast<int>(i_ - lineStart_) + 1;
        t.pos = i_;
        if (!ended_) {
            ended_ = true;
            t.kind = Tok::Newline;
        }
    }
    prevKind_ = t.kind;
    prevKw_ = t.kw;
    prevBracketed_ = t.bracketed;
}

void Lexer::lexString(Token &t)
{
    ++i_;
    // Most literals have no doubled quote: take them in one piece.
    const qsizetype st = i_;
    qsizetype j = i_;
    while (j < n_ && s_[j] != u'"' && s_[j] != u'\r' && s_[j] != u'\n')
        ++j;
    t.kind = Tok::String;
    if (j < n_ && s_[j] == u'"' && !(j + 1 < n_ && s_[j + 1] == u'"')) {
        i_ = j + 1;
        t.value = Value(j > st ? s_.mid(st, j - st) : QString());
        return;
    }
    QString str;
    while (true) {
        if (i_ >= n_ || s_[i_] == u'\r' || s_[i_] == u'\n')
            fail(err::UnterminatedString, t);
        if (s_[i_] == u'"') {
            if (i_ + 1 < n_ && s_[i_ + 1] == u'"') {
                str += u'"';
                i_ += 2;
                continue;
            }
            ++i_;
            break;
        }
        str += s_[i_++];
    }
    t.value = Value(std::move(str));
}

void Lexer::fail(int number, const Token &t)
{
    // The token's line, a mark before the text included.
    const qsizetype from = line_ == 1 && lineStart_ == 1 ? 0 : lineStart_;
    qsizetype end = from;
    while (end < n_ && s_[end] != u'\r' && s_[end] != u'\n')
        ++end;
    throw ScriptError::compile(number, t.line, t.col, s_.mid(from, end - from));
}

void Lexer::skipBlanks()
{
    while (i_ < n_ && isBlank(s_[i_]))
        ++i_;
}

void Lexer::skipToEol()
{
    while (i_ < n_ && s_[i_] != u'\r' && s_[i_] != u'\n')
        ++i_;
}

void Lexer::newLine()
{
    ++line_;
    lineStart_ = i_;
}

void Lexer::lexNumber(Token &t)
{
    qsizetype st = i_;
    bool isFloat = false;
    while (i_ < n_ && isDigit(s_[i_]))
        ++i_;
    if (i_ < n_ && s_[i_] == u'.') {
        isFloat = true;
        ++i_;
        while (i_ < n_ && isDigit(s_[i_]))
            ++i_;
    }
    if (i_ < n_ && (s_[i_] == u'e' || s_[i_] == u'E')) {
        qsizetype j = i_ + 1;
        if (j < n_ && (s_[j] == u'+' || s_[j] == u'-'))
            ++j;
        if (j < n_ && isDigit(s_[j])) {
            isFloat = true;
            i_ = j;
            while (i_ < n_ && isDigit(s_[i_]))
                ++i_;
        }
    }
    t.kind = Tok::Number;
    if (!isFloat && i_ - st <= 9) {
        int32_t v = 0;
        for (qsizetype k = st; k < i_; ++k)
            v = v * 10 + (s_[k].unicode() - u'0');
        if (v <= 32767)
            t.value = Value::integer(static_cast<int16_t>(v));
        else
            t.value = Value::longValue(v);
        return;
    }
    QString digits = s_.mid(st, i_ - st);
    bool ok = false;
    if (!isFloat) {
        qlonglong v = digits.toLongLong(&ok);
        if (ok && v <= 32767) {
            t.value = Value::integer(static_cast<int16_t>(v));
            return;
        }
        if (ok && v <= 2147483647LL) {
            t.value = Value::longValue(static_cast<int32_t>(v));
            return;
        }
    }
    t.value = Value::real(decimalLiteral(QStringView(s_).mid(st, i_ - st), t));
}

// A decimal literal's value. One too small for a Double is 0; one too large is an error.
double Lexer::decimalLiteral(QStringView text, const Token &t)
{
    const QByteArray latin = text.toLatin1();
    double d = 0;
    const auto r = std::from_chars(latin.constData(), latin.constData() + latin.size(), d);
    if (r.ec == std::errc() && std::isfinite(d))
        return d;
    if (r.ec != std::errc::result_out_of_range)
        fail(err::InvalidNumber, t);
    // Out of range: the decimal exponent of the leading digit tells which side.
    int64_t magnitude = 0;
    bool seenPoint = false, seenDigit = false;
    qsizetype k = 0;
    for (; k < latin.size() && latin[k] != 'e' && latin[k] != 'E'; ++k) {
        const char c = latin[k];
        if (c == '.') {
            seenPoint = true;
        } else if (c != '0' || seenDigit) {
            if (!seenDigit && seenPoint)
                --magnitude; // the leading digit itself sits one place after the point
            seenDigit = true;
            if (!seenPoint)
                ++magnitude;
        } else if (seenPoint) {
            --magnitude;
        }
    }
    int64_t exponent = 0;
    if (k < latin.size()) {
        ++k;
        const bool negative = k < latin.size() && latin[k] == '-';
        if (k < latin.size() && (latin[k] == '-' || latin[k] == '+'))
            ++k;
        for (; k < latin.size(); ++k)
            exponent = std::min<int64_t>(exponent * 10 + (latin[k] - '0'), 1000000000);
        if (negative)
            exponent = -exponent;
    }
    if (!seenDigit || magnitude + exponent < 0)
        return 0.0;
    fail(err::InvalidNumber, t);
}

// &H1F, &O17, &17 (octal), with an optional trailing &. Without it, four hex digits or
// fewer are a 16-bit pattern (&HFFFF is -1); with it, the digits are the 32-bit value
// (&HFFFF& is 65535). Either way the value takes the narrowest of Integer and Long, so
// &HFFFFFFFF& is the Integer -1. The digits may run straight into a keyword: &h01or&h02.
bool Lexer::lexRadix(Token &t)
{
    qsizetype j = i_ + 1;
    int radix = 8;
    if (s_[j] == u'h' || s_[j] == u'H') {
        radix = 16;
        ++j;
    } else if (s_[j] == u'o' || s_[j] == u'O') {
        ++j;
    }
    qsizetype st = j;
    uint64_t v = 0;
    bool overflow = false;
    while (j < n_) {
        QChar c = s_[j];
        int d;
        if (isDigit(c))
            d = c.unicode() - u'0';
        else if (radix == 16 && c >= u'a' && c <= u'f')
            d = c.unicode() - u'a' + 10;
        else if (radix == 16 && c >= u'A' && c <= u'F')
            d = c.unicode() - u'A' + 10;
        else
            break;
        if (d >= radix)
            break;
        v = v * radix + d;
        if (v > 0xFFFFFFFFull)
            overflow = true;
        ++j;
    }
    if (j == st)
        return false; // "&" then a name: the concatenation operator
    bool suffix = false;
    if (j < n_ && s_[j] == u'&') {
        suffix = true;
        ++j;
    }
    i_ = j;
    if (overflow)
        fail(err::InvalidNumber, t);
    t.kind = Tok::Number;
    int32_t value = static_cast<int32_t>(static_cast<uint32_t>(v));
    if (!suffix && v <= 0xFFFF)
        value = static_cast<int16_t>(static_cast<uint16_t>(v));
    if (value >= INT16_MIN && value <= INT16_MAX)
        t.value = Value::integer(static_cast<int16_t>(value));
    else
        t.value = Value::longValue(value);
    return true;
}

Tokens tokenize(const QString &text)
{
    Tokens out;
    out.lexer = std::make_unique<Lexer>(text);
    out.list.reserve(static_cast<size_t>(text.size() / 5 + 16));
    do {
        out.list.emplace_back();
        out.lexer->next(out.list.back());
    } while (out.list.back().kind != Tok::End);
    return out;
}

std::size_t stackSpaceLeft()
{
    thread_local char *low = nullptr;
    if (!low) {
        pthread_attr_t attr;
        void *addr = nullptr;
        size_t size = 0;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            pthread_attr_getstack(&attr, &addr, &size);
            pthread_attr_destroy(&attr);
        }
        low = static_cast<char *>(addr);
        if (!low)
            return SIZE_MAX;
    }
    char here;
    char *sp = &here;
    return sp > low ? static_cast<std::size_t>(sp - low) : 0;
}

bool isReserved(Kw kw)
{
    switch (kw) {
    case Kw::None:
    case Kw::Default:
    case Kw::Erase:
    case Kw::Error:
    case Kw::Explicit:
    case Kw::Get:
    case Kw::Preserve:
    case Kw::Property:
    case Kw::Randomize:
    case Kw::Resume:
    case Kw::Step:
    case Kw::Stop:
    case Kw::GoTo: return false;
    default: return true;
    }
}

} // namespace vbs
