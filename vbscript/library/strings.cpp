// String functions. Positions are 1-based and count UTF-16 code units, as the original's
// wide strings do; the B functions (LenB, MidB, InStrB, ...) work on the UTF-16LE bytes.
// A Null string argument gives Null where the language does so (Len, Left, LCase, InStr, ...);
// elsewhere (Mid, InStrRev, Replace, Escape, ...) and as a position, length or compare
// argument it is "Invalid use of Null" (94).
#include "vbscript/bytes.h"
#include "vbscript/codepage.h"
#include "vbscript/error.h"
#include "vbscript/library/args.h"
#include "vbscript/library/builtins.h"
#include "vbscript/locale.h"

#include <QByteArray>
#include <QChar>
#include <QCollator>
#include <QStringMatcher>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace vbs {

using namespace lib;

namespace {

// A whole-number argument read without conversion (Integer or Long), for fast paths.
bool wholeNumber(const Value &v, int32_t &out)
{
    if (v.type() == Type::Integer)
        out = v.rawInteger();
    else if (v.type() == Type::Long)
        out = v.rawLong();
    else
        return false;
    return true;
}

// A part of a string, as a new Value; the whole of a string value shares its text.
Value part(const Value &whole, const QString &s, qsizetype from, qsizetype n)
{
    if (from == 0 && n == s.size() && whole.deref().type() == Type::String)
        return whole.deref();
    if (n == 1)
        return Value::character(s.at(from).unicode());
    return Value(QStringView(s).mid(from, n).toString());
}

// Position (0-based) of needle in hay at or after from, or -1.
qsizetype findIn(const QString &hay, const QString &needle, qsizetype from, bool text)
{
    if (text)
        return folded(hay).indexOf(folded(needle), from);
    return hay.indexOf(needle, from);
}

// The bytes of an argument, for the B functions: a String's or a Byte()'s own, exactly, or
// those of its text.
class ByteText
{
public:
    explicit ByteText(const Value &v)
    {
        const Value &d = v.deref();
        if (d.type() == Type::String || d.type() == Type::Bytes) {
            v_ = &d;
        } else {
            held_ = Value(d.toString());
            v_ = &held_;
        }
        view_ = bytes::viewOf(*v_);
    }
    ByteText(const ByteText &) = delete;
    ByteText &operator=(const ByteText &) = delete;
    const bytes::View &operator*() const { return view_; }
    const bytes::View *operator->() const { return &view_; }
    const Value &value() const { return *v_; }

private:
    const Value *v_;
    Value held_;
    bytes::View view_;
};

// Asc and Chr work in the locale's ANSI code page, as the original's do: one byte for the
// single-byte pages, a lead and a trail byte (read as one 16-bit number) for the East Asian ones.
struct CodePage
{
    int lcid = -1;
    const char *name = nullptr;
    bool doubleByte = false;
};

const CodePage &currentCodePage()
{
    thread_local CodePage cp;
    if (cp.lcid != currentLcid()) {
        cp.lcid = currentLcid();
        cp.name = codepage::ansiOf(currentLocale());
        cp.doubleByte = codepage::isDoubleByte(cp.name);
    }
    return cp;
}

// The ANSI code of a character; '?' where the code page has none.
int ansiCode(QChar c)
{
    if (c.unicode() < 0x80)
        return c.unicode();
    const QByteArray b = codepage::encode(currentCodePage().name, QStringView(&c, 1));
    if (b.isEmpty() || b.size() > 2 || (b.size() == 1 && (b[0] == '\x1a' || b[0] == '?')))
        return u'?';
    if (b.size() == 1)
        return static_cast<uint8_t>(b[0]);
    return static_cast<int16_t>((static_cast<uint8_t>(b[0]) << 8) | static_cast<uint8_t>(b[1]));
}

// The character of an ANSI code, or an empty string when the code is out of range.
QString ansiChar(int32_t code)
{
    const CodePage &cp = currentCodePage();
    if (code < 0x80 && code >= 0)
        return QString(QChar(static_cast<char16_t>(code)));
    QByteArray b;
    if (code >= 0 && code <= 0xFF) {
        b.append(static_cast<char>(code));
    } else if (cp.doubleByte && code >= -32768 && code <= 0xFFFF) {
        const auto u = static_cast<uint16_t>(code);
        b.append(static_cast<char>(u >> 8));
        b.append(static_cast<char>(u & 0xFF));
    } else {
        return QString();
    }
    if (!codepage::isKnown(cp.name))
        return QString(QChar(static_cast<char16_t>(code & 0xFFFF)));
    QString s = codepage::decode(cp.name, b);
    if (s.isEmpty())
        s = QString(QChar(0xFFFD));
    return s.left(1);
}

Value nullOr(const Value &v, QString (*fn)(const QString &))
{
    const Plain p(v);
    if (p->isNull())
        return Value::null();
    return Value(fn(*Text(*p)));
}

// The first code unit of a string argument, for the Asc family: Null is 94, "" is 5.
char16_t firstUnit(const Value &arg)
{
    const Plain v(arg);
    if (v->isNull())
        raise(err::InvalidUseOfNull);
    const Text s(*v);
    if (s->isEmpty())
        raise(err::IllegalCall);
    return s->front().unicode();
}

// --- functions

Value fnAsc(Context &, std::span<const Value> args)
{
    if (args[0].type() == Type::String && !args[0].rawString().isEmpty()
        && args[0].rawString().front().unicode() < 0x80)
        return Value::integer(static_cast<int16_t>(args[0].rawString().front().unicode()));
    return Value::integer(static_cast<int16_t>(ansiCode(QChar(firstUnit(args[0])))));
}

Value fnAscW(Context &, std::span<const Value> args)
{
    return Value::integer(static_cast<int16_t>(firstUnit(args[0])));
}

Value fnAscB(Context &, std::span<const Value> args)
{
    const Plain v(args[0]);
    if (v->isNull())
        raise(err::InvalidUseOfNull);
    const ByteText b(*v);
    if (b->isEmpty())
        raise(err::IllegalCall);
    return Value::integer((*b)[0]);
}

Value fnChr(Context &, std::span<const Value> args)
{
    const int32_t n = number(Plain(args[0]));
    if (n >= 0 && n < 0x80)
        return Value::character(static_cast<char16_t>(n));
    const QString c = ansiChar(n);
    if (c.isEmpty())
        raise(err::IllegalCall);
    return Value(c);
}

Value fnChrW(Context &, std::span<const Value> args)
{
    const int32_t n = number(Plain(args[0]));
    if (n < -32768 || n > 65535)
        raise(err::IllegalCall);
    return Value::character(static_cast<char16_t>(n < 0 ? n + 65536 : n));
}

Value fnChrB(Context &, std::span<const Value> args)
{
    const int32_t n = number(Plain(args[0]));
    if (n < 0 || n > 255)
        raise(err::IllegalCall);
    const char byte = static_cast<char>(n);
    return bytes::string(QByteArrayView(&byte, 1));
}

// The bytes of a text folded for text compare, unit by unit, so every byte keeps its place.
QByteArray foldedBytes(const Value &text)
{
    const QString f = folded(text.rawString());
    return bytes::View(f, bytes::isOdd(text)).toByteArray();
}

// InStr([start, ]string1, string2[, compare]) and InStrB: with three or more arguments the
// first one is the start.
Value inStr(std::span<const Value> args, bool bytes)
{
    size_t si = 0;
    int32_t start = 1;
    if (args.size() >= 3) {
        start = number(Plain(args[0]));
        if (start < 1)
            raise(err::IllegalCall);
        si = 1;
    }
    const bool text = args.size() >= 4 ? textCompare(args, 3) : false;
    const Plain a(args[si]);
    const Plain b(args[si + 1]);
    if (a->isNull() || b->isNull())
        return Value::null();
    if (bytes) {
        const ByteText t1(*a), t2(*b);
        QByteArray b1 = t1->toByteArray(), b2 = t2->toByteArray();
        if (text) {
            b1 = foldedBytes(t1.value());
            b2 = foldedBytes(t2.value());
        }
        if (start > b1.size())
            return Value::longValue(0);
        if (b2.isEmpty())
            return Value::longValue(start);
        return Value::longValue(static_cast<int32_t>(b1.indexOf(b2, start - 1) + 1));
    }
    const Text s1(*a);
    const Text s2(*b);
    if (start > s1->size() || s1->isEmpty())
        return Value::longValue(0);
    if (s2->isEmpty())
        return Value::longValue(start);
    return Value::longValue(static_cast<int32_t>(findIn(*s1, *s2, start - 1, text) + 1));
}

Value fnInStr(Context &, std::span<const Value> args)
{
    // InStr([start, ]string, string) on strings, the usual call, goes straight through.
    int32_t start = 1;
    const size_t si = args.size() == 3 ? 1 : 0;
    if (args.size() <= 3 && (si == 0 || wholeNumber(args[0], start)) && start >= 1
        && args[si].type() == Type::String && args[si + 1].type() == Type::String) {
        const QString &s1 = args[si].rawString();
        const QString &s2 = args[si + 1].rawString();
        if (start > s1.size() || s1.isEmpty())
            return Value::longValue(0);
        if (s2.isEmpty())
            return Value::longValue(start);
        return Value::longValue(static_cast<int32_t>(s1.indexOf(s2, start - 1) + 1));
    }
    return inStr(args, false);
}

Value fnInStrB(Context &, std::span<const Value> args)
{
    return inStr(args, true);
}

Value fnInStrRev(Context &, std::span<const Value> args)
{
    int32_t start = -1;
    if (given(args, 2)) {
        start = number(Plain(args[2]));
        if (start == 0 || start < -1)
            raise(err::IllegalCall);
    }
    const bool text = textCompare(args, 3);
    const Plain a(args[0]);
    const Plain b(args[1]);
    const Text t1(*a);
    const Text t2(*b);
    if (t1->isEmpty())
        return Value::longValue(0);
    if (start == -1)
        start = static_cast<int32_t>(t1->size());
    else if (start > t1->size())
        return Value::longValue(0);
    if (t2->isEmpty())
        return Value::longValue(start);
    // The match must end at or before start.
    const qsizetype from = start - t2->size();
    if (from < 0)
        return Value::longValue(0);
    if (text)
        return Value::longValue(
            static_cast<int32_t>(folded(*t1).lastIndexOf(folded(*t2), from) + 1));
    return Value::longValue(static_cast<int32_t>(t1->lastIndexOf(*t2, from) + 1));
}

// Case mapping one code unit at a time, so the length never changes ("ß" stays "ß"). ASCII
// text, the usual case, maps without a table look-up; text that has nothing to change is
// shared, not copied.
template<bool Upper>
QString mappedCase(const QString &s)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(s.constData());
    const qsizetype n = s.size();
    auto map = [](char16_t c) -> char16_t {
        if (c < 0x80) {
            if (Upper)
                return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
            return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        }
        return static_cast<char16_t>(Upper ? QChar::toUpper(char32_t(c))
                                           : QChar::toLower(char32_t(c)));
    };
    qsizetype i = 0;
    while (i < n && map(p[i]) == p[i])
        ++i;
    if (i == n)
        return s;
    QString r(n, Qt::Uninitialized);
    char16_t *q = reinterpret_cast<char16_t *>(r.data());
    std::copy(p, p + i, q);
    for (; i < n; ++i)
        q[i] = map(p[i]);
    return r;
}

