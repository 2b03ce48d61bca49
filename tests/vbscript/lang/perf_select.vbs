' Select Case over constant items: the subject's type decides how it compares, whichever
' path the statement takes.
Function Pick(v)
    Select Case v
        Case 0: Pick = "zero"
        Case 1, 2, 3: Pick = "low"
        Case 40000: Pick = "long"
        Case Else: Pick = "other"
    End Select
End Function

Function Ext(v)
    Select Case v
        Case "txt", "log": Ext = "text"
        Case "TXT": Ext = "upper"
        Case "": Ext = "blank"
    End Select
End Function

Const Big = 7
Function WithConst(v)
    Select Case v
        Case Big: WithConst = "const"
        Case 8: WithConst = "eight"
    End Select
End Function

Dim d : Set d = CreateObject("Scripting.Dictionary")
Dim x
For Each x In Array(0, 2, CLng(3), 40000, 4, 2.0, 2.5, "3", " 3", True, -1, Empty, CByte(1))
    WScript.Echo TypeName(x) & " " & Pick(x)
Next
For Each x In Array("txt", "log", "TXT", "Txt", "", Empty, 0)
    WScript.Echo "[" & Ext(x) & "]"
Next
WScript.Echo WithConst(7) & " " & WithConst(8) & " " & WithConst("7") & " [" & WithConst(9) & "]"
On Error Resume Next
WScript.Echo Pick(Null)
WScript.Echo Err.Number
