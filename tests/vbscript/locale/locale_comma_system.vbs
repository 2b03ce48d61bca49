' Run under a German system locale: the C library's comma decimal must not leak into the
' engine's number text, in either direction.
WScript.Echo "start", GetLocale(), CStr(1.5), CDbl("2,5") * 2
SetLocale 1033
WScript.Echo "en-US", CStr(1.5), CDbl(CStr(2.5)), CStr(1E+20), CStr(CSng(0.1)), CCur("1.25") * 2
WScript.Echo "coerce", "2.5" + 1, IsNumeric("1,5"), CDbl("1,500.25")
WScript.Echo "format", FormatNumber(1234.5, 2), 7 / 2
' LCIDs beyond the pattern table: ICU knows them, and their language's patterns apply.
Dim lcid
For Each lcid In Array(4103, 5127, 1031, 2067, 1041, 3082)
    SetLocale lcid
    WScript.Echo lcid, GetLocale(), CStr(1.5), FormatDateTime(#2024-03-05#, vbShortDate)
Next
SetLocale "de-lu"
WScript.Echo "de-lu", GetLocale()
SetLocale "fr_CH"
WScript.Echo "fr_CH", GetLocale()
On Error Resume Next
SetLocale 123456
WScript.Echo "unknown", Err.Number, GetLocale()
