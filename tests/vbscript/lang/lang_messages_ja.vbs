' Under a Japanese locale the engine speaks Japanese: error descriptions, their sources, the
' objects' own messages and the shell's texts, as on a Japanese system.
On Error Resume Next

Sub P(label, v)
    If Err.Number <> 0 Then
        WScript.Echo label & " -> " & Err.Number & " [" & Err.Source & "] " & Err.Description
        Err.Clear
    Else
        WScript.Echo label & " -> " & v
    End If
End Sub

Dim r, st, folder
r = Empty: r = 1 / 0: P "1 / 0", r
r = Empty: r = CLng("x"): P "CLng(""x"")", r
r = Empty: r = nothingHere.Name: P "nothingHere.Name", r
r = Empty: r = Array(1)(5): P "Array(1)(5)", r
r = Empty: r = CreateObject("No.Such.Object"): P "CreateObject", r
ExecuteGlobal "If True Then": P "ExecuteGlobal ""If True Then""", ""
r = Empty: r = Eval("1 +"): P "Eval(""1 +"")", r
Err.Raise 5: P "Err.Raise 5", ""
Err.Raise 31999: P "Err.Raise 31999", ""
Err.Raise 1000, "Mine", "自分の説明": P "Err.Raise with a description", ""

Set st = CreateObject("ADODB.Stream")
r = Empty: r = st.Read: P "closed stream", r
st.Open
st.LoadFromFile "fixtures/stream/missing.bin": P "missing file", ""
st.SaveToFile "x.bin": P "SaveToFile", ""
r = Empty: r = CreateObject("WScript.Shell").RegRead("HKCR\.no-such-extension\"): P "RegRead", r
Set folder = CreateObject("Shell.Application").Namespace(CreateObject("Scripting.FileSystemObject").GetAbsolutePathName("fixtures/shell"))
P "headings", folder.GetDetailsOf(Empty, 0) & " " & folder.GetDetailsOf(Empty, 1) & " " & _
    folder.GetDetailsOf(Empty, 2) & " " & folder.GetDetailsOf(Empty, 3)
P "size", folder.GetDetailsOf(folder.ParseName("note.txt"), 1)
P "type", folder.GetDetailsOf(folder.ParseName("image.png"), 2)

On Error GoTo 0
r = "a" * 2
