' Subtypes of the logical operators. Boolean, Byte and Integer keep theirs when both sides
' share it, mixes of the three are Integer, and anything else, Empty too, is Long. Null gives
' Null unless the other side decides the result alone.
Dim vEmpty, vNull, vTrue, vFalse, vByte, vInt, vLong, vText
vNull = Null : vTrue = True : vFalse = False : vByte = CByte(12) : vInt = 10 : vLong = 70000
vText = "3"
Dim names, o, x, y, v, row
names = Array("vEmpty", "vNull", "vTrue", "vFalse", "vByte", "vInt", "vLong", "vText")

Function Shown(v)
    If IsNull(v) Then Shown = "Null" Else Shown = TypeName(v) & ":" & v
End Function

For Each o In Array("And", "Or", "Xor", "Eqv", "Imp")
    For Each x In names
        row = o & " " & Mid(x, 2) & ":"
        For Each y In names
            row = row & " " & Shown(Eval(x & " " & o & " " & y))
        Next
        WScript.Echo row
    Next
Next
row = "Not:"
For Each x In names
    row = row & " " & Shown(Eval("Not " & x))
Next
WScript.Echo row
' The Boolean words convert, in their #TRUE# / #FALSE# forms as well.
WScript.Echo Not "True", Not "#FALSE#", "#TRUE#" And True, CBool("#true#"), CBool(" #FALSE# ")
If "#TRUE#" Then WScript.Echo "If takes #TRUE#"
