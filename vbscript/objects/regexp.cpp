#include "vbscript/objects/regexp.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace vbs {

using namespace builtin;
using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void regexError(int32_t number)
{
    raise(number);
}

// Line terminators of the dialect, as a PCRE class body.
const QString kLineEnds = u"\\n\\r\\x{2028}\\x{2029}"_s;

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isOctal(QChar c)
{
    return c >= u'0' && c <= u'7';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isSurrogate(uint c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

QString literal(uint c)
{
    if (c < 128 && (isAsciiLetter(QChar(c)) || isDigit(QChar(c))))
        return QString(QChar(c));
    if (isSurrogate(c))
        return u"(?!)"_s; // a lone surrogate never occurs in text PCRE accepts
    return u"\\x{"_s + QString::number(c, 16) + u'}';
}

class Translator
{
public:
    Translator(const QString &p, bool multiLine)
        : p_(p)
        , multiLine_(multiLine)
    { }

    QString run(int &groups)
    {
        groups_ = countGroups();
        groups = groups_;
        int depth = 0;
        bool quantifiable = false;
        while (i_ < p_.size()) {
            const QChar c = p_[i_];
            switch (c.unicode()) {
            case u'\\': quantifiable = escape(); break;
            case u'[':
                charClass();
                quantifiable = true;
                break;
            case u'(':
                ++i_;
                if (i_ < p_.size() && p_[i_] == u'?') {
                    const QChar k = i_ + 1 < p_.size() ? p_[i_ + 1] : QChar();
                    if (k != u':' && k != u'=' && k != u'!')
                        regexError(err::RegExpUnexpectedQuantifier);
                    out_ += u"(?"_s + k;
                    i_ += 2;
                } else {
                    out_ += u'(';
                }
                ++depth;
                quantifiable = false;
                break;
            case u')':
                if (depth == 0)
                    regexError(err::RegExpSyntaxError);
                --depth;
                out_ += u')';
                ++i_;
                quantifiable = true;
                break;
            case u'|':
                out_ += u'|';
                ++i_;
                quantifiable = false;
                break;
            case u'*':
            case u'+':
            case u'?':
                if (!quantifiable)
                    regexError(err::RegExpUnexpectedQuantifier);
                out_ += c;
                ++i_;
                lazy();
                quantifiable = false;
                break;
            case u'{':
                if (braceQuantifier()) {
                    if (!quantifiable)
                        regexError(err::RegExpUnexpectedQuantifier);
                    lazy();
                    quantifiable = false;
                } else {
                    out_ += u"\\{"_s;
                    ++i_;
                    quantifiable = true;
                }
                break;
            case u'^':
                out_ += multiLine_ ? u"(?:^|(?<=[%1]))"_s.arg(kLineEnds) : u"^"_s;
                ++i_;
                quantifiable = false;
                break;
            case u'$':
                out_ += multiLine_ ? u"(?=[%1]|\\z)"_s.arg(kLineEnds) : u"\\z"_s;
                ++i_;
                quantifiable = false;
                break;
            case u'.':
                out_ += u"[^%1]"_s.arg(kLineEnds);
                ++i_;
                quantifiable = true;
                break;
            default:
                if (c.isHighSurrogate() && i_ + 1 < p_.size() && p_[i_ + 1].isLowSurrogate()) {
                    out_ += p_.mid(i_, 2);
                    i_ += 2;
                } else {
                    out_ += literal(c.unicode());
                    ++i_;
                }
                quantifiable = true;
                break;
            }
        }
        if (depth > 0)
            regexError(err::RegExpExpectedParen);
        return out_;
    }

private:
    int countGroups() const
    {
        int n = 0;
        bool inClass = false;
        for (qsizetype i = 0; i < p_.size(); ++i) {
            const QChar c = p_[i];
            if (c == u'\\') {
                ++i;
            } else if (inClass) {
                if (c == u']')
                    inClass = false;
            } else if (c == u'[') {
                inClass = true;
                if (i + 1 < p_.size() && p_[i + 1] == u'^')
                    ++i;
                if (i + 1 < p_.size() && p_[i + 1] == u']')
                    ++i, inClass = false; // "[]" and "[^]" are complete classes
            } else if (c == u'(' && (i + 1 >= p_.size() || p_[i + 1] != u'?')) {
                ++n;
            }
        }
        return n;
    }

    void lazy()
    {
        if (i_ < p_.size() && p_[i_] == u'?') {
            out_ += u'?';
            ++i_;
        }
    }

    // {n}, {n,} or {n,m} at i_; anything else is a literal brace.
    bool braceQuantifier()
    {
        qsizetype j = i_ + 1;
        auto number = [&](qint64 &v) {
            const qsizetype from = j;
            v = 0;
            while (j < p_.size() && isDigit(p_[j])) {
                v = std::min<qint64>(v * 10 + (p_[j].unicode() - u'0'), 1 << 30);
                ++j;
            }
            return j > from;
        };
        qint64 lo = 0, hi = -1;
        if (!number(lo))
            return false;
        bool open = false;
        if (j < p_.size() && p_[j] == u',') {
            ++j;
            if (!number(hi))
                open = true;
        } else {
            hi = lo;
        }
        if (j >= p_.size() || p_[j] != u'}')
            return false;
        if (!open && hi < lo)
            regexError(err::RegExpSyntaxError);
        // PCRE caps repeat counts; beyond them the difference cannot be seen in practice.
        constexpr qint64 cap = 65535;
        out_ += u'{' + QString::number(std::min(lo, cap)) + u',';
        if (!open)
            out_ += QString::number(std::min(hi, cap));
        out_ += u'}';
        i_ = j + 1;
        return true;
    }

    // An escape outside a class; returns whether it may be quantified.
    bool escape()
    {
        ++i_;
        if (i_ >= p_.size())
            regexError(err::RegExpSyntaxError);
        const QChar c = p_[i_];
        switch (c.unicode()) {
        case u'd':
        case u'D':
        case u'w':
        case u'W':
        case u's':
        case u'S':
            out_ += u'\\' + c;
            ++i_;
            return true;
        case u'b':
        case u'B':
            out_ += u'\\' + c;
            ++i_;
            return false;
        default: break;
        }
        if (c >= u'1' && c <= u'9') {
            qsizetype j = i_;
            qint64 n = 0;
            while (j < p_.size() && isDigit(p_[j])) {
                n = std::min<qint64>(n * 10 + (p_[j].unicode() - u'0'), 1 << 30);
                ++j;
            }
            if (n <= groups_) {
                // An unset group matches empty, as in ECMAScript (PCRE would fail).
                out_ += u"(?(%1)\\g{%1})"_s.arg(n);
                i_ = j;
                return true;
            }
        }
        out_ += literal(characterEscape(false));
        return true;
    }

    // The character an escape (after the backslash, at i_) stands for; consumes it.
    uint characterEscape(bool inClass)
    {
        const QChar c = p_[i_];
        switch (c.unicode()) {
        case u'f': ++i_; return 0x0C;
        case u'n': ++i_; return 0x0A;
        case u'r': ++i_; return 0x0D;
        case u't': ++i_; return 0x09;
        case u'v': ++i_; return 0x0B;
        case u'c':
            if (i_ + 1 < p_.size()) {
                const QChar k = p_[i_ + 1];
                if (isAsciiLetter(k) || (inClass && (isDigit(k) || k == u'_'))) {
                    i_ += 2;
                    return k.unicode() % 32;
                }
            }
            return u'\\'; // "\c" without a control letter is a backslash; "c" follows
        case u'x':
            if (i_ + 2 < p_.size() && isHex(p_[i_ + 1]) && isHex(p_[i_ + 2])) {
                const uint v = p_.mid(i_ + 1, 2).toUInt(nullptr, 16);
                i_ += 3;
                return v;
            }
            ++i_;
            return u'x';
        case u'u':
            if (i_ + 4 < p_.size() && isHex(p_[i_ + 1]) && isHex(p_[i_ + 2]) && isHex(p_[i_ + 3])
                && isHex(p_[i_ + 4])) {
                uint v = p_.mid(i_ + 1, 4).toUInt(nullptr, 16);
                i_ += 5;
                // An escaped surrogate pair names one character.
                if (v >= 0xD800 && v <= 0xDBFF && i_ + 5 < p_.size() && p_[i_] == u'\\'
                    && p_[i_ + 1] == u'u') {
                    bool ok = false;
                    const uint lo = p_.mid(i_ + 2, 4).toUInt(&ok, 16);
                    if (ok && lo >= 0xDC00 && lo <= 0xDFFF) {
                        i_ += 6;
                        v = 0x10000 + ((v - 0xD800) << 10) + (lo - 0xDC00);
                    }
                }
                return v;
            }
            ++i_;
            return u'u';
        default: break;
        }
        if (isOctal(c)) {
            // Legacy octal escapes: up to three digits, at most \377.
            uint v = 0;
            int len = 0;
            while (len < 3 && i_ < p_.size() && isOctal(p_[i_])) {
                const uint next = v * 8 + (p_[i_].unicode() - u'0');
                if (next > 0377)
                    break;
                v = next;
                ++i_;
                ++len;
            }
            return v;
        }
        if (c.isHighSurrogate() && i_ + 1 < p_.size() && p_[i_ + 1].isLowSurrogate()) {
            const uint v = QChar::surrogateToUcs4(c, p_[i_ + 1]);
            i_ += 2;
            return v;
        }
        ++i_;
        return c.unicode(); // identity escape
    }

    struct ClassAtom
    {
        QString set; // a class escape such as \d, which cannot bound a range
        uint ch = 0;
    };

    ClassAtom classAtom()
    {
        const QChar c = p_[i_];
        if (c == u'\\') {
            ++i_;
            if (i_ >= p_.size())
                regexError(err::RegExpExpectedBracket);
            const QChar e = p_[i_];
            switch (e.unicode()) {
            case u'd':
            case u'D':
            case u'w':
            case u'W':
            case u's':
            case u'S': ++i_; return {u'\\' + e, 0};
            case u'b': ++i_; return {{}, 0x08};
            default: break;
            }
            return {{}, characterEscape(true)};
        }
        if (c.isHighSurrogate() && i_ + 1 < p_.size() && p_[i_ + 1].isLowSurrogate()) {
            const uint v = QChar::surrogateToUcs4(c, p_[i_ + 1]);
            i_ += 2;
            return {{}, v};
        }
        ++i_;
        return {{}, c.unicode()};
    }

    static QString rangeText(uint from, uint to)
    {
        // PCRE refuses surrogate code points in UTF mode; they never occur in valid text.
        if (from >= 0xD800 && from <= 0xDFFF)
            from = 0xE000;
        if (to >= 0xD800 && to <= 0xDFFF)
            to = 0xD7FF;
        if (from > to)
            return {};
        QString s = u"\\x{"_s + QString::number(from, 16) + u'}';
        if (to != from)
            s += u"-\\x{"_s + QString::number(to, 16) + u'}';
        return s;
    }

    void charClass()
    {
        ++i_;
        bool negated = false;
        if (i_ < p_.size() && p_[i_] == u'^') {
            negated = true;
            ++i_;
        }
        QString body;
        bool any = false;
        while (true) {
            if (i_ >= p_.size())
                regexError(err::RegExpExpectedBracket);
            if (p_[i_] == u']') {
                ++i_;
                break;
            }
            any = true;
            ClassAtom a = classAtom();
            if (i_ + 1 < p_.size() && p_[i_] == u'-' && p_[i_ + 1] != u']') {
                ++i_;
                ClassAtom b = classAtom();
                if (!a.set.isEmpty() || !b.set.isEmpty()) {
                    // A class escape at either end makes the dash literal.
                    body += a.set.isEmpty() ? rangeText(a.ch, a.ch) : a.set;
                    body += u"\\-"_s;
                    body += b.set.isEmpty() ? rangeText(b.ch, b.ch) : b.set;
                    continue;
                }
                if (a.ch > b.ch)
                    regexError(err::RegExpInvalidRange);
                body += rangeText(a.ch, b.ch);
                continue;
            }
            body += a.set.isEmpty() ? rangeText(a.ch, a.ch) : a.set;
        }
        if (!any || body.isEmpty()) {
            out_ += negated ? u"[\\s\\S]"_s : u"(?!)"_s;
            return;
        }
        out_ += u'[';
        if (negated)
            out_ += u'^';
        out_ += body + u']';
    }

    const QString &p_;
    bool multiLine_;
    qsizetype i_ = 0;
    int groups_ = 0;
    QString out_;
};

enum Id {
    Pattern = 1,
    Global,
    IgnoreCase,
    MultiLine,
    Test,
    Execute,
    Replace,
};

enum MatchId { Value_ = 1, FirstIndex, Length, SubMatches };
enum CollectionId { CItem = 1, CCount };

class SubMatchList : public BuiltinObject
{
public:
    explicit SubMatchList(std::vector<Value> items)
        : items_(std::move(items))
    { }
    QString typeName() const override { return u"ISubMatches"_s; }
    Ptr<Enumerator> newEnum() override { return Ptr<Enumerator>(new ListEnumerator(items_)); }

protected:
    const MemberTable &members() const override
    {
        static const MemberTable t(
            {
                {u"Item", CItem, Kind::Property, 1, 1},
                {u"Count", CCount, Kind::Property, 0, 0},
            },
            CItem);
        return t;
    }
    Value call(int id, CallKind, const Args &args) override
    {
        if (id == CCount)
            return Value::longValue(static_cast<int32_t>(items_.size()));
        const int32_t i = args[0].toLong();
        if (i < 0 || static_cast<size_t>(i) >= items_.size())
            raise(err::IllegalCall);
        return items_[static_cast<size_t>(i)];
    }

private:
    std::vector<Value> items_;
};

class MatchObject : public BuiltinObject
{
public:
    MatchObject(QString value, qsizetype index, std::vector<Value> subs)
        : value_(std::move(value))
        , index_(index)
        , subs_(std::move(subs))
    { }
    QString typeName() const override { return u"IMatch2"_s; }

protected:
    const MemberTable &members() const override
    {
        static const MemberTable t(
            {
                {u"Value", Value_, Kind::Property, 0, 0},
                {u"FirstIndex", FirstIndex, Kind::Property, 0, 0},
                {u"Length", Length, Kind::Property, 0, 0},
                {u"SubMatches", SubMatches, Kind::Property, 0, 0},
            },
            Value_);
        return t;
    }
    Value call(int id, CallKind, const Args &) override
    {
        switch (id) {
        case Value_: return value_;
        case FirstIndex: return Value::longValue(static_cast<int32_t>(index_));
        case Length: return Value::longValue(static_cast<int32_t>(value_.size()));
        default:
            if (!subObject_)
                subObject_ = Ptr<Object>(new SubMatchList(subs_));
            return Value(subObject_);
        }
    }

private:
    QString value_;
    qsizetype index_;
    std::vector<Value> subs_;
    Ptr<Object> subObject_;
};

class MatchCollection : public BuiltinObject
{
public:
    explicit MatchCollection(std::vector<Value> items)
        : items_(std::move(items))
    { }
    QString typeName() const override { return u"IMatchCollection2"_s; }
    Ptr<Enumerator> newEnum() override { return Ptr<Enumerator>(new ListEnumerator(items_)); }

protected:
    const MemberTable &members() const override
    {
        static const MemberTable t(
            {
                {u"Item", CItem, Kind::Property, 1, 1},
                {u"Count", CCount, Kind::Property, 0, 0},
            },
            CItem);
        return t;
    }
    Value call(int id, CallKind, const Args &args) override
    {
        if (id == CCount)
            return Value::longValue(static_cast<int32_t>(items_.size()));
        const int32_t i = args[0].toLong();
        if (i < 0 || static_cast<size_t>(i) >= items_.size())
            raise(err::IllegalCall);
        return items_[static_cast<size_t>(i)];
    }

private:
    std::vector<Value> items_;
};

// PCRE refuses to look at text with unpaired surrogates at all; a script's string may hold
// them (ChrW(&HD800)). They are stood in for by U+FFFD, which keeps every position.
QString matchableText(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        bool lone = false;
        if (c.isHighSurrogate())
            lone = i + 1 >= s.size() || !s[i + 1].isLowSurrogate();
        else if (c.isLowSurrogate())
            lone = i == 0 || !s[i - 1].isHighSurrogate();
        if (c.isHighSurrogate() && !lone)
            ++i;
        if (lone) {
            if (out.isNull())
                out = s;
            out[i] = QChar(QChar::ReplacementCharacter);
        }
    }
    return out.isNull() ? s : out;
}

} // namespace

