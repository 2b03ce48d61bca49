' Null given to the library. The functions that pass it through give Null; those that cannot
' take it raise "Invalid use of Null" (94); the format functions raise a type mismatch (13).
On Error Resume Next
Dim calls, c, v
calls = Array( _
    "Len(Null)", "Left(Null, 1)", "Right(Null, 1)", "LCase(Null)", "UCase(Null)", "Trim(Null)", _
    "InStr(Null, ""a"")", "InStr(""a"", Null)", "StrComp(Null, ""a"")", "Hex(Null)", "Abs(Null)", _
    "Int(Null)", "Year(Null)", _
    "Mid(Null, 1)", "Mid(Null, 1, 1)", "MidB(Null, 1)", "Mid(""abc"", Null)", _
    "InStrRev(Null, ""a"")", "InStrRev(""a"", Null)", _
    "Replace(Null, ""a"", ""b"")", "Replace(""a"", Null, ""b"")", "Replace(""a"", ""a"", Null)", _
    "Join(Null)", "Join(Array(1, 2), Null)", "Split(Null)", _
    "Escape(Null)", "Unescape(Null)", "StrReverse(Null)", "Space(Null)", "Chr(Null)", _
    "DateValue(Null)", "TimeValue(Null)", "CStr(Null)", "Sgn(Null)", _
    "FormatNumber(Null)", "FormatCurrency(Null)", "FormatPercent(Null)", "FormatDateTime(Null)")
For Each c In calls
    Err.Clear
    v = Empty
    v = Eval(c)
    If Err.Number <> 0 Then
        WScript.Echo c, "-> error", Err.Number
    ElseIf IsNull(v) Then
        WScript.Echo c, "-> Null"
    Else
        WScript.Echo c, "->", TypeName(v), v
    End If
Next
