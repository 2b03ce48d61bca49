' A literal or constant keeps its type in a comparison: the variant on the other side is
' converted to it. Two variants compare by the variant rules (a number is less than a string).
Const LIMIT = 18
Dim s, age, n, v1, v2
s = "1"
WScript.Echo s = 1, 1 = s, s < 2, s <> 1, s = -1
s = "-1": WScript.Echo s = -1, s < -0.5, (s = -1) = True
s = "1"
age = "25": If age > 18 Then WScript.Echo "adult" Else WScript.Echo "minor"
age = "5": If age > 18 Then WScript.Echo "adult" Else WScript.Echo "minor"
age = "5": If age > LIMIT Then WScript.Echo "adult" Else WScript.Echo "minor"
WScript.Echo "10" > 9, 9 < "10"
n = 1: WScript.Echo n = "1", "1" = n, n = "01"
n = 10: WScript.Echo n > "9"
v1 = "100": v2 = 20
WScript.Echo v1 > v2, v1 > CLng("20"), v1 = 100
Select Case s
  Case 1: WScript.Echo "num"
  Case "1": WScript.Echo "str"
End Select
Select Case age
  Case 1, 5, 9: WScript.Echo "single digit"
  Case Else: WScript.Echo "else"
End Select
If "7" > 10 Then WScript.Echo "big" Else WScript.Echo "text 7 vs 10 compares as numbers"
' Text that is no number against a numeric literal is a type mismatch; two variables compare
' by the variant rules (a number is less than a string).
s = "abc" : n = 1
WScript.Echo s > n, n < s, n = s
On Error Resume Next
Dim r
For Each r In Array("s = 1", "s > 1", "1 < s", "s = LIMIT", """abc"" = 5", "s = True", """"" = 0")
    Err.Clear
    Execute "WScript.Echo " & r
    WScript.Echo Err.Number, "|", r
Next
On Error GoTo 0
' Against a Boolean literal, text is read as a Boolean; a Boolean variable against text
' literal is read as text.
Dim b : b = True
WScript.Echo "True" = True, "false" = False, "#TRUE#" = True, b = "True", b = "-1"