QString RegExp::translate(const QString &pattern, bool multiLine, int *groups)
{
    int n = 0;
    QString out = Translator(pattern, multiLine).run(n);
    if (groups)
        *groups = n;
    return out;
}

void RegExp::setPattern(const QString &p)
{
    pattern_ = p;
    re_.reset();
}

void RegExp::setIgnoreCase(bool on)
{
    ignoreCase_ = on;
    re_.reset();
}

void RegExp::setMultiLine(bool on)
{
    multiLine_ = on;
    re_.reset();
}

// A compiled pattern. Shared: an operation keeps the one it started with.
class RegExp::Program
{
public:
    Program(const QString &translated, int groups, bool ignoreCase)
        : groups_(groups)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.utf16()),
                              static_cast<PCRE2_SIZE>(translated.size()),
                              PCRE2_UTF | (ignoreCase ? PCRE2_CASELESS : 0), &error, &offset,
                              nullptr);
        if (!code_)
            regexError(err::RegExpSyntaxError);
        jit_ = pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE) == 0;
    }
    ~Program() { pcre2_code_free(code_); }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    int groups() const { return groups_; }
    const pcre2_code *code() const { return code_; }
    bool jit() const { return jit_; }

private:
    pcre2_code *code_ = nullptr;
    int groups_ = 0;
    bool jit_ = false;
};

