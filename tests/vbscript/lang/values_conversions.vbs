' Conversions, type information and the text form of every subtype. Each case assigns first,
' so that an error skips only the assignment and P reports it.
On Error Resume Next

Sub P(label, v)
    If Err.Number <> 0 Then
        WScript.Echo label & " -> error " & Err.Number & ": " & Err.Description
        Err.Clear
    Else
        WScript.Echo label & " -> " & TypeName(v) & " " & v
    End If
End Sub

Class Box
    Public Default Property Get Value
        Value = 41 + 1
    End Property
End Class
Class Plain
End Class
Dim arr(1), b, plainObj, n, v
Set b = New Box
Set plainObj = New Plain

v = Empty: v = CStr(True): P "CStr True", v
v = Empty: v = CStr(Empty): P "CStr Empty", v
v = Empty: v = CStr(Null): P "CStr Null", v
v = Empty: v = CStr(1 / 3): P "CStr 1/3", v
v = Empty: v = CStr(1E15): P "CStr 1E15", v
v = Empty: v = CStr(123456789012345): P "CStr 123456789012345", v
v = Empty: v = CStr(0.00001): P "CStr 0.00001", v
v = Empty: v = CStr(1.5E-7): P "CStr 1.5E-7", v
v = Empty: v = CStr(CSng(1.1)): P "CStr CSng", v
v = Empty: v = CStr(CCur(2.5)): P "CStr CCur", v
v = Empty: v = CStr(DateSerial(2024, 1, 31) + TimeSerial(13, 5, 9)): P "CStr date", v
v = Empty: v = CStr(DateSerial(2024, 1, 31)): P "CStr midnight", v
v = Empty: v = CStr(TimeSerial(6, 30, 0)): P "CStr time", v
v = Empty: v = CStr(b): P "CStr object", v
v = Empty: v = CStr(plainObj): P "CStr no default", v
v = Empty: v = CStr(arr): P "CStr array", v
v = Empty: v = CInt(2.5): P "CInt 2.5", v
v = Empty: v = CInt(3.5): P "CInt 3.5", v
v = Empty: v = CInt(-2.5): P "CInt -2.5", v
v = Empty: v = CInt(" 12 "): P "CInt string", v
v = Empty: v = CInt(32767.5): P "CInt overflow", v
v = Empty: v = CInt("abc"): P "CInt text", v
v = Empty: v = CInt(""): P "CInt empty string", v
v = Empty: v = CInt(Null): P "CInt Null", v
v = Empty: v = CInt(True): P "CInt True", v
v = Empty: v = CLng("1e3"): P "CLng", v
v = Empty: v = CLng("&H10"): P "CLng hex", v
v = Empty: v = CLng(2147483648): P "CLng overflow", v
v = Empty: v = CByte(255.4): P "CByte", v
v = Empty: v = CByte(-1): P "CByte overflow", v
v = Empty: v = CDbl("1,000.5"): P "CDbl", v
v = Empty: v = CDbl(Empty): P "CDbl Empty", v
v = Empty: v = CSng(0.5): P "CSng", v
v = Empty: v = CCur("1.23456"): P "CCur", v
v = Empty: v = CBool("false"): P "CBool string", v
v = Empty: v = CBool(-0.5): P "CBool number", v
v = Empty: v = CBool("yes"): P "CBool text", v
v = Empty: v = CDate("January 31, 2024"): P "CDate", v
v = Empty: v = CDate(45322.5): P "CDate number", v
v = Empty: v = CDate("not a date"): P "CDate bad", v
v = Empty: v = VarType(Empty): P "VarType Empty", v
v = Empty: v = VarType(Null): P "VarType Null", v
v = Empty: v = VarType(1): P "VarType Integer", v
v = Empty: v = VarType(100000): P "VarType Long", v
v = Empty: v = VarType(1.5): P "VarType Double", v
v = Empty: v = VarType("s"): P "VarType String", v
v = Empty: v = VarType(True): P "VarType Boolean", v
v = Empty: v = VarType(Now): P "VarType Date", v
v = Empty: v = VarType(CCur(1)): P "VarType Currency", v
v = Empty: v = VarType(CByte(1)): P "VarType Byte", v
v = Empty: v = VarType(CSng(1)): P "VarType Single", v
v = Empty: v = VarType(arr): P "VarType array", v
v = Empty: v = VarType(Nothing): P "VarType Nothing", v
v = Empty: v = VarType(b): P "VarType default property", v
v = Empty: v = VarType(plainObj): P "VarType object", v
v = Empty: v = TypeName(arr): P "TypeName array", v
v = Empty: v = TypeName(Nothing): P "TypeName Nothing", v
v = Empty: v = TypeName(plainObj): P "TypeName class", v
v = Empty: v = TypeName(Null): P "TypeName Null", v
v = Empty: v = IsEmpty(n): P "IsEmpty", v
v = Empty: v = IsEmpty(0): P "IsEmpty 0", v
v = Empty: v = IsNull(Null): P "IsNull", v
v = Empty: v = IsNumeric(" 1.5e3 "): P "IsNumeric string", v
v = Empty: v = IsNumeric("&HFF"): P "IsNumeric hex", v
v = Empty: v = IsNumeric("1x"): P "IsNumeric text", v
v = Empty: v = IsNumeric(Empty): P "IsNumeric Empty", v
v = Empty: v = IsNumeric(Null): P "IsNumeric Null", v
v = Empty: v = IsNumeric(Now): P "IsNumeric date", v
v = Empty: v = IsDate("1/31/2024"): P "IsDate string", v
v = Empty: v = IsDate("2/30/2024"): P "IsDate bad", v
v = Empty: v = IsDate("10:30 PM"): P "IsDate time", v
v = Empty: v = IsObject(plainObj): P "IsObject", v
v = Empty: v = IsObject(Nothing): P "IsObject Nothing", v
v = Empty: v = IsObject(1): P "IsObject number", v
v = Empty: v = IsArray(arr): P "IsArray", v
v = Empty: v = IsArray("a"): P "IsArray string", v
v = Empty: v = CByte(True): P "CByte True", v
v = Empty: v = CByte(False): P "CByte False", v
v = Empty: v = CDate("1"): P "CDate ""1""", v
v = Empty: v = CDate("x"): P "CDate ""x""", v
v = Empty: v = Round(True): P "Round True", v
v = Empty: v = Round(False, 2): P "Round False, 2", v
v = Empty: v = +b: P "+ default value", v
v = Empty: v = +plainObj: P "+ object without default", v
v = Empty: v = vbMsgBoxHelpButton: P "vbMsgBoxHelpButton", v
v = Empty: v = vbSystemModal: P "vbSystemModal", v
' Only text is code.
v = Empty: v = Eval(5): P "Eval 5", v
v = Empty: v = Eval(Empty): P "Eval Empty", v
v = Empty: Execute 1: P "Execute 1", v
v = Empty: ExecuteGlobal Null: P "ExecuteGlobal Null", v
v = Empty: v = Eval(b): P "Eval of an object whose default is 42", v
