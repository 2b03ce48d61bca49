' RegExp: properties, Test, Execute with its Match and SubMatches objects, Replace with the
' $ forms, the dialect's anchors and classes, and pattern errors.
On Error Resume Next
Dim re, ms, m, s, sm, x

Sub P(label, v)
    If Err.Number <> 0 Then
        WScript.Echo label & " -> error " & Err.Number & ": " & Err.Description
        Err.Clear
    Else
        WScript.Echo label & " -> " & v
    End If
End Sub

Function Matches(pattern, flags, subject)
    Dim r, mc, x, out
    Set r = New RegExp
    r.Pattern = pattern
    r.Global = InStr(flags, "g") > 0
    r.IgnoreCase = InStr(flags, "i") > 0
    r.MultiLine = InStr(flags, "m") > 0
    Set mc = r.Execute(subject)
    out = mc.Count & ":"
    For Each x In mc
        out = out & " [" & x.FirstIndex & "," & x.Length & "," & Replace(x.Value, vbLf, "\n") & "]"
    Next
    Matches = out
End Function

Set re = New RegExp
P "defaults", "'" & re.Pattern & "' " & re.Global & " " & re.IgnoreCase & " " & re.MultiLine
re.Pattern = "(\w+)@(\w+)\.com"
P "Test", re.Test("mail bob@example.com now")
P "Test no match", re.Test("nobody here")
Set ms = re.Execute("bob@example.com, ann@test.com")
P "not Global Count", ms.Count
re.Global = True
Set ms = re.Execute("bob@example.com, ann@test.com")
P "Global Count", ms.Count
For Each m In ms
    P "match", m.FirstIndex & ":" & m.Value & ":" & m.Length & " subs " & m.SubMatches.Count & _
               " " & m.SubMatches(0) & "/" & m.SubMatches.Item(1)
Next
P "default members", ms(1) & " " & ms.Item(0).Value
s = ""
For Each sm In ms(0).SubMatches
    s = s & sm & ";"
Next
P "For Each SubMatches", s
x = ms(2): P "Item out of range", x
P "Replace groups", re.Replace("bob@example.com, ann@test.com", "$2:$1")
re.Global = False
P "Replace first only", re.Replace("bob@example.com, ann@test.com", "<$&>")

re.Pattern = "b"
P "Replace specials", re.Replace("abc", "[$`|$&|$'|$$|$0|$3]")
P "Replace with values", re.Replace("abc", True) & " " & re.Replace("abc", False) & " " & re.Replace("abc", 12) & " " & re.Replace("abc", Empty)
Set rb = New RegExp
rb.Pattern = True
P "Boolean pattern and subject", rb.Pattern & " " & rb.Test(-1) & " " & rb.Test(True) & " " & rb.Replace(True, "x")
re.Pattern = "(a)|(b)"
Set m = re.Execute("b")(0)
P "unmatched group IsEmpty", IsEmpty(m.SubMatches(0)) & " " & m.SubMatches(1)

' the dialect
P "IgnoreCase", Matches("HELLO", "i", "say hello")
P "case kept", Matches("HELLO", "", "say hello")
P "^ without MultiLine", Matches("^\w", "g", "ab" & vbLf & "cd")
P "^ with MultiLine", Matches("^\w", "gm", "ab" & vbLf & "cd")
P "$ only at the end", Matches("b$", "", "ab" & vbLf)
P "$ with MultiLine", Matches("b$", "gm", "ab" & vbCrLf & "cb")
P "dot and newline", Matches("a.b", "g", "a" & vbLf & "b a-b")
P "empty pattern", Matches("", "g", "abc")
P "empty matches advance", Matches("x*", "g", "axb")
P "lazy", Matches("<.+?>", "", "<a><b>")
P "lookahead", Matches("\d+(?=%)", "g", "50% of 20")
P "negative lookahead", Matches("\b\d+\b(?!%)", "g", "50% of 20")
P "backreference", Matches("(\w)\1", "g", "hello committee")
P "classes", Matches("[\d-f]+", "g", "1-f9 x")
P "\s and \w", Matches("\w+\s\w+", "", "..ab  cd ef")
P "escaped braces", Matches("a{2}b{", "", "aaab{")
re.Pattern = ""
re.Global = True
P "empty pattern Replace", re.Replace("abc", "-")

' pattern errors come when the pattern is used
re.Pattern = "a**"
P "Pattern set", re.Pattern
x = re.Test("a"): P "a**", x
re.Pattern = "[abc"
x = re.Test("a"): P "[abc", x
re.Pattern = "(abc"
x = re.Test("a"): P "(abc", x
re.Pattern = "[z-a]"
x = re.Test("a"): P "[z-a]", x
re.Pattern = "*a"
x = re.Execute("a").Count: P "*a", x
