// The language's named constants. Small ones are Integer, as the language's literals of
// that size are; colours, vbObjectError and the MsgBox flags from the help button up are Long.
#include "vbscript/library/builtins.h"
#include "vbscript/objects/debugobject.h"

using namespace Qt::StringLiterals;

namespace vbs {

std::vector<std::pair<QString, Value>> builtinConstants()
{
    auto i = [](int v) { return Value::integer(static_cast<int16_t>(v)); };
    auto l = [](int32_t v) { return Value::longValue(v); };
    return {
        // Strings
        {u"vbCr"_s, Value(u"\r"_s)},
        {u"vbLf"_s, Value(u"\n"_s)},
        {u"vbCrLf"_s, Value(u"\r\n"_s)},
        {u"vbNewLine"_s, Value(u"\r\n"_s)},
        {u"vbTab"_s, Value(u"\t"_s)},
        {u"vbFormFeed"_s, Value(u"\f"_s)},
        {u"vbVerticalTab"_s, Value(u"\v"_s)},
        {u"vbNullChar"_s, Value(QString(QChar(u'\0')))},
        {u"vbNullString"_s, Value(QString())},
        {u"vbObjectError"_s, l(static_cast<int32_t>(0x80040000u))},
        // The Debug object is a name of the language as these are.
        {u"Debug"_s, debugObject()},
        // Tristate
        {u"vbTrue"_s, i(-1)},
        {u"vbFalse"_s, i(0)},
        {u"vbUseDefault"_s, i(-2)},
        // VarType
        {u"vbEmpty"_s, i(0)},
        {u"vbNull"_s, i(1)},
        {u"vbInteger"_s, i(2)},
        {u"vbLong"_s, i(3)},
        {u"vbSingle"_s, i(4)},
        {u"vbDouble"_s, i(5)},
        {u"vbCurrency"_s, i(6)},
        {u"vbDate"_s, i(7)},
        {u"vbString"_s, i(8)},
        {u"vbObject"_s, i(9)},
        {u"vbError"_s, i(10)},
        {u"vbBoolean"_s, i(11)},
        {u"vbVariant"_s, i(12)},
        {u"vbDataObject"_s, i(13)},
        {u"vbDecimal"_s, i(14)},
        {u"vbByte"_s, i(17)},
        {u"vbArray"_s, i(8192)},
        // Comparison
        {u"vbBinaryCompare"_s, i(0)},
        {u"vbTextCompare"_s, i(1)},
        {u"vbDatabaseCompare"_s, i(2)},
        // Days, weeks, date formats
        {u"vbUseSystem"_s, i(0)},
        {u"vbUseSystemDayOfWeek"_s, i(0)},
        {u"vbSunday"_s, i(1)},
        {u"vbMonday"_s, i(2)},
        {u"vbTuesday"_s, i(3)},
        {u"vbWednesday"_s, i(4)},
        {u"vbThursday"_s, i(5)},
        {u"vbFriday"_s, i(6)},
        {u"vbSaturday"_s, i(7)},
        {u"vbFirstJan1"_s, i(1)},
        {u"vbFirstFourDays"_s, i(2)},
        {u"vbFirstFullWeek"_s, i(3)},
        {u"vbGeneralDate"_s, i(0)},
        {u"vbLongDate"_s, i(1)},
        {u"vbShortDate"_s, i(2)},
        {u"vbLongTime"_s, i(3)},
        {u"vbShortTime"_s, i(4)},
        // MsgBox buttons, icons, defaults, modality
        {u"vbOKOnly"_s, i(0)},
        {u"vbOKCancel"_s, i(1)},
        {u"vbAbortRetryIgnore"_s, i(2)},
        {u"vbYesNoCancel"_s, i(3)},
        {u"vbYesNo"_s, i(4)},
        {u"vbRetryCancel"_s, i(5)},
        {u"vbCritical"_s, i(16)},
        {u"vbQuestion"_s, i(32)},
        {u"vbExclamation"_s, i(48)},
        {u"vbInformation"_s, i(64)},
        {u"vbDefaultButton1"_s, i(0)},
        {u"vbDefaultButton2"_s, i(256)},
        {u"vbDefaultButton3"_s, i(512)},
        {u"vbDefaultButton4"_s, i(768)},
        {u"vbApplicationModal"_s, i(0)},
        {u"vbSystemModal"_s, i(4096)},
        {u"vbMsgBoxHelpButton"_s, l(16384)},
        {u"vbMsgBoxSetForeground"_s, l(65536)},
        {u"vbMsgBoxRight"_s, l(524288)},
        {u"vbMsgBoxRtlReading"_s, l(1048576)},
        // MsgBox results
        {u"vbOK"_s, i(1)},
        {u"vbCancel"_s, i(2)},
        {u"vbAbort"_s, i(3)},
        {u"vbRetry"_s, i(4)},
        {u"vbIgnore"_s, i(5)},
        {u"vbYes"_s, i(6)},
        {u"vbNo"_s, i(7)},
        // Colours
        {u"vbBlack"_s, l(0x000000)},
        {u"vbRed"_s, l(0x0000FF)},
        {u"vbGreen"_s, l(0x00FF00)},
        {u"vbYellow"_s, l(0x00FFFF)},
        {u"vbBlue"_s, l(0xFF0000)},
        {u"vbMagenta"_s, l(0xFF00FF)},
        {u"vbCyan"_s, l(0xFFFF00)},
        {u"vbWhite"_s, l(0xFFFFFF)},
    };
}

} // namespace vbs
