#include "bytes.h"

#include "error.h"

#include <algorithm>

namespace vbs::bytes {

namespace {

constexpr qsizetype kMaxBytes = qsizetype(1) << 30; // the engine's longest string, in bytes

Value fromUnits(QString units, bool odd)
{
    if (!odd)
        return Value(std::move(units));
    // Never the shared one-character strings: the mark belongs to this text alone.
    return Value::ofStringData(Type::String,
                               Ptr<StringData>(new StringData(std::move(units), true)));
}

QString unitsOf(QByteArrayView b)
{
    QString s((b.size() + 1) / 2, Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(s.data());
    const auto *in = reinterpret_cast<const uint8_t *>(b.data());
    const qsizetype pairs = b.size() / 2;
    for (qsizetype i = 0; i < pairs; ++i)
        out[i] = static_cast<char16_t>(in[2 * i] | (in[2 * i + 1] << 8));
    if (b.size() % 2)
        out[pairs] = in[b.size() - 1];
    return s;
}

} // namespace

QByteArray View::toByteArray(qsizetype from, qsizetype n) const
{
    from = std::clamp<qsizetype>(from, 0, size_);
    if (n < 0 || n > size_ - from)
        n = size_ - from;
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = static_cast<char>((*this)[from + i]);
    return b;
}

View viewOf(const Value &v0)
{
    const Value &v = v0.deref();
    if (v.type() != Type::String && v.type() != Type::Bytes)
        return View();
    return View(v.rawString(), v.rawStringData()->oddBytes);
}

bool isOdd(const Value &v0)
{
    const Value &v = v0.deref();
    return (v.type() == Type::String || v.type() == Type::Bytes) && v.rawStringData()->oddBytes;
}

Value string(QByteArrayView b)
{
    return fromUnits(unitsOf(b), b.size() % 2 != 0);
}

Value array(QByteArrayView b)
{
    return Value::ofStringData(Type::Bytes,
                               Ptr<StringData>(new StringData(unitsOf(b), b.size() % 2 != 0)));
}

Value slice(const View &v, qsizetype from, qsizetype n)
{
    from = std::clamp<qsizetype>(from, 0, v.size());
    if (n < 0 || n > v.size() - from)
        n = v.size() - from;
    if (from % 2 == 0) {
        // Whole units from the start: a copy of them, with the last one halved when n is odd.
        QString s(reinterpret_cast<const QChar *>(v.units() + from / 2), (n + 1) / 2);
        if (n % 2)
            s[s.size() - 1] = QChar(static_cast<char16_t>(s.back().unicode() & 0xFF));
        return fromUnits(std::move(s), n % 2 != 0);
    }
    QString s((n + 1) / 2, Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(s.data());
    for (qsizetype i = 0; i < n; i += 2) {
        const uint8_t lo = v[from + i];
        const uint8_t hi = i + 1 < n ? v[from + i + 1] : 0;
        out[i / 2] = static_cast<char16_t>(lo | (hi << 8));
    }
    return fromUnits(std::move(s), n % 2 != 0);
}

Value asString(const Value &byteArray)
{
    const Value &v = byteArray.deref();
    return Value::ofStringData(Type::String, Ptr<StringData>(v.rawStringData()));
}

Value asArray(const Value &text)
{
    const Value &v = text.deref();
    return Value::ofStringData(Type::Bytes, Ptr<StringData>(v.rawStringData()));
}

void append(StringData &data, const View &part)
{
    if (part.isEmpty())
        return;
    if (View(data.str, data.oddBytes).size() + part.size() > kMaxBytes)
        raise(err::OutOfMemory);
    if (!data.oddBytes) {
        data.str.append(QStringView(part.units(), (part.size() + 1) / 2));
        data.oddBytes = part.size() % 2 != 0;
        return;
    }
    // The first byte completes the half unit; the rest pair up one byte later than before.
    char16_t &last = reinterpret_cast<char16_t *>(data.str.data())[data.str.size() - 1];
    last = static_cast<char16_t>((last & 0xFF) | (part[0] << 8));
    const qsizetype rest = part.size() - 1;
    const qsizetype base = data.str.size();
    data.str.resize(base + (rest + 1) / 2);
    auto *out = reinterpret_cast<char16_t *>(data.str.data()) + base;
    for (qsizetype i = 0; i < rest; i += 2) {
        const uint8_t lo = part[1 + i];
        const uint8_t hi = i + 1 < rest ? part[2 + i] : 0;
        out[i / 2] = static_cast<char16_t>(lo | (hi << 8));
    }
    data.oddBytes = rest % 2 != 0;
}

Value concat(const Value &a, const Value &b)
{
    const View va = viewOf(a), vb = viewOf(b);
    if (va.size() + vb.size() > kMaxBytes)
        raise(err::OutOfMemory);
    if (!isOdd(a) && !isOdd(b)) {
        QString s;
        s.reserve(a.deref().rawString().size() + b.deref().rawString().size());
        s += a.deref().rawString();
        s += b.deref().rawString();
        return Value(std::move(s));
    }
    Ptr<StringData> d(new StringData(a.deref().rawString(), isOdd(a)));
    d->str.reserve((va.size() + vb.size() + 1) / 2);
    append(*d, vb);
    return Value::ofStringData(Type::String, std::move(d));
}

} // namespace vbs::bytes
