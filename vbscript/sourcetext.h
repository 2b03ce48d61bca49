// Script text from file bytes, and its lines. Shared by the window's script file and vbsrun.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace vbs {

// Decodes script file bytes. A byte-order mark picks the encoding (EF BB BF UTF-8, FF FE
// UTF-16LE, FE FF UTF-16BE) and is dropped; UTF-8 after its mark is strict (invalid bytes give
// an empty text) and UTF-16 with an odd byte count loses the last byte. Without a mark, valid
// UTF-8 is UTF-8 (what editors here write); other bytes are read in the legacy code page of
// the user's language (legacyCodePage()), so scripts saved on Windows read as written. With
// no language (C, POSIX) they are Shift_JIS when they decode as that without error, else
// Windows-1252. It never fails. A NUL character ends the text.
QString decodeSource(const QByteArray &bytes);

// The code page of the user's language on the original platform, from LC_ALL / LC_CTYPE /
// LANG: "windows-31j" (Shift_JIS) for Japanese, "GBK" or "Big5" for Chinese, "windows-949"
// for Korean, "windows-1252" for Western languages, ...; empty for the C and POSIX locales.
QByteArray legacyCodePage();

// The code page bytes that are not UTF-8 are read in: legacyCodePage(), or with no language
// Shift_JIS when the bytes decode as that without error, else Windows-1252.
QByteArray legacyCharsetOf(QByteArrayView bytes);

// The character set of a text file without a byte-order mark, judged from its first bytes
// (whole: they are all of it): UTF-8 when they are valid UTF-8, else legacyCharsetOf(). Bytes
// that are not text thus reach the script one character each, as they would on Windows.
QByteArray textCharsetOf(QByteArrayView head, bool whole);

// Splits a text into lines at CR LF, lone CR and lone LF. A line break at the very end makes
// no extra empty line; an empty text has no lines.
QStringList splitLines(QStringView text);

} // namespace vbs
