#include "codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>
#include <optional>

namespace vbs::codepage {

const char *ansiOf(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::Japanese: return "windows-31j";
    case QLocale::Korean: return "windows-949";
    case QLocale::Chinese:
        return locale.script() == QLocale::TraditionalChineseScript ? "Big5" : "GBK";
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Bulgarian:
    case QLocale::Belarusian:
    case QLocale::Serbian:
    case QLocale::Macedonian: return "windows-1251";
    case QLocale::Polish:
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Hungarian:
    case QLocale::Romanian: return "windows-1250";
    case QLocale::Greek: return "windows-1253";
    case QLocale::Turkish: return "windows-1254";
    case QLocale::Hebrew: return "windows-1255";
    case QLocale::Arabic: return "windows-1256";
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian: return "windows-1257";
    case QLocale::Vietnamese: return "windows-1258";
    case QLocale::Thai: return "windows-874";
    default: return "windows-1252";
    }
}

bool isDoubleByte(const char *name)
{
    for (const char *n : {"windows-31j", "windows-949", "Big5", "GBK"})
        if (std::strcmp(name, n) == 0)
            return true;
    return false;
}

bool isKnown(const char *name)
{
    return QStringDecoder(name).isValid() && QStringEncoder(name).isValid();
}

namespace {

// ICU's Windows-31J table follows the IBM one in two ways the Windows code page does not: it
// swaps the control codes 1A, 1C and 7F, and it leaves the single bytes 80, A0 and FD-FF
// undefined where Windows gives them characters of their own. Both would lose bytes that
// pass through text, so single bytes are mapped here and only the rest is left to ICU.
QByteArray encodeOther(const char *name, QStringView text);

bool is31j(const char *name)
{
    return std::strcmp(name, "windows-31j") == 0;
}

// The single bytes ICU gets wrong, as characters; 0 for the rest.
char16_t single31j(uchar b)
{
    switch (b) {
    case 0x1A:
    case 0x1C:
    case 0x7F: return b;
    case 0x80: return 0x0080;
    case 0xA0: return 0xF8F0;
    case 0xFD: return 0xF8F1;
    case 0xFE: return 0xF8F2;
    case 0xFF: return 0xF8F3;
    default: return 0;
    }
}

int byteOf31j(char16_t c)
{
    switch (c) {
    case 0x1A:
    case 0x1C:
    case 0x7F: return c;
    case 0x0080: return 0x80;
    case 0xF8F0: return 0xA0;
    case 0xF8F1: return 0xFD;
    case 0xF8F2: return 0xFE;
    case 0xF8F3: return 0xFF;
    default: return -1;
    }
}

bool isLead31j(uchar b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isTrail31j(uchar b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Decodes up to the end, or, with keepLead, up to a last lead byte whose trail has not come;
// consumed tells how far it got.
QString decode31j(QByteArrayView bytes, bool keepLead, qsizetype *consumed, bool *clean)
{
    QString out;
    out.reserve(bytes.size());
    bool ok = true;
    std::optional<QStringDecoder> icu; // opened once: opening costs more than a short run
    qsizetype run = 0; // start of the bytes left to ICU
    const auto flush = [&](qsizetype end) {
        if (end <= run)
            return;
        if (!icu)
            icu.emplace("windows-31j", QStringConverter::Flag::Stateless);
        out += QString(icu->decode(bytes.sliced(run, end - run)));
        ok = ok && !icu->hasError();
    };
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const auto b = static_cast<uchar>(bytes[i]);
        if (isLead31j(b)) {
            if (i + 1 == n && keepLead)
                break;
            if (i + 1 < n && isTrail31j(static_cast<uchar>(bytes[i + 1]))) {
                i += 2;
                continue;
            }
            // A lead byte without its trail is one unknown character, the next byte its own.
            flush(i);
            out += QChar(0xFFFD);
            ok = false;
            run = ++i;
            continue;
        }
        if (const char16_t c = single31j(b)) {
            flush(i);
            out += QChar(c);
            ok = ok && b < 0x80; // the others are no text, though Windows keeps them
            run = ++i;
            continue;
        }
        ++i;
    }
    flush(i);
    if (consumed)
        *consumed = i;
    if (clean)
        *clean = ok;
    return out;
}

} // namespace

Decoder::Decoder(const char *name)
{
    if (!is31j(name))
        other_.emplace(name);
}

bool Decoder::isValid() const
{
    return !other_ || other_->isValid();
}

QString Decoder::operator()(QByteArrayView bytes)
{
    if (other_)
        return other_->decode(bytes);
    pending_.append(bytes.data(), bytes.size());
    qsizetype used = 0;
    QString text = decode31j(pending_, true, &used, nullptr);
    pending_.remove(0, used);
    return text;
}

QString decode(const char *name, QByteArrayView bytes, bool *clean)
{
    if (is31j(name))
        return decode31j(bytes, false, nullptr, clean);
    QStringDecoder decoder(name, QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) {
        if (clean)
            *clean = false;
        return QString::fromLatin1(bytes);
    }
    QString text = decoder.decode(bytes);
    if (clean)
        *clean = !decoder.hasError();
    return text;
}

QByteArray encode(const char *name, QStringView text)
{
    if (is31j(name)) {
        QByteArray out;
        out.reserve(text.size() * 2);
        qsizetype run = 0;
        const auto flush = [&](qsizetype end) {
            if (end > run)
                out += encodeOther(name, text.sliced(run, end - run));
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (const int b = byteOf31j(text[i].unicode()); b >= 0) {
                flush(i);
                out += static_cast<char>(b);
                run = i + 1;
            }
        }
        flush(text.size());
        return out;
    }
    return encodeOther(name, text);
}

namespace {

QByteArray encodeOther(const char *name, QStringView text)
{
    QStringEncoder whole(name, QStringConverter::Flag::Stateless);
    if (!whole.isValid())
        return text.toLatin1();
    QByteArray out = whole.encode(text);
    if (!whole.hasError())
        return out;
    // One character at a time, so that only the ones without a byte sequence turn into "?".
    out.clear();
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n
            = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                               : 1;
        QStringEncoder one(name, QStringConverter::Flag::Stateless);
        const QByteArray b = one.encode(text.sliced(i, n));
        out += one.hasError() || b.isEmpty() ? QByteArray("?") : b;
        i += n;
    }
    return out;
}

} // namespace

} // namespace vbs::codepage
