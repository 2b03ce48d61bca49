' RegExp on texts that take the matcher deep: the match is found, or an error says it could
' not be; never "no match" for a text that matches. A Replace keeps the pattern and flags it
' started with while its callback changes them.
On Error Resume Next
Dim re, words, i, subjects, c

Sub P(label, v)
    If Err.Number <> 0 Then
        WScript.Echo label & " -> error " & Err.Number & ": " & Err.Description
        Err.Clear
    Else
        WScript.Echo label & " -> " & v
    End If
End Sub

words = ""
For i = 1 To 20000 : words = words & "word" & (i Mod 10) & " " : Next
words = RTrim(words)
' pattern, subject, what the subject is
subjects = Array( _
    "(a|b)*c", String(20000, "a") & "c", "20000 a's and c", _
    "(a|b)*c", String(2000000, "a") & "c", "two million a's and c", _
    "^(\w+\s?)*$", words, "20000 words", _
    "^(\w+\s?)*$", words & "!", "20000 words and !")
Set re = New RegExp
re.Global = True
Dim x, label
For c = 0 To UBound(subjects) Step 3
    re.Pattern = subjects(c)
    label = subjects(c) & " on " & subjects(c + 2)
    x = re.Test(subjects(c + 1)) : P label & ": Test", x
    x = re.Execute(subjects(c + 1)).Count : P label & ": Execute", x
    x = Len(re.Replace(subjects(c + 1), "x")) : P label & ": Replace", x
Next

' Backtracking without end: an error, not "no match".
re.Pattern = "^(a+)+$"
x = re.Test(String(28, "a") & "!") : P "^(a+)+$ on 28 a's and !", x

' Callbacks that change the RegExp under its Replace.
Function Regroup(m, p1, pos, src)
    re.Pattern = "(a)(b)?"
    re.Global = False
    Regroup = "[" & m & p1 & pos & re.Test("ab") & "]"
End Function
Function Drop(m, p1, pos, src)
    Set re = Nothing
    Drop = "<" & m & ">"
End Function
Dim r2
Set re = New RegExp : re.Pattern = "(a)" : re.Global = True
x = re.Replace("a-ab-a", GetRef("Regroup")) : P "callback changes the pattern", x
P "pattern afterwards", re.Pattern & " " & re.Global
Set re = New RegExp : re.Pattern = "(a)" : re.Global = True
Set r2 = re
x = r2.Replace("a-a-a", GetRef("Drop")) : P "callback drops the RegExp", x
Set r2 = Nothing
Set re = New RegExp : re.Pattern = "(a)" : re.Global = True
x = re.Replace("a-a-a", GetRef("Drop")) : P "callback drops the last reference", x
