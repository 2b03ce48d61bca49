' On Error Resume Next, the Err object and the standard runtime errors.
Sub Show(label)
    WScript.Echo label & ": " & Err.Number & " " & Err.Description
    Err.Clear
End Sub
On Error Resume Next
x = 1 / 0 : Show "division"
x = CInt("abc") : Show "conversion"
x = CInt(40000) : Show "overflow"
Set o = Nothing : o.Foo : Show "not set"
x = 5 : Set y = x : Show "set non-object"
x = Len(Null) + Null : Show "null ok"
x = Null : y = x + CLng(x) : Show "null conversion"
z = undefinedThing(1) : Show "undefined call"
x = CreateObject("No.Such.Thing") : Show "create object"
x = Sqr(-1) : Show "invalid call"
WScript.Echo "statement skipped", IsEmpty(w)
w = 1 : w = 1 / 0 : WScript.Echo "after error w =", w
Err.Clear
Sub Deep : WScript.Echo "deep starts" : x = 1 / 0 : WScript.Echo "deep continues?" : End Sub
Sub Outer : Deep : WScript.Echo "outer continues" : End Sub
Outer
Show "propagated"
Sub Handled
    On Error Resume Next
    x = 1 / 0
    WScript.Echo "handled inside", Err.Number
End Sub
Handled
WScript.Echo "a handler's procedure leaves it clear", Err.Number
Sub Plain : y = 1 : End Sub
x = 1 / 0
Plain
WScript.Echo "a plain procedure leaves it", Err.Number
Err.Clear
Err.Raise 1234, "My.Source", "my text"
WScript.Echo Err.Number, Err.Source, Err.Description
' Parts left out keep what Err still holds; cleared, they take the standard text.
Err.Raise 9
WScript.Echo Err.Number, Err.Source, Err.Description
Err.Clear
Err.Raise 9
WScript.Echo Err.Number, Err.Source, Err.Description
Err.Clear
Err.Raise 60000
WScript.Echo Err.Number, Err.Description
Err.Raise vbObjectError + 1, , "object error"
WScript.Echo Err.Number, Err.Description
Err.Raise 5, "S", "D", "help.chm", 42
WScript.Echo Err.HelpFile, Err.HelpContext
Err.Clear
WScript.Echo "cleared", Err.Number, "[" & Err.Description & "]", "[" & Err.Source & "]"
x = 1 / 0
On Error Resume Next
WScript.Echo "on error clears", Err.Number
Err.Number = 11
WScript.Echo "number set", Err.Number, Err
x = 1 / 0
On Error GoTo 0
WScript.Echo "goto 0 clears", Err.Number
If 1 / 0 = 5 Then WScript.Echo "never"