QString lowered(const QString &s)
{
    return mappedCase<false>(s);
}

QString uppered(const QString &s)
{
    return mappedCase<true>(s);
}

Value fnLCase(Context &, std::span<const Value> args)
{
    return nullOr(args[0], lowered);
}

Value fnUCase(Context &, std::span<const Value> args)
{
    return nullOr(args[0], uppered);
}

VBS_INLINE int32_t lengthArg(const Value &v)
{
    const int32_t n = number(Plain(v));
    if (n < 0)
        raise(err::IllegalCall);
    return n;
}

Value fnLeft(Context &, std::span<const Value> args)
{
    const int32_t n = lengthArg(args[1]);
    const Plain v(args[0]);
    if (v->isNull())
        return Value::null();
    const Text s(*v);
    return part(*v, *s, 0, std::min<qsizetype>(n, s->size()));
}

Value fnRight(Context &, std::span<const Value> args)
{
    const int32_t n = lengthArg(args[1]);
    const Plain v(args[0]);
    if (v->isNull())
        return Value::null();
    const Text s(*v);
    const qsizetype k = std::min<qsizetype>(n, s->size());
    return part(*v, *s, s->size() - k, k);
}

Value fnLeftB(Context &, std::span<const Value> args)
{
    const int32_t n = lengthArg(args[1]);
    const Plain v(args[0]);
    if (v->isNull())
        return Value::null();
    const ByteText b(*v);
    return bytes::slice(*b, 0, n);
}

