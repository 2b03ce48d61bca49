' An undeclared name in a procedure is the module's variable once the module has one (made by
' Dim or by a run assigning it); until then it is the procedure's own, whatever the module
' mentions further down.
Sub Early : early1 = "early" : End Sub
Early
WScript.Echo "before the module assigns it:", IsEmpty(early1)
early1 = "module"
Early
WScript.Echo "after:", early1

Sub Reader : WScript.Echo "reader sees [" & read1 & "]" : End Sub
Reader
read1 = "set"
Reader

' Each call of a recursive function has its own implicit local while no module variable exists.
Function Fact(n)
    If n <= 1 Then part = 1 Else part = n * Fact(n - 1)
    Fact = part
End Function
WScript.Echo "recursion", Fact(5), IsEmpty(part)
part = 0
WScript.Echo "shared", Fact(4), part

' A loop counter, a ByRef argument and ReDim create the module variable as an assignment does.
Sub Count : For counter = 1 To 2 : Next : End Sub
Count
WScript.Echo "loop in a procedure:", IsEmpty(counter)
For counter = 1 To 3 : Next
Count
WScript.Echo "loop at module level, then in the procedure:", counter
Sub AddOne(v) : v = v + 1 : End Sub
Sub Times10 : byref1 = byref1 * 10 : End Sub
AddOne byref1
Times10
WScript.Echo "ByRef made it:", byref1
ReDim grid(1)
Sub Fill : grid(1) = "filled" : End Sub
Fill
WScript.Echo "ReDim made it:", grid(1)

Class Holder
    Sub Touch : classUse = "method" : End Sub
End Class
Dim h : Set h = New Holder
h.Touch
WScript.Echo "method before:", IsEmpty(classUse)
classUse = "module"
h.Touch
WScript.Echo "method after:", classUse

' Dim and Const in text that Execute runs in a procedure belong to that call.
Function ExecDim()
    Execute "Dim dimmed : dimmed = 9"
    ExecDim = dimmed
End Function
Sub ExecConst()
    Execute "Const limit = 3 : WScript.Echo ""inside"", limit"
    WScript.Echo "const in the call", limit, Eval("limit")
End Sub
WScript.Echo "dim in the call", ExecDim(), IsEmpty(dimmed)
ExecConst
WScript.Echo "no module constant:", IsEmpty(limit)
