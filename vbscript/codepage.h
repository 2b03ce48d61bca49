// Legacy code pages: the one each language used on the original platform, and decoding and
// encoding with any code page by name, the way that platform does it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <optional>

namespace vbs::codepage {

// The ANSI code page of a language: "windows-31j" (Shift_JIS, Windows variant) for Japanese,
// "GBK", "Big5", "windows-949", "windows-1251" ..., "windows-1252" for the rest.
const char *ansiOf(const QLocale &locale);
// Whether a code page of ansiOf() takes two bytes for some characters.
bool isDoubleByte(const char *name);

// Whether the name is a code page we can decode and encode.
bool isKnown(const char *name);
// Decodes; undecodable bytes become U+FFFD, and clean (when given) tells whether there were
// none (Windows-31J's own single bytes 80, A0 and FD-FF count as not clean: text has none).
// windows-1252 maps the five bytes it leaves undefined to U+0081 ... U+009D, as the original does,
// so any bytes survive a round trip through it; windows-31j has the original's single bytes too
// (80, A0, FD-FF, and the control codes as they are).
QString decode(const char *name, QByteArrayView bytes, bool *clean = nullptr);
// Encodes; a character the code page cannot represent becomes "?".
QByteArray encode(const char *name, QStringView text);

// Decodes a text that arrives in pieces, as decode() would the whole.
class Decoder
{
public:
    explicit Decoder(const char *name);
    bool isValid() const;
    QString operator()(QByteArrayView bytes);

private:
    std::optional<QStringDecoder> other_; // every code page but Windows-31J
    QByteArray pending_; // a lead byte waiting for its trail
};

} // namespace vbs::codepage