namespace {

// Steps a single match may take (PCRE's default is a tenth): enough for long texts, while a
// pattern that backtracks without end still stops in about a second.
constexpr uint32_t kMatchLimit = 100'000'000;
// The JIT's stack: a small one kept per thread, and a large one made when a match needs it.
constexpr size_t kSmallJitStack = 1 << 20;
constexpr size_t kLargeJitStack = size_t(256) << 20;
// The interpreter's backtracking memory, in kibibytes, when the JIT's stack did not do.
constexpr uint32_t kHeapLimitKiB = 1 << 20;

struct JitStackDeleter
{
    void operator()(pcre2_jit_stack *s) const { pcre2_jit_stack_free(s); }
};
using JitStack = std::unique_ptr<pcre2_jit_stack, JitStackDeleter>;

struct ContextDeleter
{
    void operator()(pcre2_match_context *c) const { pcre2_match_context_free(c); }
};
using MatchContext = std::unique_ptr<pcre2_match_context, ContextDeleter>;

MatchContext newContext()
{
    MatchContext c(pcre2_match_context_create(nullptr));
    if (!c)
        raise(err::OutOfMemory);
    pcre2_set_match_limit(c.get(), kMatchLimit);
    pcre2_set_depth_limit(c.get(), kMatchLimit);
    pcre2_set_heap_limit(c.get(), kHeapLimitKiB);
    return c;
}

} // namespace

