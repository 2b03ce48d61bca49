' RegExp.Replace over a large text: 10.8 million characters of words and numbers, 2 million
' matches, each number wrapped in brackets. Measures the time and the peak memory of one Replace.
Dim k, i, block, text, re, r
k = 7
block = ""
For i = 1 To 1000
    k = (k * 1021 + 12345) Mod 1048576
    block = block & "ab" & (k Mod 1000) & " cd" & (k Mod 97) & " "
Next
text = Replace(Space(1000), " ", block)
Set re = New RegExp
re.Global = True
re.Pattern = "([0-9]+)"
r = re.Replace(text, "<$1>")
WScript.Echo "replace " & Len(text) & " " & Len(r) & " " & Mid(r, 5000000, 24)
