// Number text: the CStr forms of numbers and the language's string-to-number coercion,
// both in the current locale.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

namespace vbs::numbers {

// CStr of a Double: up to 15 significant digits, exponent form (1E+16, 1E-05) where the
// original uses it, the locale's decimal separator.
QString formatDouble(double v);
// CStr of a Single: up to 7 significant digits.
QString formatSingle(float v);
// CStr of a Currency (scaled by 10 000): up to 4 decimals, no trailing zeros.
QString formatCurrency(int64_t scaled);
// The coercion of text to a number (CDbl, arithmetic on strings, IsNumeric): surrounding
// spaces, sign, decimals with the locale's separator, exponents, &H/&O literals, thousands
// separators where the locale has them. False when the text is not numeric.
bool parse(QStringView text, double &out);
// The same, telling numeric text beyond a Double's range (1e400) from text that is no number.
enum class Reading { Number, NotNumeric, Overflow };
Reading read(QStringView text, double &out);
// The coercion as arithmetic and the conversions need it: Type mismatch (13) for text that is
// no number, Overflow (6) beyond a Double's range.
double toNumber(QStringView text);

} // namespace vbs::numbers
