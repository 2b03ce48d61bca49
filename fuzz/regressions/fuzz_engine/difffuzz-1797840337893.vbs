' difffuzz program
Dim a, b, c, d, o1, o2, x, y, s, n, ev, ek, budget, guard, re, fa(3)
Class K0
    Public f, g
    Public Default Property Get V
        On Error Resume Next
        V = 0
    End Property
    Public Function M(p)
        On Error Resume Next
        Execute "x = 0"
        p = "m0" : M = 1
    End Function
    Public Sub Run()
        On Error Resume Next
        f = Array(1, 2, 3) : f(o2) = 5 : g = f(1) + o2
        f(o1) = f(a(1)) : Set o1 = Nothing
        WScript.Echo "Run", Err.Number, Show(f), Show(g)
    End Sub
    Public Property Get Item(i)
        On Error Resume Next
        a = Split("p q r s")
        Item = i
    End Property
    Public Property Let W(val)
        f = val
    End Property
    Private Sub Class_Terminate()
        On Error Resume Next
        b = Split("p q r s")
        ExecuteGlobal "ReDim Preserve fa(4)"
        re.Pattern = "a"
        WScript.Echo "~K0"
    End Sub
End Class
Class K1
    Public f, g
    Public Default Function V(k)
        On Error Resume Next
        If budget > 0 Then budget = budget - 1 : Set o1 = New K0
        V = k
    End Function
    Public Function M(p)
        On Error Resume Next
        p = "m1" : M = 0
    End Function
    Public Sub Run()
        On Error Resume Next
        f = Array(1, 2, 3) : f(o2) = 5 : g = f(1) + o2
        f(o1) = f(a(1)) : Set o1 = Nothing
        WScript.Echo "Run", Err.Number, Show(f), Show(g)
    End Sub
    Public Property Get Item(i)
        On Error Resume Next
        Set a(4) = Nothing
        Item = i
    End Property
    Private Sub Class_Initialize()
        On Error Resume Next
        If budget > 0 Then budget = budget - 1 : Set d("k2") = New K0
    End Sub
    Public Property Let W(val)
        f = val
    End Property
    Private Sub Class_Terminate()
        On Error Resume Next
        d.RemoveAll
        WScript.Echo "~K1"
    End Sub
End Class
Function Show(val)
    On Error Resume Next
    Dim r, e
    If IsArray(val) Then
        r = "["
        For Each e In val
            If IsObject(e) Then
                r = r & TypeName(e) & ","
            ElseIf IsArray(e) Then
                r = r & "arr,"
            Else
                r = r & TypeName(e) & ":" & e & ","
            End If
        Next
        Show = r & "]"
    ElseIf IsObject(val) Then
        Show = TypeName(val)
    Else
        Show = TypeName(val) & ":" & val
    End If
End Function
Function ShowDict()
    On Error Resume Next
    Dim r, key
    r = "{"
    For Each key In d.Keys
        If IsObject(key) Then r = r & "obj" Else r = r & key
        r = r & "=" & Show(d.Item(key)) & ";"
    Next
    ShowDict = r & "}"
End Function
Sub Sr(p)
    p = "w" & n
End Sub
Sub Sr2(p, q)
    On Error Resume Next
    p = q : q = "q" & n
End Sub
Function F(p)
    On Error Resume Next
    F = p
End Function
Sub Q(arr)
    On Error Resume Next
    x = o1 + arr(2) : WScript.Echo "Q1", Err.Number, Show(x) : Err.Clear
    arr(o2) = 5 : WScript.Echo "Q2", Err.Number, Show(arr) : Err.Clear
    Sr arr(1) : WScript.Echo "Q3", Err.Number, Show(arr) : Err.Clear
    If arr(1) = o1 Then x = 1 Else x = 2
    WScript.Echo "Q4", Err.Number, x : Err.Clear
End Sub
Function Cb(m, p1, pos, src)
    On Error Resume Next
    re.Pattern = "(a)(b)?"
    Cb = "<" & m & pos & ">"
End Function

