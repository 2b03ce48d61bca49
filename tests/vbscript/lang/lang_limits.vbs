' Limits: runaway recursion, deep nesting and huge allocations fail with errors, not crashes.
On Error Resume Next
Function Down(n) : Down = Down(n + 1) : End Function
Dim depth : depth = 0
Sub Dive(n)
    depth = n
    If n < 1000000 Then Dive n + 1
End Sub
Dive 1
WScript.Echo "recursion", Err.Number, Err.Description, depth > 100
Err.Clear
x = Down(1)
WScript.Echo "function recursion", Err.Number
Err.Clear
Function Ok(n)
    If n = 0 Then Ok = 0 Else Ok = 1 + Ok(n - 1)
End Function
WScript.Echo "moderate recursion works", Ok(500)
Dim s, i
s = String(100000, "(") & "1" & String(100000, ")")
x = Eval(s)
WScript.Echo "nested expression", Err.Number
Err.Clear
s = ""
For i = 1 To 100000 : s = s & "If True Then" & vbLf : Next
For i = 1 To 100000 : s = s & "End If" & vbLf : Next
ExecuteGlobal s
WScript.Echo "nested blocks", Err.Number
Err.Clear
WScript.Echo "nested 50 works", Eval(String(50, "(") & "2" & String(50, ")"))
ReDim big(100000, 100000)
WScript.Echo "huge array", Err.Number, Err.Description
Err.Clear
Class Link : Public NextLink : End Class
Dim head, node
Set head = New Link
Set node = head
For i = 1 To 200000
    Set node.NextLink = New Link
    Set node = node.NextLink
Next
Set node = Nothing
Set head = Nothing
WScript.Echo "long chain released", Err.Number
' Upper bounds at the edge of a Long: Out of memory, in every place arrays are made.
ExecuteGlobal "Dim edge(2147483647)"
WScript.Echo "Dim at the edge", Err.Number : Err.Clear
ReDim edge2(2147483647)
WScript.Echo "ReDim at the edge", Err.Number : Err.Clear
ReDim edge2(2, 2147483647)
WScript.Echo "ReDim 2-D at the edge", Err.Number : Err.Clear
Class WideField : Public f(2147483647) : End Class
Set node = New WideField
WScript.Echo "field at the edge", Err.Number : Err.Clear
Sub WideLocal : Dim loc(2147483647) : End Sub
WideLocal
WScript.Echo "local at the edge", Err.Number : Err.Clear
' A default member without parameters that returns its own object is given the arguments
' again and again.
Class SelfDefault
    Public Default Property Get V
        Set V = Me
    End Property
End Class
Set node = New SelfDefault
x = node(1)
WScript.Echo "default member returning itself", Err.Number : Err.Clear
