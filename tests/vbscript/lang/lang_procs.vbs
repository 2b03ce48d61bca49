' Procedures: ByRef and ByVal, what is passed by reference, results, recursion.
Sub AddOne(x) : x = x + 1 : End Sub
Sub AddOneVal(ByVal x) : x = x + 1 : End Sub
Sub Swap(ByRef a, ByRef b) : Dim t : t = a : a = b : b = t : End Sub
Dim v, w, arr(2)
v = 1
AddOne v : WScript.Echo "byref", v
AddOneVal v : WScript.Echo "byval", v
AddOne (v) : WScript.Echo "parenthesised", v
Call AddOne(v) : WScript.Echo "call", v
AddOne v + 0 : WScript.Echo "expression", v
arr(1) = 10
AddOne arr(1) : WScript.Echo "array element", arr(1)
v = "a" : w = "b"
Swap v, w : WScript.Echo "swap", v, w
Const K = 5
Function Twice(n) : Twice = n * 2 : End Function
WScript.Echo "function", Twice(K), Twice(Twice(3))
Function Fib(n)
    If n < 2 Then
        Fib = n
    Else
        Fib = Fib(n - 1) + Fib(n - 2)
    End If
End Function
WScript.Echo "recursion", Fib(15)
Function NoResult() : End Function
WScript.Echo "no result", IsEmpty(NoResult()), TypeName(NoResult)
Function Acc(n)
    Acc = 1
    Acc = Acc + n
End Function
WScript.Echo "result as variable", Acc(4)
Class Box : Public Value : End Class
Function MakeBox(x)
    Set MakeBox = New Box
    MakeBox.Value = x
End Function
Dim b : Set b = MakeBox(7)
WScript.Echo "object result", TypeName(b), b.Value
Sub SetField(o) : o.Value = "changed" : End Sub
SetField b : WScript.Echo "object argument", b.Value
b.Value = 5
AddOne b.Value
WScript.Echo "property copy", b.Value
Sub Counter()
    Dim local
    local = local + 1
    implicitLocal = implicitLocal + 1
    WScript.Echo "locals fresh", local, implicitLocal
End Sub
Counter : Counter
Dim shared : shared = 0
Sub Bump : shared = shared + 1 : End Sub
Bump : Bump
WScript.Echo "global from sub", shared
WScript.Echo "hoisted", Later(2)
Function Later(x) : Later = x & "!" : End Function
Sub Many(a, b, c) : WScript.Echo "many", a, b, c : End Sub
Many 1, "two", 3.5
On Error Resume Next
Many 1, 2
WScript.Echo "wrong count", Err.Number, Err.Description
Err.Clear
Twice
WScript.Echo "missing args", Err.Number
Err.Clear
' Arguments left out of a call without parentheses, first, middle or last.
Sub Kinds(a, b, c) : WScript.Echo "left out", TypeName(a), TypeName(b), TypeName(c) : End Sub
Kinds , 2,
Kinds , , 3
Kinds 1, ,
