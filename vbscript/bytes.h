// Byte strings and Byte() arrays: the bytes a String or a Byte() value holds, exactly.
//
// A text's bytes are its UTF-16LE code units; a StringData marked oddBytes has one byte fewer
// (its last unit holds a byte in its low half). Byte() shares the same representation, so a
// byte array and the byte string of the same bytes convert without copying. Everything that
// must keep an odd byte count (the B functions, &, CStr, objects taking binary data) goes
// through here; code that reads rawString() alone sees the last byte as a unit of its own.
#pragma once

#include "value.h"

#include <QByteArray>
#include <QByteArrayView>

namespace vbs::bytes {

// The bytes of a text; valid while the text it was made from lives.
class View
{
public:
    View() = default;
    View(const QString &units, bool odd)
        : units_(reinterpret_cast<const char16_t *>(units.constData()))
        , size_(units.size() * 2 - (odd && !units.isEmpty() ? 1 : 0))
    { }
    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    uint8_t operator[](qsizetype i) const
    {
        const char16_t u = units_[i / 2];
        return static_cast<uint8_t>(i % 2 ? u >> 8 : u & 0xFF);
    }
    // Bytes [from, from + n), clamped to the end.
    QByteArray toByteArray(qsizetype from = 0, qsizetype n = -1) const;
    const char16_t *units() const { return units_; }

private:
    const char16_t *units_ = nullptr;
    qsizetype size_ = 0;
};

// The bytes of a String or Bytes value (anything else has none).
View viewOf(const Value &v);
// A String or Bytes value holding an odd number of bytes.
bool isOdd(const Value &v);

// A String value of exactly these bytes.
Value string(QByteArrayView b);
// A Byte() value of exactly these bytes.
Value array(QByteArrayView b);
// Bytes [from, from + n) of a view, clamped to its end, as a String value.
Value slice(const View &v, qsizetype from, qsizetype n);
// The bytes of a Byte() value as a String, and of a String as a Byte(), sharing them.
Value asString(const Value &byteArray);
Value asArray(const Value &text);

// Appends bytes in place (data must be unshared).
void append(StringData &data, const View &part);
// a & b for two String values: bytewise when either holds an odd number of bytes, so every
// byte is kept where the original's byte strings keep it.
Value concat(const Value &a, const Value &b);

} // namespace vbs::bytes
