' Errors raised and handled in one procedure under On Error Resume Next: Err.Raise, and a
' division by zero (error 11) on every third iteration. An optional second argument sets the
' number of iterations.
Sub Main(n)
    Dim s, i, q
    s = 0
    On Error Resume Next
    For i = 1 To n
        Err.Raise 1000 + i Mod 7
        s = s + Err.Number
        Err.Clear
        q = 1000 \ (i Mod 3)
        s = (s + Err.Number) Mod 1000003
        Err.Clear
    Next
    WScript.Echo "errlocal " & s
End Sub

If WScript.Arguments.Count > 1 Then Main CLng(WScript.Arguments(1)) Else Main 1250000
