' On Error Resume Next and errors in a loop's header.
Dim n, o, log
Set o = Nothing
On Error Resume Next

' A pre-tested condition that fails resumes with the body; the loop goes on as written.
n = 0
Do While o.Ready
    n = n + 1
    If n = 3 Then Exit Do
Loop
WScript.Echo "Do While:", n, Err.Number: Err.Clear
n = 0
Do Until o.Ready
    n = n + 1
    If n = 2 Then Exit Do
Loop
WScript.Echo "Do Until:", n, Err.Number: Err.Clear
n = 0
While 1 / n > 0 Or n = 0
    n = n + 1
    If n = 2 Then n = -1
Wend
WScript.Echo "While:", n, Err.Number: Err.Clear
' Condition after the body: an error there leaves the loop.
n = 0
Do
    n = n + 1
Loop While 1 / 0
WScript.Echo "Loop While:", n, Err.Number: Err.Clear
' For and For Each headers that fail resume with the body, which then runs once.
log = ""
For n = 1 To o.Count
    log = log & "body "
Next
WScript.Echo "For:", "[" & log & "]", Err.Number: Err.Clear
log = ""
For Each n In 42
    log = log & "body "
Next
WScript.Echo "For Each:", "[" & log & "]", Err.Number: Err.Clear
' ElseIf conditions resume into their own branch.
If False Then
    WScript.Echo "no"
ElseIf o.Ready Then
    WScript.Echo "ElseIf branch", Err.Number
End If
