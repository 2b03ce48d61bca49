' Script code that runs in the middle of an operation (a default member, a Class_Terminate)
' and changes the arrays the operation is using: values stay right and nothing is freed twice.
Option Explicit
Dim a, b, c, n, obj, idx, x, i, op, ops

' Operators: the default member of one operand regrows or empties the array the other
' operand is an element of. The element's value is the one read before the conversion.
Class Regrow
    Public Default Property Get V
        ReDim Preserve a(100000) : V = 1
    End Property
End Class
Class Emptier
    Public Default Property Get V
        Erase a : V = 3
    End Property
End Class
Class Replacer
    Public Default Property Get V
        a = Empty : c = Array("other", "array", "text") : V = "obj"
    End Property
End Class

Sub Reset() : ReDim a(3) : a(2) = 5 : End Sub

ops = Array("+", "-", "*", "/", "&", "=", "<>", "<", ">=", "Mod", "\", "^", "And", "Or", "Xor", _
            "Eqv", "Imp")
For Each obj In Array(New Regrow, New Emptier)
    For Each op In ops
        Reset : x = Eval("obj " & op & " a(2)")
        Reset : WScript.Echo TypeName(obj) & " " & op & ": " & x & " | " & Eval("a(2) " & op & " obj")
    Next
Next

' The same shapes as statements of a procedure, where operands are locals and elements are
' read by the shortcuts of assignments and conditions.
Sub InProcedure()
    Dim o, r
    Set o = New Regrow
    Reset : r = o + a(2) : WScript.Echo "sub o + a(2): " & r
    Reset : r = a(2) * o : WScript.Echo "sub a(2) * o: " & r
    Reset : r = (o & a(2)) & a(2) : WScript.Echo "sub (o & a(2)) & a(2): " & r
    Reset : If o = a(2) Then WScript.Echo "sub if: equal" Else WScript.Echo "sub if: unequal"
    Reset : If a(2) > o Then WScript.Echo "sub if: greater" Else WScript.Echo "sub if: not greater"
    Reset : Do While a(2) = o : Loop : WScript.Echo "sub do while: " & UBound(a)
    Set o = New Replacer
    a = Array("one", "two") : r = o & a(1) : WScript.Echo "sub replaced: " & r & " " & TypeName(a)
    a = Array("one", "two") : r = a(1) & o : WScript.Echo "sub replaced: " & r
    a = Array("one", "two")
    Select Case a(1)
    Case o : WScript.Echo "sub case: obj"
    Case "two" : WScript.Echo "sub case: two"
    End Select
End Sub
InProcedure

' Subscripts: a default member (or a function) evaluated as the subscript changes the array
' being indexed. The element is taken from the array as the variable holds it afterwards; a
' write meant for it never lands in another array.
Class Dropper
    Public Default Property Get V
        a = 0 : b = Array(10, 20, 30) : V = 1
    End Property
End Class
Class Reshaper
    Public Default Property Get V
        ReDim a(1, 1) : V = 1
    End Property
End Class
Class NestReplacer
    Public Default Property Get V
        n = Array(Array(7, 8)) : V = 0
    End Property
End Class
Function DropAndOne() : a = 0 : DropAndOne = 1 : End Function
Sub S(y) : y = "written" : End Sub

