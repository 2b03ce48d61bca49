' Byte strings of any length and Byte() arrays: every byte kept, odd counts included.
On Error Resume Next

Sub P(label, v)
    If Err.Number <> 0 Then
        WScript.Echo label & " -> error " & Err.Number & ": " & Err.Description
        Err.Clear
    Else
        WScript.Echo label & " -> " & v
    End If
End Sub

Function Hexes(b)
    Dim i, r
    For i = 1 To LenB(b)
        r = r & Right("0" & Hex(AscB(MidB(b, i, 1))), 2) & " "
    Next
    Hexes = "[" & Trim(r) & "]"
End Function

' A Byte() of the given byte string, through a binary stream.
Function ToArray(bytes)
    Dim st
    Set st = CreateObject("ADODB.Stream")
    st.Type = 1
    st.Open
    st.Write bytes
    st.Position = 0
    ToArray = st.Read
End Function

Dim s, t, b, e, i, sum, x

' Odd lengths are held exactly.
s = ChrB(65)
P "ChrB(65): LenB Len VarType", LenB(s) & " " & Len(s) & " " & VarType(s)
s = ChrB(1) & ChrB(2) & ChrB(3)
P "three ChrB", LenB(s) & " " & Hexes(s)
P "MidB of odd", Hexes(MidB(s, 2)) & " " & Hexes(MidB(s, 3, 5)) & " " & Hexes(MidB(s, 4))
P "LeftB RightB of odd", Hexes(LeftB(s, 1)) & " " & Hexes(RightB(s, 2)) & " " & Hexes(RightB(s, 9))
P "AscB of each", AscB(s) & " " & AscB(MidB(s, 2, 1)) & " " & AscB(RightB(s, 1))
P "ChrB pairs into a character", ChrB(&H41) & ChrB(0) & ChrB(&H42) & ChrB(0)
P "odd then text shifts it", Hexes(ChrB(&HFF) & "AB")
P "text then odd", Hexes("A" & ChrB(7))
P "CStr keeps the bytes", LenB(CStr(ChrB(9))) & " " & (CStr(s) = s)
P "InStrB in odd", InStrB(s, ChrB(3)) & " " & InStrB(2, s, ChrB(2) & ChrB(3)) & " " & InStrB(s, ChrB(4))
P "compare one byte", (MidB(ChrB(137), 1, 1) = ChrB(137)) & " " & (LeftB(ChrB(0), 1) = ChrB(137))

' Appending in place: every byte, in order.
t = ""
For i = 0 To 255
    t = t & ChrB(i)
Next
sum = 0
For i = 1 To LenB(t)
    If AscB(MidB(t, i, 1)) <> i - 1 Then sum = sum + 1
Next
P "256 appended bytes", LenB(t) & " wrong: " & sum
t = ChrB(1)
t = t & ChrB(2) & "x" & ChrB(3)
P "append mixed", Hexes(t)

' Byte() arrays.
b = ToArray(ChrB(&H89) & "PNG" & ChrB(13))
P "type", VarType(b) & " " & TypeName(b) & " " & IsArray(b)
P "bounds", LBound(b) & " " & UBound(b) & " " & UBound(b, 1)
x = Empty: x = UBound(b, 2): P "UBound(b, 2)", x
P "LenB Len", LenB(b) & " " & Len(b)
P "bytes", Hexes(b)
P "MidB of array", Hexes(MidB(b, 2, 6)) & " " & VarType(MidB(b, 2, 2))
P "AscB of array", AscB(b)
P "InStrB in array", InStrB(b, "N")
P "CStr of array", VarType(CStr(b)) & " " & Hexes(CStr(b))
P "array & text", Hexes(b & ChrB(0))
x = Empty: x = b(0): P "element read", x
b(0) = 1: P "element write", Hexes(b)
x = "": For Each e In b: x = x & e & ":" & TypeName(e) & " ": Next: P "For Each", x
x = Empty: x = b + 1: P "b + 1", x
x = Empty: x = (b = "x"): P "b = ""x""", x
x = Empty: x = Join(b): P "Join(b)", x
e = ToArray("")
P "empty stream read", IsNull(e)
e = ToArray(ChrB(5))
P "one byte", TypeName(e) & " " & UBound(e) & " " & LenB(e) & " " & Hexes(e)
