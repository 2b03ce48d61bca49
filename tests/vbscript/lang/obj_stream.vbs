' ADODB.Stream: binary and text reading, character sets, positions, and its errors. The
' files read are in fixtures/stream beside this script; the object never writes a file.
On Error Resume Next

Sub P(label, v)
    If Err.Number <> 0 Then
        WScript.Echo label & " -> error " & Err.Number & " (" & Err.Source & "): " & Err.Description
        Err.Clear
    Else
        WScript.Echo label & " -> " & v
    End If
End Sub

Function Hexes(b)
    Dim i, r
    For i = 1 To LenB(b)
        r = r & Right("0" & Hex(AscB(MidB(b, i, 1))), 2) & " "
    Next
    Hexes = "[" & Trim(r) & "]"
End Function

Function Codes(t)
    Dim i, r
    For i = 1 To Len(t)
        r = r & AscW(Mid(t, i, 1)) & " "
    Next
    Codes = "[" & Trim(r) & "]"
End Function

Const adTypeBinary = 1, adTypeText = 2, adReadLine = -2
Dim s, d, r, fso
Set fso = CreateObject("Scripting.FileSystemObject")

Set s = CreateObject("ADODB.Stream")
P "defaults", TypeName(s) & " " & s.Type & " " & s.State & " " & s.Charset & " " & s.LineSeparator & " " & s.Mode
r = Empty: r = s.Size: P "Size when closed", r
r = Empty: r = s.Read: P "Read when closed", r
s.Open
P "open", s.State & " " & s.Size & " " & s.Position & " " & s.EOS
s.Open: P "Open twice", s.State
s.Mode = 3: P "Mode while open", s.Mode
s.Close
s.Close: P "Close twice", s.State

' Binary reading.
s.Type = adTypeBinary
s.Open
s.LoadFromFile "fixtures/stream/bytes.bin"
P "loaded", s.Size & " " & s.Position & " " & s.EOS
r = s.Read(4): P "Read(4)", TypeName(r) & " " & Hexes(r) & " at " & s.Position
r = s.Read: P "Read rest", Hexes(r) & " EOS " & s.EOS
P "Read at end", IsNull(s.Read) & " " & IsNull(s.Read(2))
s.Position = 10: r = s.Read(100): P "Read past end", Hexes(r)
s.Position = 14: P "Position past end grows", s.Size
s.Position = 0: r = s.Read(0): P "Read(0)", TypeName(r) & " " & UBound(r)
s.Position = 3: s.SetEOS: P "SetEOS", s.Size & " " & s.EOS
s.Position = 0: s.Write ChrB(1) & ChrB(2) & ChrB(3) & ChrB(4) & ChrB(5)
P "Write over and past the end", s.Size & " " & s.Position
s.Position = 0: P "written", Hexes(s.Read)
r = Empty: r = s.ReadText: P "ReadText on binary", r
s.Write 5: P "Write a number", s.Size
r = Empty: r = s.Read(-3): P "Read(-3)", r
s.Position = -1: P "Position = -1", s.Position
s.Position = 2: s.Type = adTypeText: P "Type at position 2", s.Type
s.LoadFromFile "fixtures/stream/missing.bin": P "missing file", s.Size
s.LoadFromFile "fixtures/stream": P "a folder", s.Size
s.Close

' Text reading: the mark of the character set is skipped, lines end at the separator.
s.Type = adTypeText
s.Charset = "utf-8"
s.Open
s.LoadFromFile "fixtures/stream/utf8.txt"
P "line 1", "[" & s.ReadText(adReadLine) & "] at " & s.Position
r = s.ReadText(2): P "two characters", Codes(r) & " at " & s.Position
r = s.ReadText(2): P "a pair of surrogates", Codes(r) & " at " & s.Position
P "rest of line", "[" & s.ReadText(adReadLine) & "]"
P "last line", "[" & s.ReadText(adReadLine) & "] EOS " & s.EOS
P "ReadText at end", "[" & s.ReadText & "]"
s.Position = 0: P "all", Len(s.ReadText)
r = Empty: r = s.Read: P "Read on text", r
s.Charset = "unicode": P "Charset at position 30", s.Charset
s.Close

