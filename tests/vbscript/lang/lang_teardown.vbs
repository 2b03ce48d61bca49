' What runs as the engine ends: the module's variables go in the order the text first names
' them, and the Class_Terminate that each runs may still change the variables left.
' The first variable's terminator shrinks an array that still holds objects whose own
' terminators shrink it again: each shrink finishes before the elements it drops go.
Dim keeper
Class Shrink
    Public Tag
    Private Sub Class_Terminate()
        WScript.Echo "terminate " & Tag & ": " & UBound(tail)
        ReDim Preserve tail(0)
    End Sub
End Class
Set keeper = New Shrink : keeper.Tag = "keeper"
Dim tail, o
ReDim tail(3)
Set o = New Shrink : o.Tag = "element 1" : Set tail(1) = o
Set o = New Shrink : o.Tag = "element 2" : Set tail(2) = o
Set o = Nothing
WScript.Echo "end of script"

' A terminator that runs as the engine ends may compile text that defines many module names:
' the module's table grows while the engine is going through it.
Dim w1, w2, w3, w4, w5, w6, w7, w8, w9, w10, w11, w12, w13, w14, w15, w16, w17, w18, w19, w20
Class Definer
    Private Sub Class_Terminate()
        Dim i, text
        For i = 1 To 300 : text = text & "Dim made" & i & vbCrLf : Next
        ExecuteGlobal text & "made1 = ""defined as the engine ends"""
        WScript.Echo made1
    End Sub
End Class
Dim holder : Set holder = New Definer

' The order is that of the whole text: its top level first, then its procedures. A procedure
' written above the statements that first name a variable does not move that variable ahead.
Class Noisy
    Public Tag
    Private Sub Class_Terminate()
        WScript.Echo "terminate " & Tag
    End Sub
End Class
Dim first, second
Sub Fill
    Set second = New Noisy : second.Tag = "second, named first in a procedure"
End Sub
Set first = New Noisy : first.Tag = "first, named by the top level"
Fill
