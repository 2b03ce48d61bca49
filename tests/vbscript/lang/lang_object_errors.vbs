' The errors of objects used the wrong way, and the numbers failures map to.
On Error Resume Next
Class NoDefault : Public v : End Class
Class ListDefault
    Public Default Property Get Items : Items = Array(4, 5, 6) : End Property
End Class
Class NumberDefault
    Public Default Property Get N : N = 5 : End Property
End Class
Dim nothingHere, nd, ld, numd, d, x
Set nothingHere = Nothing
Set nd = New NoDefault : Set ld = New ListDefault : Set numd = New NumberDefault
Set d = CreateObject("Scripting.Dictionary")

Dim cases, c
cases = Array( _
    "nothingHere.Foo", "nothingHere.Foo 1", "x = nothingHere.Foo", "nothingHere.Foo = 1", _
    "Set nothingHere.Foo = nd", "x = nothingHere.Foo(1)", _
    "With 42 : End With", "With ""text"" : End With", _
    "x = UBound(nothingHere)", "x = UBound(nd)", "x = LBound(numd)", "x = UBound(d)", _
    "x = UBound(5)", "WScript.Echo ""UBound via default"", UBound(ld), LBound(ld)", _
    "Call CByte(1)", "CStr 1", "Call CInt(""x"")", "Call LCase(""A"")", _
    "Err.Raise &H8007000E", "Err.Raise &H800A000D", "Err.Raise &H80070057", _
    "Err.Raise &H80020005", "Err.Raise vbObjectError + 5")
For Each c In cases
    Err.Clear
    Execute c
    WScript.Echo Err.Number, Err.Description, "|", c
Next
