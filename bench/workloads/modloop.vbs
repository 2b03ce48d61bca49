' Numeric loop at module level: every variable is one of the script's globals, as in most
' FileType scripts. An optional second argument sets the number of iterations.
Dim n, s, c, i, x
n = 16000000
If WScript.Arguments.Count > 1 Then n = CLng(WScript.Arguments(1))
s = 0
c = 0
x = 1
For i = 1 To n
    x = (x * 31 + i) Mod 65536
    If x < 32768 Then
        s = (s + x) Mod 1000003
    Else
        c = c + 1
    End If
Next
WScript.Echo "modloop " & s & " " & c
