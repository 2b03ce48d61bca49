// How the library reads its arguments. An object stands for its default value; Null where a
// number or a text is needed is "Invalid use of Null" (94); an optional argument left out in
// the middle of a call is Value::missing(). Strings are read in place where they can be.
#pragma once

#include "vbscript/error.h"
#include "vbscript/value.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <span>

namespace vbs::lib {

inline void ensureFits(qint64 length)
{
    if (length > kMaxStringLength)
        raise(err::OutOfMemory);
}

VBS_INLINE bool given(std::span<const Value> args, size_t i)
{
    return i < args.size() && !args[i].isMissing();
}

inline Value plain(const Value &v)
{
    return v.isObject() ? v.defaultValue() : v;
}

// An argument as plain() gives it, without copying one that is not an object.
class Plain
{
public:
    VBS_INLINE explicit Plain(const Value &v)
        : v_(&v.deref())
    {
        if (v_->type() == Type::Object) {
            held_ = v_->defaultValue();
            v_ = &held_;
        }
    }
    Plain(const Plain &) = delete;
    Plain &operator=(const Plain &) = delete;
    const Value &operator*() const { return *v_; }
    const Value *operator->() const { return v_; }

private:
    const Value *v_;
    Value held_;
};

// The text of a value: a string's (or a Byte()'s) own, without a copy, or the converted one.
class Text
{
public:
    VBS_INLINE explicit Text(const Value &v)
    {
        const Value &d = v.deref();
        if (d.type() == Type::String || d.type() == Type::Bytes) {
            s_ = &d.rawString();
        } else {
            held_ = d.toString();
            s_ = &held_;
        }
    }
    Text(const Text &) = delete;
    Text &operator=(const Text &) = delete;
    const QString &operator*() const { return *s_; }
    const QString *operator->() const { return s_; }

private:
    const QString *s_;
    QString held_;
};

// A whole-number argument (CLng rules).
VBS_INLINE int32_t number(const Value &arg)
{
    const Value &v = arg.deref();
    switch (v.type()) {
    case Type::Long: return v.rawLong();
    case Type::Integer: return v.rawInteger();
    case Type::Null: raise(err::InvalidUseOfNull);
    default: return v.toLong();
    }
}

inline int32_t number(const Plain &v)
{
    return number(*v);
}

// A text argument (CStr rules).
inline QString text(const Value &arg)
{
    return arg.toString();
}

// The compare argument at i: 0 binary (the default), 1 text; anything else is error 5.
inline bool textCompare(std::span<const Value> args, size_t i)
{
    if (!given(args, i))
        return false;
    const int32_t c = number(args[i]);
    if (c != 0 && c != 1)
        raise(err::IllegalCall);
    return c == 1;
}

// Text comparison ignores case, the width of Latin letters and digits, and the kana type.
// One code unit maps to one, so positions in the folded text are positions in the original.
inline char16_t foldUnit(char16_t c)
{
    if (c >= 0xFF01 && c <= 0xFF5E)
        c = static_cast<char16_t>(c - 0xFF01 + 0x21);
    else if (c == 0x3000)
        c = u' ';
    else if (c >= 0x30A1 && c <= 0x30F6)
        c = static_cast<char16_t>(c - 0x30A1 + 0x3041);
    return QChar(c).toCaseFolded().unicode();
}

inline QString folded(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        c = QChar(foldUnit(c.unicode()));
    return r;
}

} // namespace vbs::lib