Value fnRightB(Context &, std::span<const Value> args)
{
    const int32_t n = lengthArg(args[1]);
    const Plain v(args[0]);
    if (v->isNull())
        return Value::null();
    const ByteText b(*v);
    const qsizetype k = std::min<qsizetype>(n, b->size());
    return bytes::slice(*b, b->size() - k, k);
}

Value fnLen(Context &, std::span<const Value> args)
{
    const Plain v(args[0]);
    if (v->isNull())
        return Value::null();
    // A byte string's half unit is no character.
    return Value::longValue(static_cast<int32_t>(Text(*v)->size() - (bytes::isOdd(*v) ? 1 : 0)));
}

Value fnLenB(Context &, std::span<const Value> args)
{
    const Plain v(args[0]);
    if (v->isNull())
        return Value::null();
    return Value::longValue(static_cast<int32_t>(ByteText(*v)->size()));
}

QString trimLeft(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == u' ')
        ++i;
    return s.mid(i);
}

QString trimRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}

Value fnLTrim(Context &, std::span<const Value> args)
{
    return nullOr(args[0], trimLeft);
}

Value fnRTrim(Context &, std::span<const Value> args)
{
    return nullOr(args[0], trimRight);
}

Value fnTrim(Context &, std::span<const Value> args)
{
    return nullOr(args[0], [](const QString &s) { return trimLeft(trimRight(s)); });
}

