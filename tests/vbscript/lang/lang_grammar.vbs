' The grammar's corners: where statements may stand, where definitions may stand, what
' may take a member or an argument list, and words that are names in one place and
' statements in another.
Option Explicit
Dim x, a, r

' A statement may run straight into the End of its block, and may follow a parameter list
' or a Case item on their line.
x = 1
If x = 1 Then
    WScript.Echo "end if on the line" End If
Sub OneLine() WScript.Echo "after the parameter list"
End Sub
OneLine
Function Twice(n) Twice = n * 2 End Function
WScript.Echo "function", Twice(21)
Class Box
    Public v
    Private Sub Class_Initialize() v = 7 End Sub
    Public Property Get Doubled() Doubled = v * 2 End Property
    Public Function Me2() Set Me2 = Me End Function
    Dim hidden End Class
For Each x In Array(1, 2, 3)
    Select Case x
    Case 1 WScript.Echo "case", x, "one"
    Case 2, 3 WScript.Echo "case", x, "two or three"
    End Select
Next
Select Case 9
Case 1
Case Else WScript.Echo "case else on the line"
End Select
' A one-line If may close with End If, after a colon or without one, and ends at the End of
' the block it stands in.
If x = 3 Then WScript.Echo "one-line end if" End If
If x = 3 Then : WScript.Echo "colon then" : End If
If x = 0 Then WScript.Echo "no" Else WScript.Echo "else end if" : End If
Function Sign(n) : If n < 0 Then Sign = -1 Else Sign = 1 : End Function
WScript.Echo "one-line If in a one-line Function", Sign(-5), Sign(5)

' Definitions inside a module-level block belong to the module, whatever the condition.
If False Then
    Sub InsideIf
        WScript.Echo "defined inside If"
    End Sub
End If
InsideIf

' A member of a parenthesised or New expression; arguments after parentheses.
WScript.Echo "members", (New Box).v, (New Box).Doubled, (New Box).Me2.v
Call (New Box).Me2
x = (New Box).Doubled
WScript.Echo "assigned", x
Function Pair() : Pair = Array(10, 20) : End Function
a = Array(5, 6)
WScript.Echo "indexed", (Pair)(1), ((a))(0), (a)(1)
' A statement's first parenthesis stands for its first argument.
WScript.Echo (New Box).v + 1, (a)(0)

' Defined again, the later definition wins, at module level and in a class.
Sub Again : WScript.Echo "first" : End Sub
Sub Again : WScript.Echo "second" : End Sub
Again
Class Redefined
    Function Who() : Who = "first" : End Function
    Function Who() : Who = "second" : End Function
End Class
WScript.Echo "in a class", (New Redefined).Who

' Property, Erase and Default as names.
Dim property, erase, default
property = 1 : erase = 2 : default = 3
WScript.Echo "names", property, erase, default, property + erase * default
Class Words
    Public Default Property Get Property() : Property = "prop" : End Property
    Public Function Erase(n) : Erase = n + 1 : End Function
End Class
Set r = New Words
WScript.Echo "members named so", r.Property, r.Erase(1), r

' Run-time errors of forms that compile: the language reports them when they run.
On Error Resume Next
Dim cases, c
cases = Array(".Missing = 1", "x = .Missing", "Erase a(0)", "Erase 5", "x = 5 : Erase x")
For Each c In cases
    Err.Clear
    Execute c
    WScript.Echo Err.Number, Err.Description, "|", c
Next
Err.Clear
a = Array(1, 2)
Erase a
WScript.Echo "erased", Err.Number, IsArray(a)

' The Debug object is always there; with no debugger attached its output goes nowhere.
Debug.Write "not shown", 1
Debug.WriteLine "not shown either"
Debug.WriteLine
WScript.Echo "debug", TypeName(Debug), IsObject(Debug)
