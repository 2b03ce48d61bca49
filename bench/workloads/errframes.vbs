' Errors raised two calls down and handled by the caller's On Error Resume Next: Err.Raise on
' every fourth call, a division by zero (error 11) on every third. An optional second argument
' sets the number of iterations.
Function Inner(n)
    If n Mod 4 = 0 Then Err.Raise 1000 + n Mod 7
    Inner = 1000 \ (n Mod 3)
End Function

Function Middle(n)
    Middle = Inner(n) + 1
End Function

Sub Main(n)
    Dim s, i, v
    s = 0
    On Error Resume Next
    For i = 1 To n
        v = 0
        v = Middle(i)
        s = (s + v + Err.Number) Mod 1000003
        Err.Clear
    Next
    WScript.Echo "errframes " & s
End Sub

If WScript.Arguments.Count > 1 Then Main CLng(WScript.Arguments(1)) Else Main 1500000