// Runs a program over one text: the subject with unpaired surrogates stood in for (see
// matchableText), and the positions of the last match found.
class RegExp::Matcher
{
public:
    Matcher(std::shared_ptr<const Program> program, const QString &subject)
        : program_(std::move(program))
        , subject_(subject)
        , text_(matchableText(subject))
        , data_(pcre2_match_data_create_from_pattern(program_->code(), nullptr))
    {
        if (!data_)
            raise(err::OutOfMemory);
    }
    ~Matcher() { pcre2_match_data_free(data_); }
    Matcher(const Matcher &) = delete;
    Matcher &operator=(const Matcher &) = delete;

    int groups() const { return program_->groups(); }

    // The first match at or after `from`; false when there is none.
    bool find(qsizetype from)
    {
        const auto *text = reinterpret_cast<PCRE2_SPTR>(text_.utf16());
        const auto length = static_cast<PCRE2_SIZE>(text_.size());
        const auto start = static_cast<PCRE2_SIZE>(from);
        // text_ is valid UTF-16 and `from` never splits a pair: PCRE need not check it on
        // every call (which made many matches quadratic).
        int rc = PCRE2_ERROR_JIT_STACKLIMIT;
        if (program_->jit()) {
            rc = pcre2_match(program_->code(), text, length, start, PCRE2_NO_UTF_CHECK, data_,
                             context(smallStack()));
            if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
                JitStack large(pcre2_jit_stack_create(kSmallJitStack, kLargeJitStack, nullptr));
                if (large)
                    rc = pcre2_match(program_->code(), text, length, start, PCRE2_NO_UTF_CHECK,
                                     data_, context(large.get()));
            }
        }
        if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
            rc = pcre2_match(program_->code(), text, length, start,
                             PCRE2_NO_UTF_CHECK | PCRE2_NO_JIT, data_, context(nullptr));
        if (rc == PCRE2_ERROR_NOMATCH)
            return false;
        if (rc < 0) {
            // The match limit, the depth or memory: the answer is not known, so it is not
            // "no match".
            if (rc == PCRE2_ERROR_NOMEMORY)
                raise(err::OutOfMemory);
            raise(err::OutOfStackSpace);
        }
        return true;
    }

    // Of the last match: group 0 is the whole match; -1 for a group that took no part.
    qsizetype start(int group) const
    {
        const PCRE2_SIZE *v = pcre2_get_ovector_pointer(data_);
        const PCRE2_SIZE s = v[2 * group];
        return s == PCRE2_UNSET ? -1 : static_cast<qsizetype>(s);
    }
    qsizetype length(int group) const
    {
        const PCRE2_SIZE *v = pcre2_get_ovector_pointer(data_);
        return v[2 * group] == PCRE2_UNSET
            ? 0
            : static_cast<qsizetype>(v[2 * group + 1] - v[2 * group]);
    }
    // The texts are taken from the subject itself by position.
    QString text(int group) const { return subject_.mid(start(group), length(group)); }
    std::vector<Value> subMatches() const
    {
        std::vector<Value> subs;
        subs.reserve(static_cast<size_t>(groups()));
        for (int g = 1; g <= groups(); ++g) {
            if (start(g) < 0)
                subs.emplace_back();
            else
                subs.emplace_back(text(g));
        }
        return subs;
    }

    // Calls f for each match, only the first unless all, advancing past an empty match by one
    // character; f returns false to stop.
    template<class F>
    void forEach(bool all, F &&f)
    {
        qsizetype pos = 0;
        while (pos <= subject_.size() && find(pos)) {
            const qsizetype s = start(0), e = s + length(0);
            if (!f() || !all)
                return;
            pos = e > s ? e : e + 1;
            if (pos < subject_.size() && subject_[pos].isLowSurrogate()
                && subject_[pos - 1].isHighSurrogate())
                ++pos;
        }
    }

