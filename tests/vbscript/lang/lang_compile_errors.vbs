' Compile errors: each text below fails to compile, so none of it runs.
Dim cases, c, nl
nl = vbCrLf
cases = Array( _
    "x = ", _
    "If x Then" & nl & "y = 1", _
    "x = 1 y = 2", _
    "s = ""open", _
    "Dim a" & nl & "Dim a", _
    "Select Case 1" & nl & "Case Is > 0" & nl & "End Select", _
    "Dim 1x", _
    "For i = 1 5" & nl & "Next", _
    "Function F(" & nl & "End Function", _
    "x = (1 + 2", _
    "Exit Do", _
    "Class C" & nl & "Sub Class_Initialize(a) : End Sub" & nl & "End Class", _
    "Loop", _
    "Next", _
    "x = 1 ? 2", _
    "x = &HFFFFFFFFF", _
    "Do" & nl & "x = 1", _
    "Select Case x" & nl & "Case 1" & nl & "End If", _
    "Foo(1, 2)", _
    "Const c = x", _
    "Dim a(n)", _
    "Property Get P : End Property", _
    "While True", _
    "x = 1" & nl & "End Sub", _
    "x = 1" & nl & "Option Explicit", _
    "Sub S : End Sub" & nl & "Option Explicit", _
    "For i = 1 To 2" & nl & "Next i", _
    "For Each i In Array(1)" & nl & "Next i", _
    "Select Case 1" & nl & "Case 1 To 9" & nl & "End Select")
On Error Resume Next
For Each c In cases
    Err.Clear
    ExecuteGlobal c
    WScript.Echo Err.Number & " " & Err.Description & " | " & Replace(c, nl, " / ")
Next
