' Control flow: If forms, Select Case, loops and Exit.
Dim i, j, s, n
For i = 1 To 4
    If i = 1 Then
        s = "one"
    ElseIf i = 2 Then
        s = "two"
    ElseIf i = 3 Then s = "three"
    Else
        s = "many"
    End If
    WScript.Echo i, s
Next
If i > 4 Then WScript.Echo "single then" Else WScript.Echo "single else"
If i < 4 Then WScript.Echo "no" Else WScript.Echo "else branch" : WScript.Echo "else chain"
If False Then WScript.Echo "a" : WScript.Echo "b"
If True Then If False Then WScript.Echo "inner" Else WScript.Echo "inner else"
For Each n In Array(1, 5, 7, 12, 40)
    Select Case n
    Case 1, 2, 3
        s = "small"
    Case 5, 7
        s = "range"
    Case "x"
        s = "string"
    Case 40
        s = "is"
    Case Else
        s = "other"
    End Select
    WScript.Echo n, s
Next
n = "x"
Select Case n
Case "y", "x"
    WScript.Echo n, "string"
End Select
s = ""
For i = 10 To 1 Step -3 : s = s & i & " " : Next
WScript.Echo s & "| after " & i
s = ""
For i = 0 To 1 Step 0.25 : s = s & i & " " : Next
WScript.Echo s
For i = 5 To 1
    WScript.Echo "never"
Next
WScript.Echo "empty loop leaves", i
s = ""
For i = 1 To 3
    For j = 1 To 3
        If j = 2 Then Exit For
        s = s & i & j & " "
    Next
Next
WScript.Echo s
i = 0
Do While i < 3
    i = i + 1
Loop
WScript.Echo "do while", i
Do Until i = 0
    i = i - 1
Loop
WScript.Echo "do until", i
Do
    i = i + 1
    If i = 7 Then Exit Do
Loop
WScript.Echo "exit do", i
Do
    i = i + 10
Loop While i < 5
WScript.Echo "post test", i
Do
    i = i - 1
Loop Until True
WScript.Echo "loop until", i
While i > 10
    i = i - 5
Wend
WScript.Echo "wend", i
n = 0
For i = 1 To 3
    n = n + i
    i = i + 1
Next
WScript.Echo "counter changed", n, i
Sub EarlyOut(k)
    Do
        If k > 2 Then Exit Sub
        k = k + 1
    Loop
End Sub
n = 0
EarlyOut n
WScript.Echo "exit sub", n
Function Find(v)
    Dim e
    Find = -1
    For Each e In Array(3, 4, 5)
        If e = v Then Find = e * 10 : Exit Function
    Next
End Function
WScript.Echo "exit function", Find(4), Find(9)
Select Case "B"
Case "b"
    WScript.Echo "case-sensitive: wrong"
Case "B"
    WScript.Echo "case-sensitive: right"
End Select
If Null Then WScript.Echo "null true" Else WScript.Echo "null is false"
Stop
WScript.Echo "stop is ignored"
Randomize
Randomize 10
n = Rnd
WScript.Echo "randomize", n >= 0 And n < 1