private:
    static pcre2_jit_stack *smallStack()
    {
        thread_local JitStack stack(pcre2_jit_stack_create(32 * 1024, kSmallJitStack, nullptr));
        return stack.get();
    }
    static pcre2_match_context *context(pcre2_jit_stack *stack)
    {
        thread_local MatchContext c = newContext();
        pcre2_jit_stack_assign(c.get(), nullptr, stack);
        return c.get();
    }

    std::shared_ptr<const Program> program_;
    const QString subject_;
    const QString text_;
    pcre2_match_data *data_;
};

std::shared_ptr<const RegExp::Program> RegExp::compiled()
{
    if (!re_) {
        int groups = 0;
        const QString translated = translate(pattern_, multiLine_, &groups);
        re_ = std::make_shared<const Program>(translated, groups, ignoreCase_);
    }
    return re_;
}

bool RegExp::test(const QString &subject)
{
    Matcher m(compiled(), subject);
    return m.find(0);
}

Ptr<Object> RegExp::execute(const QString &subject)
{
    Matcher m(compiled(), subject);
    std::vector<Value> matches;
    m.forEach(global_, [&] {
        matches.emplace_back(Ptr<Object>(new MatchObject(m.text(0), m.start(0), m.subMatches())));
        return true;
    });
    return Ptr<Object>(new MatchCollection(std::move(matches)));
}

