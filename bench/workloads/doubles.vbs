' Double arithmetic in a loop: / always gives a Double, and the sums stay Doubles. The
' checksum is taken from whole parts so that every language prints the same digits. An
' optional second argument sets the number of iterations.
Sub Main(n)
    Dim acc, y, i
    acc = 0
    y = 1
    For i = 1 To n
        acc = acc + i / 3
        y = y * 0.5 + i * 0.25
    Next
    WScript.Echo "doubles " & Int(acc - Int(acc / 1000003) * 1000003) & " " & Int(y)
End Sub

If WScript.Arguments.Count > 1 Then Main CLng(WScript.Arguments(1)) Else Main 22000000
