' Integer arithmetic, array elements and calls take shortcuts in the interpreter; their
' results must match the general rules.
Dim g, arr(3)

Sub Show(label, v)
    WScript.Echo label & " " & TypeName(v) & " " & v
End Sub

Sub Locals()
    Dim a, b, x
    a = 200
    b = 300
    x = a * b : Show "int*int", x
    x = (a * b) Mod 7 : Show "(int*int) mod", x
    x = (a + b) \ 3 : Show "(int+int)\", x
    x = 32767 + 1 : Show "int overflow", x
    x = (2147483647 + a) - b : Show "long overflow", x
    x = (a + 0.5) * 2 : Show "double", x
    x = (a + "1") * 2 : Show "text", x
    x = a Mod 7 : Show "mod", x
    x = -7 Mod 3 : Show "neg mod", x
    x = (a - a) : Show "zero", x
    On Error Resume Next
    x = (a + 1) Mod (b - b)
    WScript.Echo "mod 0: " & Err.Number
    On Error GoTo 0
    g = (a + b) * 2 : Show "global", g
End Sub

' A bracketed local or literal is a value, not arithmetic, however many brackets it has.
Function Bracketed()
    Dim t, a, x
    t = "PNG image" : a = 42
    x = (a) : Show "(local)", x
    x = (7) : Show "(literal)", x
    x = (-5) : Show "(negative literal)", x
    x = ((t)) : Show "((text))", x
    x = ((a) + (1)) * (2) : Show "bracketed parts", x
    Bracketed = (t)
End Function

Function Twice(ByVal v, w)
    v = v * 2
    w = w & "!"
    Twice = v
End Function

Function Bump()
    g = g + 1
    Bump = 0
End Function

Sub Calls()
    Dim s
    s = "x"
    g = 1
    WScript.Echo Twice(g, s), g, s
    g = 5
    WScript.Echo Twice(g, Bump()), g
End Sub

Sub Arrays()
    Dim i, loc(2)
    For i = 0 To 3
        arr(i) = i * i
    Next
    loc(1) = "one"
    WScript.Echo arr(3), arr((1 + 2) \ 2), loc(1), arr(CLng("2"))
    On Error Resume Next
    WScript.Echo arr(4)
    WScript.Echo "read past end: " & Err.Number
    Err.Clear
    arr(-1) = 0
    WScript.Echo "write before start: " & Err.Number
End Sub

Sub Loops()
    Dim i, n
    n = 0
    For i = 1 To 10
        n = n + 1
        If i = 3 Then i = 4.5
        If i = 7.5 Then i = "8"
    Next
    WScript.Echo n, i, TypeName(i)
    For i = 10 To 1 Step -3
        n = n + i
    Next
    WScript.Echo n, i, TypeName(i)
    For i = 1 To 5
        If i = 2 Then Exit For
    Next
    WScript.Echo i
End Sub

Dim d()

Function Regrow(n)
    ReDim Preserve d(n)
    Regrow = 1
End Function

Sub Moved()
    Dim x
    ReDim d(2)
    d(2) = 5
    x = Regrow(100000) + d(2)
    WScript.Echo "grown " & x & " " & (d(1) + d(2)) * 2
    On Error Resume Next
    x = Regrow(0) + d(2)
    WScript.Echo "shrunk: " & Err.Number
End Sub

' An undeclared name in a procedure is a local until module text defines it; statements
' that already ran with it as a local must then use the module's variable.
Sub Late()
    lateCount = lateCount + 1
    lateTotal = (lateCount * 10 + 1) Mod 7
    WScript.Echo "late " & lateCount & " " & lateTotal
End Sub

' By-reference parameters hold a reference to the caller's variable.
Sub AddTo(acc, k)
    acc = acc + k
    acc = (acc * 2) Mod 1000
End Sub

Locals
Show "(function value)", Bracketed()
Calls
Arrays
Loops
Moved
Late
ExecuteGlobal "Dim lateCount, lateTotal : lateCount = 40"
Late
Late
WScript.Echo "module " & lateCount & " " & lateTotal
Dim byRefTarget
byRefTarget = 3
AddTo byRefTarget, 4
WScript.Echo "byref " & byRefTarget

' One call site sees objects of several classes: each call runs its own class's member.
Class KindA
    Public Function Describe(n)
        Describe = "A" & n
    End Function
End Class
Class KindB
    Public Function Describe(n)
        Describe = "B" & n
    End Function
End Class
Class KindHidden
    Private Function Describe(n)
        Describe = "hidden" & n
    End Function
End Class
Class KindTwo
    Public Function Describe(n, m)
        Describe = "two" & n & m
    End Function
End Class

Sub Members()
    Dim o, i, out
    i = 0
    On Error Resume Next
    For Each o In Array(New KindA, New KindB, New KindA, New KindHidden, New KindTwo, New KindB)
        i = i + 1
        out = "-"
        out = o.Describe(i)
        WScript.Echo "member " & out & " " & Err.Number
        Err.Clear
    Next
End Sub

' A zero divisor: the general rule's error, and the destination keeps its value.
Dim zero, huge
zero = 0
huge = 1E+20

Sub Divisions()
    Dim x, z, cases, i
    z = 0
    On Error Resume Next
    cases = Array("7 \ z", "7 Mod z", "7 / z", "z / z", "7.5 / z", "huge \ z", "huge Mod z", _
                  "Null \ z", "7 \ 0.4")
    For i = 0 To UBound(cases)
        x = "kept"
        x = Eval(cases(i))
        WScript.Echo cases(i) & ": " & Err.Number & " " & x
        Err.Clear
    Next
    x = "kept"
    x = 7 \ z
    WScript.Echo "local \ " & Err.Number & " " & x
    Err.Clear
    x = 0 / z
    WScript.Echo "local 0/0 " & Err.Number & " " & x
    Err.Clear
    g = "kept"
    g = 7 Mod zero
    WScript.Echo "module Mod " & Err.Number & " " & g
End Sub

Members
Divisions
