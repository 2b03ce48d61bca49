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
