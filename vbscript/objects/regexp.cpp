#include "vbscript/objects/regexp.h"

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

// Texts are taken from the subject itself by position: the match ran on a copy in which
// unpaired surrogates were replaced.
std::vector<Value> subMatchesOf(const QString &subject, const QRegularExpressionMatch &m,
                                int groups)
{
    std::vector<Value> subs;
    subs.reserve(static_cast<size_t>(groups));
    for (int g = 1; g <= groups; ++g) {
        if (m.capturedStart(g) < 0)
            subs.emplace_back();
        else
            subs.emplace_back(subject.mid(m.capturedStart(g), m.capturedLength(g)));
    }
    return subs;
}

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

const QRegularExpression &RegExp::compiled()
{
    if (!re_) {
        int groups = 0;
        const QString translated = translate(pattern_, multiLine_, &groups);
        QRegularExpression re(translated,
                              ignoreCase_ ? QRegularExpression::CaseInsensitiveOption
                                          : QRegularExpression::NoPatternOption);
        if (!re.isValid())
            regexError(err::RegExpSyntaxError);
        re_ = std::move(re);
        groups_ = groups;
    }
    return *re_;
}

std::vector<RegExp::Found> RegExp::findAll(const QString &subject, bool all)
{
    const QRegularExpression &re = compiled();
    const QString text = matchableText(subject);
    std::vector<Found> found;
    qsizetype pos = 0;
    while (pos <= subject.size()) {
        // text is valid UTF-16 and pos never splits a pair, so PCRE need not check it again
        // on every call (which made many matches quadratic).
        QRegularExpressionMatch m = re.match(text, pos, QRegularExpression::NormalMatch,
                                             QRegularExpression::DontCheckSubjectStringMatchOption);
        if (!m.hasMatch())
            break;
        const qsizetype start = m.capturedStart(0);
        const qsizetype end = m.capturedEnd(0);
        found.push_back(Found {start, end - start, std::move(m)});
        if (!all)
            break;
        pos = end > start ? end : end + 1;
        if (pos < subject.size() && subject[pos].isLowSurrogate()
            && subject[pos - 1].isHighSurrogate())
            ++pos;
    }
    return found;
}

bool RegExp::test(const QString &subject)
{
    return !findAll(subject, false).empty();
}

Ptr<Object> RegExp::execute(const QString &subject)
{
    std::vector<Value> matches;
    for (const Found &f : findAll(subject, global_)) {
        matches.emplace_back(Ptr<Object>(new MatchObject(subject.mid(f.start, f.length), f.start,
                                                         subMatchesOf(subject, f.match, groups_))));
    }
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
    const std::vector<Found> found = findAll(subject, global_);
    if (found.empty())
        return subject;
    const bool callback = replacement.isObject() && replacement.rawObject();
    const QString text = callback ? QString() : argumentText(replacement);
    QString out;
    qsizetype last = 0;
    for (const Found &f : found) {
        out += QStringView(subject).mid(last, f.start - last);
        const qsizetype end = f.start + f.length;
        if (callback) {
            std::vector<Value> args;
            args.emplace_back(subject.mid(f.start, f.length));
            for (Value &v : subMatchesOf(subject, f.match, groups_))
                args.push_back(v.isEmpty() ? Value(QString()) : std::move(v));
            args.push_back(Value::longValue(static_cast<int32_t>(f.start)));
            args.emplace_back(subject);
            out += replacement.rawObject()->invoke(kDefaultMember, CallKind::Get, args).toString();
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
                    out += QStringView(subject).mid(f.start, f.length);
                    ++i;
                } else if (k == u'`') {
                    out += QStringView(subject).left(f.start);
                    ++i;
                } else if (k == u'\'') {
                    out += QStringView(subject).mid(end);
                    ++i;
                } else if (isDigit(k)) {
                    int n = k.unicode() - u'0';
                    int used = 1;
                    if (i + 2 < text.size() && isDigit(text[i + 2])) {
                        const int nn = n * 10 + (text[i + 2].unicode() - u'0');
                        if (nn >= 1 && nn <= groups_) {
                            n = nn;
                            used = 2;
                        }
                    }
                    if (n >= 1 && n <= groups_) {
                        if (f.match.capturedStart(n) >= 0)
                            out += QStringView(subject).mid(f.match.capturedStart(n),
                                                            f.match.capturedLength(n));
                        i += used;
                    } else {
                        out += c;
                    }
                } else {
                    out += c;
                }
            }
        }
        last = end;
    }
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
