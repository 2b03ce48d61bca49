' Statements specialised while a name was an implicit local of its procedure must read the
' module's variable once later text defines it. The other locals hold whole numbers, so a read
' of the old local slot would go unnoticed by type checks.
Sub Late()
    Dim z0, z1, z2, z3, z4, z5, z6, z7
    z0 = 0 : z1 = 0 : z2 = 0 : z3 = 0 : z4 = 0 : z5 = 0 : z6 = 0 : z7 = 0
    lateCount = lateCount + 1
    If lateCount > 40 Then WScript.Echo "past 40"
    If lateCount < 3 Then lateCount = lateCount + 2
    lateTotal = (lateCount * 10 + 1) Mod 7
    WScript.Echo "late " & lateCount & " " & lateTotal & " " & (lateCount - 1) & " " & (z0 + z7)
End Sub

Late
ExecuteGlobal "Dim lateCount, lateTotal : lateCount = 40"
Late
Late
WScript.Echo "module " & Eval("lateCount & "" "" & lateTotal")

' A procedure that has given an implicit local a value keeps that one variable while it runs,
' whatever text defines the name meanwhile: its statements, Eval and Execute all read it. Its
' later calls, and other procedures, use the module's variable.
Sub KeepsLocal()
    keptName = 5
    ExecuteGlobal "Dim keptName : keptName = 100"
    WScript.Echo "kept", keptName, Eval("keptName")
    Execute "WScript.Echo ""kept in Execute"", keptName"
    keptName = keptName + 1
    WScript.Echo "kept after", keptName, Eval("keptName")
End Sub
Sub UsesModule()
    keptName = keptName + 1
    WScript.Echo "other procedure", keptName, Eval("keptName")
End Sub
KeepsLocal
WScript.Echo "module after the call", Eval("keptName")
KeepsLocal
UsesModule
