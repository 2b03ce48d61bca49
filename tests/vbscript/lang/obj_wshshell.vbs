' WScript.Shell: file classes from the type database, the environment, special folders, and
' the members that would run or write something (they raise "Permission denied" and do
' nothing). The tests run with LC_ALL=C.UTF-8 and TZ=UTC.
On Error Resume Next

Sub P(label, v)
    If Err.Number <> 0 Then
        WScript.Echo label & " -> error " & Err.Number & " (" & Err.Source & "): " & Err.Description
        Err.Clear
    Else
        WScript.Echo label & " -> " & v
    End If
End Sub

Dim sh, fso, r, e, k, found
Set sh = CreateObject("WScript.Shell")
Set fso = CreateObject("Scripting.FileSystemObject")
P "TypeName", TypeName(sh)

' File classes: the extension's class, its MIME type, the class's description.
For Each k In Array("HKCR\.png\", "HKEY_CLASSES_ROOT\.PNG\", "HKCR\.png\Content Type", "HKCR\.txt\", _
                    "HKCR\.txt\Content Type", "HKCR\.jpg\Content Type")
    r = Empty: r = sh.RegRead(k): P k, r
Next
r = Empty: r = sh.RegRead("HKCR\" & sh.RegRead("HKCR\.png\") & "\")
P "class description is File.Type", r = fso.GetFile("fixtures/shell/image.png").Type
For Each k In Array("HKCR\.no-such-extension\", "HKCR\.png\PerceivedType", "HKCR\nosuchclass\", _
                    "HKCU\Software\x", "HKLM\SOFTWARE\Classes\.png\", "HKCR\.png", "nonsense", "HKCR\")
    r = Empty: r = sh.RegRead(k): P k, r
Next

' The environment of the process, whatever kind is asked for.
P "Environment(""PROCESS"")(""TZ"")", sh.Environment("PROCESS")("TZ")
P "Environment(""System"").Item(""TZ"")", sh.Environment("System").Item("TZ")
P "Environment()(""tz"")", sh.Environment()("tz")
P "unset variable", "[" & sh.Environment("PROCESS")("NO_SUCH_VARIABLE_42") & "]"
P "Count > 0", sh.Environment("PROCESS").Count > 0
found = False
For Each e In sh.Environment("PROCESS")
    If e = "TZ=UTC" Then found = True
Next
P "For Each has TZ=UTC", found
r = Empty: r = sh.Environment("Nowhere"): P "Environment(""Nowhere"")", TypeName(r)
sh.Environment("PROCESS")("TZ") = "x": P "setting a variable", sh.Environment("PROCESS")("TZ")
sh.Environment("PROCESS").Remove "TZ": P "removing a variable", sh.Environment("PROCESS")("TZ")
P "ExpandEnvironmentStrings", sh.ExpandEnvironmentStrings("%TZ%|%tz%|%NO_SUCH_VARIABLE_42%|100% of %LC_ALL%|%")
P "TEMP stands for the temporary folder", sh.ExpandEnvironmentStrings("%TEMP%") <> "%TEMP%"

' Folders.
r = sh.SpecialFolders("Desktop")
P "SpecialFolders(""Desktop"") is a path", Left(r, 1) = "/"
P "SpecialFolders(""Templates"") is a path", Left(sh.SpecialFolders.Item("Templates"), 1) = "/"
P "SpecialFolders(""NoSuchFolder"")", "[" & sh.SpecialFolders("NoSuchFolder") & "]"
P "CurrentDirectory", sh.CurrentDirectory = fso.GetAbsolutePathName(".")
sh.CurrentDirectory = "/": P "setting CurrentDirectory", sh.CurrentDirectory = fso.GetAbsolutePathName(".")

' The console answers a Popup as it answers MsgBox.
P "Popup", sh.Popup("Popup text", 1, "Title", 4)

' Nothing runs, nothing is written.
sh.Run "touch ran-by-run.txt", 0, True: P "Run", ""
r = Empty: Set r = sh.Exec("touch ran-by-exec.txt"): P "Exec", TypeName(r)
P "no file appeared", fso.FileExists("ran-by-run.txt") Or fso.FileExists("ran-by-exec.txt")
sh.RegWrite "HKCU\Software\x", 1, "REG_DWORD": P "RegWrite", ""
sh.RegDelete "HKCU\Software\x": P "RegDelete", ""
sh.SendKeys "x": P "SendKeys", ""
sh.AppActivate "x": P "AppActivate", ""
r = Empty: Set r = sh.CreateShortcut("x.lnk"): P "CreateShortcut", TypeName(r)
sh.LogEvent 0, "x": P "LogEvent", ""
