' Err.Raise Err.Number passes the caught error on with its own text and source.
Class Store
    Sub Save() : Err.Raise vbObjectError + 7, "Store.Save", "disk full" : End Sub
End Class
Sub Relay
    WScript.Echo "logged", Err.Number - vbObjectError
    Err.Raise Err.Number
End Sub
On Error Resume Next
Dim s : Set s = New Store
s.Save
If Err.Number <> 0 Then Relay
WScript.Echo Err.Number - vbObjectError, Err.Source, Err.Description
' A procedure that handles its errors itself leaves Err clear for its caller.
Sub Attempt(s)
    On Error Resume Next
    s.Save
    If Err.Number <> 0 Then Err.Raise Err.Number
End Sub
Err.Clear
Attempt s
WScript.Echo "after Attempt", Err.Number
Err.Raise 5, "Lib", "bad input", "lib.chm", 12
Err.Raise 5
WScript.Echo Err.Source, Err.Description, Err.HelpFile, Err.HelpContext
' A different number keeps the text not cleared; one raised after Clear gets its own.
Err.Raise 9
WScript.Echo Err.Source, Err.Description
Err.Clear
Err.Raise 5
WScript.Echo Err.Source, Err.Description
