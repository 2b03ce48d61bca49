' Text forms and implicit conversions as scripts meet them in concatenation and arithmetic.
Dim cases, c
cases = Array( _
    "0.1 * 3", "1 / 3", "2 ^ 0.5", "1E15", "123456789012345", "1E-4", "0.00001", "2 ^ 53", _
    "CSng(1) / 3", "CSng(123456789)", "CCur(1.23456)", "CCur(1) / 3", "1E300 * 10", _
    "#1/2/2003#", "#1/2/2003 16:05:06#", "#16:05:06#", "CDate(0)", "CDate(2.25)", "#2/28/2020# + 1", _
    "True", "CBool(""false"")", "True + True", "&HFFFF", "&HFFFF&", "&H7FFF + 1", "32767 * 2", _
    "2147483647 + 1", "CByte(200) + CByte(100)", """5"" + 3", """5"" & 3", """3"" * ""4""", "5 + Empty", _
    "-7 \ 2", "-7 Mod 2", "5.5 \ 1", "2.5 Mod 1", "CInt(2.5)", "CInt(3.5)", "CLng(-2.5)", "Round(2.5)", _
    "CInt(""&HFFFF"")", "CLng(""1e3"")", "CDbl(""1,000"")", "CDbl("" 1.5 "")", "Hex(-1)", "Oct(8)", _
    "CDbl(""(5)"")", "CDbl(""5-"")", "CDbl(""5+"")", "IsNumeric(""(5)"")", "IsNumeric(""(-5)"")", _
    "IsNumeric(""-5-"")", """(2)"" + 1")
For Each c In cases
    Dim v: v = Eval(c)
    WScript.Echo c & " -> " & TypeName(v) & " " & v
Next
' Numeric text beyond a Double's range, or hex and octal beyond 32 bits, overflows; below the
' range it is 0; text that is no number is a type mismatch. IsNumeric says False for all that fail.
On Error Resume Next
For Each c In Array("CDbl(""1e400"")", "CDbl(""-1e400"")", "CCur(""1e400"")", "CLng(""1e400"")", _
        """1e400"" + 0", "CDate(""1e400"")", "CDbl(""1e-400"")", "CDbl(""1e4x"")", "IsNumeric(""1e400"")", _
        "CDbl(""&H100000000"")", "CLng(""&O40000000000"")", "CDbl(""&H100000000Z"")")
    Err.Clear
    v = Empty
    v = Eval(c)
    If Err.Number <> 0 Then
        WScript.Echo c & " -> error " & Err.Number
    Else
        WScript.Echo c & " -> " & TypeName(v) & " " & v
    End If
Next