Value midOf(std::span<const Value> args);

Value fnMid(Context &, std::span<const Value> args)
{
    // Mid(string, i[, n]) with whole numbers in range, the usual call, goes straight through.
    int32_t first, count = -1;
    if (args[0].type() == Type::String && wholeNumber(args[1], first) && first >= 1
        && (args.size() < 3 || (wholeNumber(args[2], count) && count >= 0))) {
        const QString &s = args[0].rawString();
        const qsizetype from = first - 1;
        if (from >= s.size())
            return Value(QString());
        const qsizetype rest = s.size() - from;
        const qsizetype n = count < 0 ? rest : std::min<qsizetype>(count, rest);
        if (n == 1)
            return Value::character(s.at(from).unicode());
        return part(args[0], s, from, n);
    }
    return midOf(args);
}

// Mid with any arguments: conversions, Null, errors.
Value midOf(std::span<const Value> args)
{
    const int32_t start = number(Plain(args[1]));
    if (start < 1)
        raise(err::IllegalCall);
    const int32_t len = given(args, 2) ? lengthArg(args[2]) : -1;
    const Plain v(args[0]);
    const Text s(*v);
    const qsizetype from = start - 1;
    if (from >= s->size())
        return Value(QString());
    const qsizetype rest = s->size() - from;
    return part(*v, *s, from, len < 0 ? rest : std::min<qsizetype>(len, rest));
}