// The object's text arguments convert as a variant converts to text, without the Boolean
// words: True is "-1".
QString RegExp::argumentText(const Value &v)
{
    const Value &d = v.deref();
    if (d.type() == Type::Boolean)
        return QString::number(d.rawBool() ? -1 : 0);
    return d.toString();
}

QString RegExp::replace(const QString &subject, const Value &replacement)
{
    // A callback may drop the last reference to this object, or change its pattern and flags:
    // the Replace goes on with what it started with.
    Ptr<Object> self(this);
    const bool all = global_;
    Matcher m(compiled(), subject);
    const Value &r = replacement.deref();
    const Ptr<Object> callback(r.isObject() ? r.rawObject() : nullptr);
    QString text;
    QString out;
    qsizetype last = 0;
    bool any = false;
    // The result is built as the matches are found: nothing is kept per match.
    m.forEach(all, [&] {
        if (!any && !callback) // without a match it is not looked at
            text = argumentText(r);
        any = true;
        const qsizetype start = m.start(0), end = start + m.length(0);
        out += QStringView(subject).mid(last, start - last);
        if (callback) {
            std::vector<Value> args;
            args.emplace_back(m.text(0));
            for (Value &v : m.subMatches())
                args.push_back(v.isEmpty() ? Value(QString()) : std::move(v));
            args.push_back(Value::longValue(static_cast<int32_t>(start)));
            args.emplace_back(subject);
            out += callback->invoke(kDefaultMember, CallKind::Get, args).toString();
        } else {
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QChar c = text[i];
                if (c != u'$' || i + 1 >= text.size()) {
                    out += c;
                    continue;
                }
                const QChar k = text[i + 1];
                if (k == u'$') {
                    out += u'$';
                    ++i;
                } else if (k == u'&') {
                    out += QStringView(subject).mid(start, end - start);
                    ++i;
                } else if (k == u'`') {
                    out += QStringView(subject).left(start);
                    ++i;
                } else if (k == u'\'') {
                    out += QStringView(subject).mid(end);
                    ++i;
                } else if (isDigit(k)) {
                    int n = k.unicode() - u'0';
                    int used = 1;
                    if (i + 2 < text.size() && isDigit(text[i + 2])) {
                        const int nn = n * 10 + (text[i + 2].unicode() - u'0');
                        if (nn >= 1 && nn <= m.groups()) {
                            n = nn;
                            used = 2;
                        }
                    }
                    if (n >= 1 && n <= m.groups()) {
                        if (m.start(n) >= 0)
                            out += QStringView(subject).mid(m.start(n), m.length(n));
                        i += used;
                    } else {
                        out += c;
                    }
                } else {
                    out += c;
                }
            }
        }
        if (out.size() > kMaxStringLength)
            raise(err::OutOfMemory);
        last = end;
        return true;
    });
    if (!any)
        return subject;
    out += QStringView(subject).mid(last);
    return out;
}