On Error Resume Next
a = Array(1, 2, 3) : b = Array(1, 2, 3) : Set idx = New Dropper
S a(idx) : WScript.Echo "S a(idx): " & Err.Number & " b=" & Join(b, ",") : Err.Clear
a = Array(1, 2, 3) : b = Array(1, 2, 3)
a(idx) = 5 : WScript.Echo "a(idx) = 5: " & Err.Number & " b=" & Join(b, ",") & " a=" & a : Err.Clear
a = Array(1, 2, 3) : b = Array(1, 2, 3)
x = a(idx) : WScript.Echo "x = a(idx): " & Err.Number & " b=" & Join(b, ",") : Err.Clear
a = Array(1, 2, 3)
S a(DropAndOne()) : WScript.Echo "S a(F()): " & Err.Number & " a=" & a : Err.Clear
Set idx = New Reshaper
ReDim a(2, 2) : a(idx, 1) = 5 : WScript.Echo "a(idx, 1) = 5: " & Err.Number & " " & a(1, 1) & " " & UBound(a) : Err.Clear
ReDim a(2, 2) : S a(idx, 1) : WScript.Echo "S a(idx, 1): " & Err.Number & " " & a(1, 1) & " " & UBound(a) : Err.Clear
ReDim a(2, 2) : a(1, 1) = "old" : x = a(idx, 1) : WScript.Echo "x = a(idx, 1): " & Err.Number & " [" & x & "]" : Err.Clear
Set idx = New NestReplacer
n = Array(Array(1, 2), Array(3, 4)) : n(0)(idx) = "x" : WScript.Echo "n(0)(idx) = x: " & Err.Number & " " & Join(n(0), ",") : Err.Clear
n = Array(Array(1, 2), Array(3, 4)) : n(idx)(1) = "y" : WScript.Echo "n(idx)(1) = y: " & Err.Number & " " & Join(n(0), ",") : Err.Clear
n = Array(Array(1, 2), Array(3, 4)) : WScript.Echo "n(idx)(1): " & n(idx)(1) & " " & Err.Number : Err.Clear
On Error GoTo 0

' Class_Terminate of an element that an operation drops changes the same array again: the
' operation has finished with the array before the element goes.
Class Shrinker
    Public Tag
    Private Sub Class_Terminate()
        If IsArray(a) Then
            WScript.Echo "  terminate " & Tag & ": ubound " & UBound(a)
        Else
            WScript.Echo "  terminate " & Tag & ": " & TypeName(a)
        End If
        ReDim Preserve a(0)
    End Sub
End Class
Class Clearer
    Private Sub Class_Terminate() : Erase fixed : WScript.Echo "  erased again" : End Sub
End Class
Class Reassigner
    Private Sub Class_Terminate() : a = "gone" : WScript.Echo "  reassigned" : End Sub
End Class
Dim fixed(3)
Function Tagged(cls, tag)
    Set Tagged = Eval("New " & cls)
    Tagged.Tag = tag
End Function

ReDim a(3) : Set a(1) = Tagged("Shrinker", 1) : Set a(3) = Tagged("Shrinker", 3)
ReDim Preserve a(0) : WScript.Echo "ReDim Preserve: survived " & UBound(a)
ReDim a(3) : Set a(1) = Tagged("Shrinker", "new array")
ReDim a(5) : WScript.Echo "ReDim: " & UBound(a)
ReDim a(3) : Set a(2) = Tagged("Shrinker", "stored over")
a(2) = 5 : WScript.Echo "element stored over: " & UBound(a)
Set fixed(1) = New Clearer : Set fixed(2) = New Clearer
Erase fixed : WScript.Echo "Erase: " & UBound(fixed) & " " & IsEmpty(fixed(1))
ReDim a(2) : Set a(1) = New Reassigner
ReDim Preserve a(0) : WScript.Echo "ReDim Preserve, array replaced: " & a
ReDim a(2) : Set a(1) = New Reassigner
Erase a : WScript.Echo "Erase, array replaced: " & a
' Left for the engine's end: its terminators run as the engine goes.
ReDim a(3) : Set a(1) = Tagged("Shrinker", "at the end 1") : Set a(2) = Tagged("Shrinker", "at the end 2")
' Made by the host's CreateObject, a dictionary that holds itself goes with the engine too.
Dim selfHeld : Set selfHeld = WScript.CreateObject("Scripting.Dictionary")
selfHeld.Add "me", selfHeld
' A terminator that runs text as the engine goes still has the compiler.
Class TextAtTheEnd
    Private Sub Class_Terminate
        Execute "WScript.Echo ""text run by a terminator at the end"""
    End Sub
End Class
Dim runsText : Set runsText = New TextAtTheEnd
