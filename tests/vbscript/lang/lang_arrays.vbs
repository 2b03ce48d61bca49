' Arrays: fixed and dynamic, several dimensions, ReDim Preserve, Erase, copies, errors.
Dim a(2), m(1, 2), d(), i, j, s, e
a(0) = "x" : a(2) = 3
WScript.Echo "fixed", UBound(a), a(0), IsEmpty(a(1)), a(2)
For i = 0 To 1 : For j = 0 To 2 : m(i, j) = i & j : Next : Next
s = ""
For Each e In m : s = s & e & " " : Next
WScript.Echo "column-major", s
WScript.Echo "bounds", UBound(m, 1), UBound(m, 2), LBound(m, 2)
ReDim d(1)
d(0) = "keep" : d(1) = "me"
ReDim Preserve d(3)
WScript.Echo "preserve", UBound(d), d(0), d(1), IsEmpty(d(3))
ReDim d(2)
WScript.Echo "redim clears", IsEmpty(d(0))
ReDim g(1, 1)
g(1, 1) = "grid"
ReDim Preserve g(1, 3)
WScript.Echo "preserve last dim", g(1, 1), UBound(g, 2)
Dim c1, c2
c1 = Array(1, 2, 3)
c2 = c1
c2(0) = 99
WScript.Echo "copied", c1(0), c2(0)
Sub Change(arr) : arr(1) = "changed" : End Sub
Change c1
WScript.Echo "byref array", c1(1)
Function MakeArr() : MakeArr = Array("p", "q") : End Function
WScript.Echo "returned", MakeArr()(1), UBound(MakeArr())
Dim nested : nested = Array(Array(1, 2), Array(3, 4))
WScript.Echo "nested", nested(1)(0)
ReDim e3(-1)
WScript.Echo "empty array", UBound(e3)
Erase a
WScript.Echo "erase fixed", UBound(a), IsEmpty(a(0))
On Error Resume Next
WScript.Echo a(3)
WScript.Echo "read out of range", Err.Number, Err.Description
Err.Clear
m(2, 0) = 1
WScript.Echo "write out of range", Err.Number
Err.Clear
WScript.Echo m(1)
WScript.Echo "wrong rank", Err.Number
Err.Clear
ReDim a(5)
WScript.Echo "redim fixed", Err.Number, Err.Description
Err.Clear
Sub ReplaceFixed
    On Error Resume Next
    Dim inner(2)
    inner = Array(1)
    WScript.Echo "replace a fixed local", Err.Number, UBound(inner)
End Sub
ReplaceFixed
Err.Clear
ReDim Preserve g(3, 3)
WScript.Echo "preserve first dim", Err.Number
Err.Clear
For Each e In d
    ReDim d(1)
Next
WScript.Echo "locked in for each", Err.Number
Err.Clear
' The loop reads the array itself: an element written in the body, directly or through a
' ByRef argument, is seen by the loop and leaves the array locked.
Sub Touch(p) : p = p & "t" : End Sub
ReDim d(2)
s = ""
For Each e In d
    d(2) = "written"
    Touch d(1)
    s = s & "[" & e & "]"
    ReDim d(4)
    s = s & Err.Number & " " : Err.Clear
Next
WScript.Echo "written in for each", s, UBound(d)
Erase d
x = UBound(d)
WScript.Echo "erased dynamic", Err.Number
Err.Clear
i = 5
x = i(0)
WScript.Echo "not an array", Err.Number
Err.Clear
