#include "sourcetext.h"

#include "codepage.h"

#include <QLocale>
#include <QStringDecoder>

namespace vbs {

namespace {

bool startsWith(const QByteArray &bytes, std::initializer_list<unsigned char> mark)
{
    if (bytes.size() < qsizetype(mark.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char c : mark)
        if (static_cast<unsigned char>(bytes[i++]) != c)
            return false;
    return true;
}

QString decodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    const qsizetype units = bytes.size() / 2; // an odd last byte is lost
    QString text(units, Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(text.data());
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned hi = in[2 * i + (bigEndian ? 0 : 1)];
        const unsigned lo = in[2 * i + (bigEndian ? 1 : 0)];
        out[i] = static_cast<char16_t>(hi << 8 | lo);
    }
    return text;
}

QString cutAtNul(QString text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

} // namespace

QString decodeSource(const QByteArray &bytes)
{
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless
                                | QStringDecoder::Flag::ConvertInitialBom);
        QString text = utf8.decode(QByteArrayView(bytes).sliced(3));
        if (utf8.hasError())
            return QString();
        return cutAtNul(std::move(text));
    }
    if (startsWith(bytes, {0xFF, 0xFE}))
        return cutAtNul(decodeUtf16(QByteArrayView(bytes).sliced(2), false));
    if (startsWith(bytes, {0xFE, 0xFF}))
        return cutAtNul(decodeUtf16(QByteArrayView(bytes).sliced(2), true));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return cutAtNul(std::move(text));
    return cutAtNul(codepage::decode(legacyCharsetOf(bytes).constData(), bytes));
}

QByteArray legacyCharsetOf(QByteArrayView bytes)
{
    QByteArray page = legacyCodePage();
    if (!page.isEmpty())
        return page;
    bool clean = false;
    codepage::decode("windows-31j", bytes, &clean);
    return clean ? "windows-31j" : "windows-1252";
}

QByteArray textCharsetOf(QByteArrayView head, bool whole)
{
    // Stateful unless the head is the whole file, so that a character cut at its end is no error.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        whole ? QStringDecoder::Flag::Stateless : QStringDecoder::Flag::Default);
    const QString text = utf8.decode(head); // decoding happens only on taking the text
    return utf8.hasError() ? legacyCharsetOf(head) : QByteArray("UTF-8");
}

QByteArray legacyCodePage()
{
    for (const char *var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        QByteArray name = qgetenv(var);
        if (name.isEmpty())
            continue;
        for (char stop : {'.', '@'})
            if (const qsizetype at = name.indexOf(stop); at >= 0)
                name.truncate(at);
        if (name.isEmpty() || name == "C" || name == "POSIX")
            return {};
        const QLocale locale(QString::fromLatin1(name));
        if (locale.language() == QLocale::C)
            return {};
        return codepage::ansiOf(locale);
    }
    return {};
}

QStringList splitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start).toString());
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.sliced(start).toString());
    return lines;
}

} // namespace vbs
