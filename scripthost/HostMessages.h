// The texts of failures raised by the script host and by the queries around it.
#pragma once

#include <QString>

#include <cstdint>

namespace vbs {
class ScriptError;
}

// Drops trailing characters of codes 0 to 32 and periods; any other character (an ideographic
// full stop, say) stays.
QString trimMessage(QString text);

// "OLE エラー 800A000D": the text for a status that has no description of its own.
QString oleErrorText(uint32_t status);

// The description of a failed script operation as the user sees it: the trimmed description,
// else the standard text of the error number, else the OLE error text.
QString scriptErrorText(const vbs::ScriptError &error);

// The message for a failed script operation: the trimmed description (else the standard text
// of the error number, else the OLE error text), then where the error is, so that the user can
// find it in the script: " (行 3, 列 5)" for compile errors, " (行 3)" for runtime errors.
// The position ends in ")", which keeps the failure display from appending a period.
QString scriptErrorMessage(const vbs::ScriptError &error);