Value fnMidB(Context &, std::span<const Value> args)
{
    const int32_t start = number(Plain(args[1]));
    if (start < 1)
        raise(err::IllegalCall);
    const int32_t len = given(args, 2) ? lengthArg(args[2]) : -1;
    const Plain v(args[0]);
    if (v->isNull())
        raise(err::InvalidUseOfNull);
    const ByteText b(*v);
    if (start > b->size())
        return Value(QString());
    return bytes::slice(*b, start - 1, len);
}

Value fnReplace(Context &, std::span<const Value> args)
{
    const Plain e(args[0]);
    const Plain f(args[1]);
    const Plain r(args[2]);
    int32_t start = 1;
    int32_t count = -1;
    if (given(args, 3)) {
        start = number(Plain(args[3]));
        if (start < 1)
            raise(err::IllegalCall);
    }
    if (given(args, 4)) {
        count = number(Plain(args[4]));
        if (count < -1)
            raise(err::IllegalCall);
    }
    const bool text = textCompare(args, 5);
    if (e->isNull() || f->isNull() || r->isNull())
        raise(err::InvalidUseOfNull);
    const Text s(*e);
    if (start > s->size())
        return Value(QString());
    const QStringView rest = QStringView(*s).mid(start - 1);
    const Text find(*f);
    if (find->isEmpty() || count == 0)
        return part(*e, *s, start - 1, rest.size());
    const Text with(*r);
    QString foldedHay, foldedNeedle;
    if (text) {
        foldedHay = folded(rest.toString());
        foldedNeedle = folded(*find);
    }
    const QStringView hay = text ? QStringView(foldedHay) : rest;
    const QStringMatcher matcher(text ? QStringView(foldedNeedle) : QStringView(*find));
    QString out;
    out.reserve(rest.size());
    qsizetype pos = 0;
    while (count != 0) {
        const qsizetype at = matcher.indexIn(hay, pos);
        if (at < 0)
            break;
        ensureFits(out.size() + (at - pos) + with->size());
        out.append(rest.mid(pos, at - pos));
        out.append(*with);
        pos = at + find->size();
        if (count > 0)
            --count;
    }
    if (pos == 0)
        return part(*e, *s, start - 1, rest.size());
    out.append(rest.mid(pos));
    return Value(std::move(out));
}

Value fnSpace(Context &, std::span<const Value> args)
{
    const int32_t n = lengthArg(args[0]);
    ensureFits(n);
    return Value(QString(n, u' '));
}

// Text order is the locale's collation, ignoring case, width and kana type as the original's
// text compare does; binary order is that of the UTF-16 code units.
int textOrder(const QString &a, const QString &b)
{
    thread_local int lcid = -1;
    thread_local std::optional<QCollator> collator;
    if (lcid != currentLcid()) {
        collator.emplace(currentLocale());
        collator->setCaseSensitivity(Qt::CaseInsensitive);
        lcid = currentLcid();
    }
    return collator->compare(a, b);
}

Value fnStrComp(Context &, std::span<const Value> args)
{
    const bool text = textCompare(args, 2);
    const Plain a(args[0]);
    const Plain b(args[1]);
    if (a->isNull() || b->isNull())
        return Value::null();
    const Text s1(*a);
    const Text s2(*b);
    const int c = text ? textOrder(*s1, *s2) : QString::compare(*s1, *s2, Qt::CaseSensitive);
    return Value::integer(static_cast<int16_t>(c < 0 ? -1 : (c > 0 ? 1 : 0)));
}

Value fnString(Context &, std::span<const Value> args)
{
    const Plain nv(args[0]);
    const Plain cv(args[1]);
    if (nv->isNull() || cv->isNull())
        return Value::null();
    const int32_t n = nv->toLong();
    if (n < 0)
        raise(err::IllegalCall);
    QChar c;
    if (cv->isString()) {
        const QString &s = cv->rawString();
        if (s.isEmpty())
            raise(err::IllegalCall);
        c = s.at(0);
    } else {
        const int32_t code = cv->toLong();
        int32_t low = code % 256;
        if (low < 0)
            low += 256;
        c = ansiChar(low).at(0);
    }
    ensureFits(n);
    return Value(QString(n, c));
}

