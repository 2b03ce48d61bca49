' Array elements passed by reference: each parameter is the element itself, also when several
' come from the same array or the callee reaches the array by its name.
Sub Swap(a, b)
    Dim t
    t = a : a = b : b = t
End Sub

Sub SeeAlias(a)
    g(0) = 9
    WScript.Echo "alias", a
    a = 4
    WScript.Echo "back", g(0)
End Sub

Dim g(3), m(1, 1)
g(0) = 5 : g(1) = 3 : g(2) = 8
Swap g(0), g(1)
WScript.Echo g(0), g(1)
Swap g(2), g(2)
WScript.Echo g(2)
SeeAlias g(0)
WScript.Echo g(0)
m(0, 1) = "x" : m(1, 0) = "y"
Swap m(0, 1), m(1, 0)
WScript.Echo m(0, 1) & m(1, 0)

Sub Sort3()
    Dim a(2), i, j
    a(0) = 3 : a(1) = 1 : a(2) = 2
    For i = 0 To 1
        For j = 0 To 1 - i
            If a(j) > a(j + 1) Then Swap a(j), a(j + 1)
        Next
    Next
    WScript.Echo Join(a, ",")
End Sub
Sort3

' A copy made before the call keeps its own elements.
Dim d : d = Array(1, 2)
Dim e : e = d
Swap d(0), d(1)
WScript.Echo Join(d, ",") & " " & Join(e, ",")

' So does a copy made while the element is passed: the write through the parameter changes
' the array alone, and an array stored into its own element is the array as it was.
Dim p, q, r
Sub CopyThenWrite(x) : q = p : x = "written" : End Sub
Sub StoreWhole(x) : x = p : End Sub
Sub ByValCopy(x, ByVal whole) : x = "written" : r = whole(1) : End Sub
Function Whole() : Whole = p : End Function
Sub ReturnedCopy(x) : q = Whole() : x = "written" : End Sub
Sub KeptInDictionary(x)
    Set r = CreateObject("Scripting.Dictionary") : r.Add "k", p : x = "written"
    r = r("k")(1)
End Sub
p = Array(1, 2, 3) : CopyThenWrite p(1) : WScript.Echo "copy:", Join(p, ","), Join(q, ",")
p = Array(1, 2, 3) : StoreWhole p(1)
WScript.Echo "own element:", p(0), TypeName(p(1)), Join(p(1), ","), p(2)
p = Array(1, 2, 3) : ByValCopy p(1), p : WScript.Echo "byval:", Join(p, ","), r
p = Array(1, 2, 3) : ReturnedCopy p(1) : WScript.Echo "returned:", Join(p, ","), Join(q, ",")
p = Array(1, 2, 3) : KeptInDictionary p(1) : WScript.Echo "dictionary:", Join(p, ","), r
