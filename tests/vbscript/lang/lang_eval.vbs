' Eval, Execute, ExecuteGlobal and GetRef.
Dim g : g = 10
WScript.Echo "eval", Eval("g * 2 + 1"), Eval("g = 10"), TypeName(Eval("""s"""))
Execute "g = g + 1 : h = ""new global"""
WScript.Echo "execute at top", g, h
ExecuteGlobal "Function Sq(x) : Sq = x * x : End Function"
WScript.Echo "executeglobal defines", Sq(7)
Sub Local()
    Dim v : v = 3
    Execute "v = v * 5"
    WScript.Echo "execute sees locals", v, Eval("v + 1")
    ExecuteGlobal "g = 100"
    Execute "Dim inner : inner = 1"
End Sub
Local
WScript.Echo "executeglobal from sub", g
Function Add(a, b) : Add = a + b : End Function
Dim f : Set f = GetRef("Add")
WScript.Echo "getref", f(2, 3), TypeName(f) <> ""
Sub Hello(who) : WScript.Echo "hello " & who : End Sub
Set f = GetRef("hello")
f "ref"
On Error Resume Next
Set f = GetRef("NoSuchProc")
WScript.Echo "getref unknown", Err.Number
Err.Clear
x = Eval("1 +")
WScript.Echo "eval syntax", Err.Number, Err.Description
Err.Clear
Execute "If True Then"
WScript.Echo "execute syntax", Err.Number, Err.Description
Err.Clear
Execute "x = 1 / 0"
WScript.Echo "execute runtime", Err.Number
Err.Clear
Function Triple(n) : Execute "Triple = n * 3" : End Function
WScript.Echo "execute sets the function value", Triple(4)
On Error GoTo 0
' GetRef passes variables by reference, as a direct call does; ByVal and parentheses copy.
Sub Bump(n) : n = n + 1 : End Sub
Sub BumpCopy(ByVal n) : n = n + 1 : End Sub
Dim refBump, refCopy, counter, cells(1)
Set refBump = GetRef("Bump") : Set refCopy = GetRef("BumpCopy")
counter = 1
refBump counter
Call refBump(counter)
refBump(counter)
refCopy counter
refBump cells(1)
WScript.Echo "getref by reference", counter, cells(1)
Sub BumpLocal
    Dim mine, r
    mine = 10
    Set r = GetRef("Bump")
    r mine
    WScript.Echo "getref on a local", mine
End Sub
BumpLocal
' Dim in a text Execute runs in a procedure makes a local of that call: later texts and the
' procedure's own code see it; the module does not, and the next call starts without it.
Dim leaked
Sub DeclareInside(first)
    If first Then
        Execute "Dim inner : inner = 5"
        Execute "Dim list(2) : list(1) = ""one"""
    End If
    Execute "WScript.Echo ""dim in execute"", IsEmpty(inner), inner, Eval(""inner * 2"")"
    Execute "WScript.Echo ""array"", IsArray(list)"
    Execute "Execute ""WScript.Echo """"nested sees"""", inner"""
End Sub
DeclareInside True
DeclareInside False
WScript.Echo "not a global", IsEmpty(Eval("inner"))
Sub OwnLocal
    Dim w
    Execute "Dim w : w = 3"
    WScript.Echo "the procedure's own local", w
End Sub
OwnLocal