s.Charset = "Shift_JIS"
s.LineSeparator = 10
s.Open
s.LoadFromFile "fixtures/stream/sjis-lf.txt"
s.SkipLine
P "after SkipLine", "[" & s.ReadText(adReadLine) & "]"
P "empty line", "[" & s.ReadText(adReadLine) & "]"
P "Shift_JIS line", Codes(s.ReadText(adReadLine)) & " EOS " & s.EOS
s.LineSeparator = 11: P "LineSeparator = 11", s.LineSeparator
s.Close

' Writing text: Unicode puts its mark first, a line separator on request.
s.Charset = "Unicode"
s.LineSeparator = -1
s.Open
s.WriteText "A"
s.WriteText "b", 1
P "Unicode text", s.Size
s.Position = 0: s.Type = adTypeBinary: P "its bytes", Hexes(s.Read)
s.Position = 0: s.Type = adTypeText: P "read back", "[" & s.ReadText(adReadLine) & "]"
s.WriteText "x", 2: P "WriteText option 2", s.Size
s.Write "x": P "Write on text", s.Size
s.Close

' Character sets convert both ways.
For Each r In Array("utf-8", "iso-8859-1", "windows-1252", "us-ascii", "euc-jp", "shift_jis", "utf-16be", "koi8-r")
    s.Charset = r
    s.Open
    s.WriteText ChrW(233) & ChrW(8364) & "A" & ChrW(30011)
    s.Position = 0
    s.Type = adTypeBinary
    d = s.Read
    s.Position = 0
    s.Type = adTypeText
    P r, Hexes(d) & " " & Codes(s.ReadText)
    s.Close
Next
s.Charset = "no-such-set": P "unknown Charset", s.Charset

' Every byte survives a trip through the Western code page.
s.Type = adTypeBinary
s.Open
For r = 0 To 255: s.Write ChrB(r): Next
s.Position = 0
s.Type = adTypeText
s.Charset = "iso-8859-1"
r = s.ReadText
d = Codes(Mid(r, 128, 4))
s.Position = 0
s.SetEOS
s.WriteText r
s.Position = 0
s.Type = adTypeBinary
r = s.Read
P "256 bytes through iso-8859-1", LenB(r) & " " & Hexes(MidB(r, 127, 6)) & " " & d
s.Close

' CopyTo copies from the position: bytes from a binary stream, characters from a text one.
Set d = CreateObject("ADODB.Stream")
d.Type = adTypeBinary
d.Open
s.Type = adTypeBinary
s.Open
s.LoadFromFile "fixtures/stream/bytes.bin"
s.Position = 1
s.CopyTo d, 3
P "CopyTo 3 bytes", d.Size & " " & s.Position
s.CopyTo d
d.Position = 0
P "copied", Hexes(d.Read)
s.CopyTo fso: P "CopyTo not a stream", s.Position
s.Close
d.Close

' x-user-defined keeps each byte in a character of its own, and writes it back unchanged.
s.Type = adTypeText
s.Charset = "x-user-defined"
s.Open
s.LoadFromFile "fixtures/stream/bytes.bin"
t = s.ReadText(4)
P "x-user-defined", Codes(t) & " " & Hex(AscW(Mid(t, 4, 1)) And &HFF)
s.Position = 0
s.SetEOS
s.WriteText ChrW(&HF789) & "A" & ChrW(&H3042)
s.Position = 0
s.Type = adTypeBinary
P "x-user-defined written", Hexes(s.Read)
s.Close

' The _autodetect names read the encoding from the bytes: a mark, UTF-8, Shift_JIS, EUC-JP.
For Each f In Array("utf8.txt", "utf8-nomark.txt", "sjis-crlf.txt", "euc.txt", "utf16.txt")
    s.Type = adTypeText
    s.Charset = "_autodetect_all"
    s.Open
    s.LoadFromFile "fixtures/stream/" & f
    t = s.ReadText(adReadLine)
    s.Position = 0
    P "_autodetect_all " & f, t & " " & Len(t) & " " & s.ReadText(1)
    s.Close
Next
s.Charset = "_autodetect": P "_autodetect", s.Charset

' Nothing is ever written, nothing outside memory is opened.
s.Open
s.WriteText "data"
s.SaveToFile "saved.txt", 2: P "SaveToFile", s.State
P "no file saved", fso.FileExists("saved.txt")
s.Close
s.Open "URL=http://example.com/": P "Open a URL", s.State