Value fnStrReverse(Context &, std::span<const Value> args)
{
    const Plain v(args[0]);
    if (v->isNull())
        raise(err::InvalidUseOfNull);
    QString s = v->toString();
    std::reverse(s.begin(), s.end());
    return Value(s);
}

bool unescaped(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
        || c == u'@' || c == u'*' || c == u'_' || c == u'+' || c == u'-' || c == u'.' || c == u'/';
}

QString escape(const QString &s)
{
    ensureFits(qint64(s.size()) * 6);
    static constexpr char16_t hex[] = u"0123456789ABCDEF";
    QString out;
    out.reserve(s.size());
    for (QChar qc : s) {
        const char16_t c = qc.unicode();
        if (unescaped(c)) {
            out.append(qc);
        } else if (c < 0x100) {
            out.append(u'%');
            out.append(QChar(hex[c >> 4]));
            out.append(QChar(hex[c & 15]));
        } else {
            out.append(u"%u"_s);
            for (int shift = 12; shift >= 0; shift -= 4)
                out.append(QChar(hex[(c >> shift) & 15]));
        }
    }
    return out;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads n hex digits at s[i]; -1 unless all are there.
int hexRun(const QString &s, qsizetype i, int n)
{
    if (i + n > s.size())
        return -1;
    int v = 0;
    for (int k = 0; k < n; ++k) {
        const int d = hexDigit(s.at(i + k));
        if (d < 0)
            return -1;
        v = v * 16 + d;
    }
    return v;
}

QString unescape(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == u'%') {
            if (i + 1 < s.size() && s.at(i + 1) == u'u') {
                const int v = hexRun(s, i + 2, 4);
                if (v >= 0) {
                    out.append(QChar(static_cast<char16_t>(v)));
                    i += 5;
                    continue;
                }
            }
            const int v = hexRun(s, i + 1, 2);
            if (v >= 0) {
                out.append(QChar(static_cast<char16_t>(v)));
                i += 2;
                continue;
            }
        }
        out.append(s.at(i));
    }
    return out;
}

Value fnEscape(Context &, std::span<const Value> args)
{
    const Plain v(args[0]);
    return Value(escape(*Text(*v)));
}

Value fnUnescape(Context &, std::span<const Value> args)
{
    const Plain v(args[0]);
    return Value(unescape(*Text(*v)));
}

constexpr Builtin kStrings[] = {
    {"Asc", 1, 1, fnAsc},
    {"AscB", 1, 1, fnAscB},
    {"AscW", 1, 1, fnAscW},
    {"Chr", 1, 1, fnChr},
    {"ChrB", 1, 1, fnChrB},
    {"ChrW", 1, 1, fnChrW},
    {"InStr", 2, 4, fnInStr},
    {"InStrB", 2, 4, fnInStrB},
    {"InStrRev", 2, 4, fnInStrRev},
    {"LCase", 1, 1, fnLCase},
    {"Left", 2, 2, fnLeft},
    {"LeftB", 2, 2, fnLeftB},
    {"Len", 1, 1, fnLen},
    {"LenB", 1, 1, fnLenB},
    {"LTrim", 1, 1, fnLTrim},
    {"Mid", 2, 3, fnMid},
    {"MidB", 2, 3, fnMidB},
    {"Replace", 3, 6, fnReplace},
    {"Right", 2, 2, fnRight},
    {"RightB", 2, 2, fnRightB},
    {"RTrim", 1, 1, fnRTrim},
    {"Space", 1, 1, fnSpace},
    {"StrComp", 2, 3, fnStrComp},
    {"String", 2, 2, fnString},
    {"StrReverse", 1, 1, fnStrReverse},
    {"Trim", 1, 1, fnTrim},
    {"UCase", 1, 1, fnUCase},
    {"Escape", 1, 1, fnEscape},
    {"Unescape", 1, 1, fnUnescape},
};

} // namespace

std::span<const Builtin> stringBuiltins()
{
    return kStrings;
}

} // namespace vbs