const MemberTable &RegExp::members() const
{
    static const MemberTable t({
        {u"Pattern", Pattern, Kind::Property, 0, 0, kGet | kLet},
        {u"Global", Global, Kind::Property, 0, 0, kGet | kLet},
        {u"IgnoreCase", IgnoreCase, Kind::Property, 0, 0, kGet | kLet},
        {u"MultiLine", MultiLine, Kind::Property, 0, 0, kGet | kLet},
        {u"Test", Test, Kind::Method, 1, 1},
        {u"Execute", Execute, Kind::Method, 1, 1},
        {u"Replace", Replace, Kind::Method, 2, 2},
    });
    return t;
}

Value RegExp::call(int id, CallKind kind, const Args &args)
{
    const bool put = kind == CallKind::Let;
    switch (id) {
    case Pattern:
        if (put)
            setPattern(argumentText(args.assigned()));
        return put ? Value() : Value(pattern_);
    case Global:
        if (put)
            setGlobal(args.assigned().toBool());
        return put ? Value() : Value(global_);
    case IgnoreCase:
        if (put)
            setIgnoreCase(args.assigned().toBool());
        return put ? Value() : Value(ignoreCase_);
    case MultiLine:
        if (put)
            setMultiLine(args.assigned().toBool());
        return put ? Value() : Value(multiLine_);
    case Test: return test(argumentText(args[0]));
    case Execute: return Value(execute(argumentText(args[0])));
    case Replace: return replace(argumentText(args[0]), args[1]);
    default: raise(err::NoSuchMember);
    }
}

} // namespace vbs