Sub P0(p1)
    On Error Resume Next
    Dim loc, i, lz(2), lv1, lv2
    loc = Array(1, "2", 3) : lv1 = 3 : lv2 = 4
    ExecuteGlobal "Dim zz : zz = 100"
    WScript.Echo "P0 zz", zz, Eval("zz") : Execute "WScript.Echo zz"
    zz = zz + 1 : WScript.Echo "P0 zz+1", zz, Eval("zz")
    x = d.Count
    Execute "p1(o1) = (((Mid(y, o1, o2) = n) \ (o1.f(1) Or o1.f)) - Eval(""o1 + a(2)""))"
    For i = 0 To 2
o1.W = (o1.f(2))
Next
    ReDim Preserve loc(4)
    Execute "a(a(1)) = ((-(Join(loc, "","") & o2.Item(b(i)))) & ((F(fa(o2))) And x))"
    lz(lv1 Mod 3) = (-y)
    lv1 = (lv2)
    lv1 = lv1 * 3 + lv2 \ 2 - (lv1 Mod 3)
    WScript.Echo "P0", Err.Number, Show(loc), Show(lz), Show(p1), Show(x), lv1, lv2
End Sub
Sub P1(p1)
    On Error Resume Next
    Dim loc, i, lz(2), lv1, lv2
    loc = Array(1, "2", 3) : lv1 = 3 : lv2 = 4
    ExecuteGlobal "Dim zz : zz = 100"
    WScript.Echo "P1 zz", zz, Eval("zz") : Execute "WScript.Echo zz"
    zz = zz + 1 : WScript.Echo "P1 zz+1", zz, Eval("zz")
    lv1 = ((lv1))
    lv2 = (lv2)
    lv1 = lv1 + o2
    lz(lv1 Mod 3) = (Not ((UBound(b) Mod o2.Item(p1(o1)))))
    lz(lv1 Mod 3) = Eval("o1 + a(2)")
    For i = 0 To 2
s = s & InStr(o1, y, "b")
Next
    With o1 : .f = n : x = .f : End With
    P0 a
    lv1 = lv1 * 3 + lv2 \ 2 - (lv1 Mod 3)
    o1.f(o2) = (UBound(a) * (-(o2 Mod n)))
    WScript.Echo "P1", Err.Number, Show(loc), Show(lz), Show(p1), Show(x), lv1, lv2
End Sub
Sub P2(p1)
    On Error Resume Next
    Dim loc, i, lz(2), lv1, lv2
    loc = Array(1, "2", 3) : lv1 = 3 : lv2 = 4
    For i = 0 To 2
x = c(0, 4)
Next
    ReDim Preserve p1(3)
    lv1 = ((lv1 + 1) * (lv2 - 2)) Mod 7
    lv2 = (o2)
    Set d("K1") = o2
    x = re.Replace(y, GetRef("Cb"))
    Select Case (((Not o2.M(c(o1))) \ x))
Case (lz(F(1)) / (o2.Item(lz(a(1))) >= (d(o1) >= d("K1"))))
Set o1 = o2
Case Else
x = a(3)(4)
End Select
    o1.f(1) = (Eval("o1 + a(2)") Xor ((Eval("o1 + a(2)") And o2.Item(b(i))) And o2.Item(a(1))))
    lv1 = (-3)
    Sr lz(a(1))(o2)
    WScript.Echo "P2", Err.Number, Show(loc), Show(lz), Show(p1), Show(x), lv1, lv2
