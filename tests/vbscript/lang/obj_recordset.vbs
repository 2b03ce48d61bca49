' ADODB.Recordset in memory, as scripts use it to turn bytes into text and back. It reaches no
' data source: opening one, saving and connecting are refused.
Sub P(label, v) : WScript.Echo label & ": " & v : End Sub
Const adLongVarBinary = 205, adLongVarChar = 201, adLongVarWChar = 203, adInteger = 3, adVarChar = 200

Function BinaryToString(bin)
    Dim rs
    Set rs = CreateObject("ADODB.Recordset")
    rs.Fields.Append "m", adLongVarChar, LenB(bin)
    rs.Open
    rs.AddNew
    rs("m").AppendChunk bin
    rs.Update
    BinaryToString = rs("m")
End Function

Function StringToBinary(text)
    Dim rs
    Set rs = CreateObject("ADODB.Recordset")
    rs.Fields.Append "m", adLongVarBinary, LenB(text)
    rs.Open
    rs.AddNew
    rs("m").AppendChunk text & ChrB(0)
    rs.Update
    StringToBinary = rs("m").GetChunk(LenB(text))
End Function

Dim st, bin, s, b
Set st = CreateObject("ADODB.Stream")
st.Type = 1 : st.Open : st.LoadFromFile "fixtures/stream/bytes.bin"
bin = st.Read(6)
s = BinaryToString(bin)
P "bytes as text", Len(s) & " " & Mid(s, 2, 3) & " " & AscW(Left(s, 1))
b = StringToBinary(ChrB(&H89) & ChrB(&H50) & ChrB(&H4E))
P "text as bytes", TypeName(b) & " " & LenB(b) & " " & Hex(AscB(b))

' Wide text reads the bytes as UTF-16; a binary field gives its bytes back in chunks.
Dim rs, f
Set rs = CreateObject("ADODB.Recordset")
rs.Fields.Append "w", adLongVarWChar, 10
rs.Fields.Append "bin", adLongVarBinary, 10
rs.Fields.Append "n", adInteger
rs.Open
rs.AddNew
rs("w").AppendChunk ChrB(&H42) & ChrB(&H30) & ChrB(&H44) & ChrB(&H30)
rs.Fields("bin").AppendChunk ChrB(1) & ChrB(2) & ChrB(3)
rs("n") = "42"
rs.Update
P "wide", rs("w").Value & " " & rs("w").ActualSize
P "chunks", LenB(rs("bin").GetChunk(2)) & " " & LenB(rs("bin").GetChunk(2)) & " " & IsNull(rs("bin").GetChunk(2))
P "number", TypeName(rs("n").Value) & " " & rs.Fields(2).Name & " " & rs.Fields.Count & " " & rs.RecordCount
For Each f In rs.Fields : s = s & f.Name & "," : Next
P "for each", Mid(s, InStr(s, "w,"))

' Records, moving, and the errors.
rs.AddNew Array("w", "n"), Array("second", 7)
rs.MoveFirst
P "first", rs("w") & " " & rs.BOF & " " & rs.EOF
rs.MoveNext
P "second", rs("w") & " " & rs("n")
rs.MoveNext
P "past the end", rs.EOF
On Error Resume Next
s = rs("w").Value
P "no current record", Err.Number
Err.Clear
s = rs("none").Value
P "no such field", Err.Number
Err.Clear
rs.Fields.Append "late", adVarChar, 5
P "append while open", Err.Number
Err.Clear
rs.Close
P "closed", rs.State
s = rs.EOF
P "EOF when closed", Err.Number
Err.Clear
rs.Open "SELECT * FROM files", "Provider=Anything"
P "open a source", Err.Number & " " & Err.Description
Err.Clear
rs.Save "out.xml"
P "save", Err.Number
