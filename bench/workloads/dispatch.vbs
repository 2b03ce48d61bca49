' Dispatch on file names, as a FileType function does: split off the extension, fold its
' case and choose among text constants with Select Case.
Function Kind(name)
    Dim p, ext
    p = InStrRev(name, ".")
    If p = 0 Then
        ext = ""
    Else
        ext = LCase(Mid(name, p + 1))
    End If
    Select Case ext
        Case "txt", "log", "md": Kind = 1
        Case "jpg", "jpeg", "png", "gif": Kind = 2
        Case "exe", "dll": Kind = 3
        Case "zip", "7z", "gz": Kind = 4
        Case "vbs", "js": Kind = 5
        Case Else: Kind = 0
    End Select
End Function

Sub Main()
    Dim exts, names(999), i, k, rep, total
    exts = Split("TXT log Md jpg JPEG png gif exe dll zip 7z gz vbs js doc bin", " ")
    k = 11
    For i = 0 To 999
        k = (k * 1103 + 4567) Mod 65536
        names(i) = "file" & k & "." & exts(k Mod 16)
    Next
    names(7) = "noext"
    total = 0
    For rep = 1 To 1000
        For i = 0 To 999
            total = (total + Kind(names(i)) * (i Mod 7 + 1)) Mod 1000003
        Next
    Next
    WScript.Echo "dispatch " & total
End Sub

Main
