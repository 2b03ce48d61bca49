' Assignments: the value is complete (an object's default value taken) before the target's
' subscripts are evaluated, and a subscript becomes a number only where it indexes an array.
Dim a, d, k, e
Class Keyed
    Public Default Property Get V
        If IsNumeric(k) Then k = 2 Else k = "changed"
        V = "from default"
    End Property
End Class
Class NoValue
    Public Default Function V(p)
        V = p
    End Function
End Class

Set d = CreateObject("Scripting.Dictionary")
k = "first" : d(k) = New Keyed
WScript.Echo "dictionary key:", Join(d.Keys, ","), d("changed")
ReDim a(2) : k = 0 : a(k) = New Keyed
WScript.Echo "array subscript:", k, a(2), IsEmpty(a(0))
' A subscript's object is not converted when the target is no array: Empty cannot be indexed.
On Error Resume Next
ReDim a(3)
For Each e In Array(New NoValue, New RegExp)
    a(1)(e)(0) = 5 : WScript.Echo "Empty element indexed by " & TypeName(e) & ":", Err.Number : Err.Clear
    k = Empty : k(e) = 5 : WScript.Echo "Empty variable indexed by " & TypeName(e) & ":", Err.Number : Err.Clear
Next

' A member call evaluates its arguments before its object: an argument may change what the
' object's name holds.
Class Dropper
    Public Default Property Get V
        Set o = Nothing : V = 0
    End Property
    Public Function M(p)
        M = "called"
    End Function
End Class
Dim o, r
Set o = New Dropper : r = o.M(Array(1)(o))
WScript.Echo "member call:", Err.Number, r : Err.Clear
Set o = New Dropper : o.M(Array(1)(o)) = 1
WScript.Echo "member assignment:", Err.Number : Err.Clear

' In a & b & c each & converts its operands before the next operand is evaluated.
Class Silent
End Class
Dim s, q(1)
Set q(0) = New Silent
s = "s" : s = s & q(0) & UndefinedFunction()
WScript.Echo "concatenation:", Err.Number, s : Err.Clear

' An operator's left operand is read before its right one runs: an object's default value there
' may change the variable on the left.
Class Bumper
    Public Default Property Get V
        total = total + 100 : V = 1
    End Property
End Class
Dim total, bump, res
Set bump = New Bumper
For Each e In Array("total + (-bump)", "total * (bump + 0)", "total - (Not bump)", "total & (bump * 1)")
    total = 1 : res = Eval(e)
    WScript.Echo e & ":", res, total
Next
total = 1 : res = total + (-bump) : WScript.Echo "statement:", res, total
total = 1 : If total = (bump * 1) Then WScript.Echo "condition: equal", total Else WScript.Echo "condition: unequal", total

' A Let takes the default value once: one that is itself an object is stored as that object,
' into a variable, an element or a property alike.
Class Plain
    Public f
End Class
Class Handing
    Public Default Property Get V
        Set V = plainOne
    End Property
End Class
Dim plainOne, giver, cell(1)
Set plainOne = New Plain : Set giver = New Handing
r = giver : WScript.Echo "default object to a variable:", Err.Number, TypeName(r) : Err.Clear
cell(1) = giver : WScript.Echo "to an element:", Err.Number, TypeName(cell(1)) : Err.Clear
plainOne.f = giver : WScript.Echo "to a property:", Err.Number, TypeName(plainOne.f) : Err.Clear