End Sub
On Error Resume Next
budget = 30 : n = 0 : x = 5 : y = "a b ab aab" : s = ""
ReDim a(4) : a(0) = 1 : a(1) = "two" : a(2) = 3.5 : a(4) = 5
b = Array(10, 20, 30, 40) : ReDim c(2, 2) : c(1, 1) = 11 : fa(1) = "f1"
Set d = CreateObject("Scripting.Dictionary") : d.Add "k1", 1 : d.Add "k2", "v2"
Set re = New RegExp : re.Pattern = "(a)" : re.Global = True
Set o1 = New K1 : Set o2 = New K1
Set a(3) = New K1 : Set b(2) = o2 : Set d("k3") = New K1
x = re.Replace(y, GetRef("Cb"))
Q a
WScript.Echo "#1", Err.Number, Show(a), Show(b), Show(c), Show(fa), Show(x), Show(y), Show(s), n, ShowDict(), TypeName(o1), TypeName(o2) : Err.Clear
Select Case (CStr(b(o2)) / Join(a, ","))
Case (a(4))
o1.W = (Not (o2 Mod (TypeName(fa(1)(4)) Or y)))
Case Else
ReDim Preserve b(4)
End Select
Sr o1.f(2)
Select Case (Not (d("k2")))
Case TypeName(b(o1)(3))
Q a
Case Else
x = o1.M(a(o2))
End Select
Q fa
Set o1 = o2
Sr a(o1, o1)
WScript.Echo "#2", Err.Number, Show(a), Show(b), Show(c), Show(fa), Show(x), Show(y), Show(s), n, ShowDict(), TypeName(o1), TypeName(o2) : Err.Clear
If (((F(fa(n Mod 4)) <= Join(b, ","))) ^ ((UBound(c) / d(o1)) * n)) Then
x = (((Join(c, ",") + o1.f(F(1)))))
Else
d.Add "k2", (((-x)) - x)
End If
P0 x
With o1 : .f = (o2.Item(a(2)) & ((Not Join(c, ",")))) : x = .f : End With
P1 a
d.Add "K1", (((UBound(a) Xor o2.Item(c(0)(3))) > ("s" / o1.f(0))) = (Not (-o2.M(b(n Mod 4)))))
y = ((Not Eval("o1 + a(2)")) <= x)
If budget > 0 Then budget = budget - 1 : Set o2 = New K0
s = s & (-F(a(4)))
WScript.Echo "#3", Err.Number, Show(a), Show(b), Show(c), Show(fa), Show(x), Show(y), Show(s), n, ShowDict(), TypeName(o1), TypeName(o2) : Err.Clear
s = s & (((a(0)(a(1)) ^ o1) = a(F(1))(o1)) > ((o2 <= o2) / (InStr(1, y, "b"))))
d.Add "k3", ((Not y) = ((o2 \ o2) <= (o1.f Mod n)))
WScript.Echo "#4", Err.Number, Show(a), Show(b), Show(c), Show(fa), Show(x), Show(y), Show(s), n, ShowDict(), TypeName(o1), TypeName(o2) : Err.Clear
For Each ev In b
s = s & a(n Mod 4) & UBound(a)
Next
WScript.Echo "#5", Err.Number, Show(a), Show(b), Show(c), Show(fa), Show(x), Show(y), Show(s), n, ShowDict(), TypeName(o1), TypeName(o2) : Err.Clear
If (Mid(y, o1, o2) <> x) Then
Execute "c(o2) = ((o1 Mod d(""k3"")) / ((Join(c, "","") ^ o1.f(F(1))) <= d(""k3"")))"
Else
Sr a(F(1), n Mod 4)
End If
WScript.Echo "#6", Err.Number, Show(a), Show(b), Show(c), Show(fa), Show(x), Show(y), Show(s), n, ShowDict(), TypeName(o1), TypeName(o2) : Err.Clear
Select Case a(F(1))
Case (Not o1)
ExecuteGlobal "x = fa(3)"
Case Else
b = Array(7, "e", 9)
End Select
For Each ev In a
o1.f(3) = (o2)
Next
P1 a(1)
If (y - ((-2 Xor o2.Item(fa(a(1)))) Xor b(o1))) Then
x = o1.M(c(a(1))(o1))
Else
x = o1(c(4)) & o2(a(1))
End If
ExecuteGlobal "x = o1.f(o2)"
s = s & b(1, 0) & 6
With o1 : .f = (o2.Item(a(o2)) \ ((n Or d("k1")))) : x = .f : End With
WScript.Echo "#7", Err.Number, Show(a), Show(b), Show(c), Show(fa), Show(x), Show(y), Show(s), n, ShowDict(), TypeName(o1), TypeName(o2) : Err.Clear
WScript.Echo "end"
