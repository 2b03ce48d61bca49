#include "codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>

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

QString decode(const char *name, QByteArrayView bytes, bool *clean)
{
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

} // namespace vbs::codepage
