' Scripting.FileSystemObject: path arithmetic, File and Folder objects, their collections,
' reading text streams, and the errors (the object never writes).
' The files read are in fixtures/fso beside this script.
On Error Resume Next
Dim fso, base, pth, f, fo, ts, s, x

Sub P(label, v)
    If Err.Number <> 0 Then
        WScript.Echo label & " -> error " & Err.Number & ": " & Err.Description
        Err.Clear
    Else
        WScript.Echo label & " -> " & v
    End If
End Sub

Set fso = CreateObject("Scripting.FileSystemObject")
P "TypeName", TypeName(fso)

' path parts: "/" is the only delimiter
For Each pth In Array("/a/b.txt", "/a", "/", "", "x.tar.gz", "dir/sub/", "C:\dir\f.txt", "/x/.profile")
    P "parts of '" & pth & "'", "[" & fso.GetParentFolderName(pth) & "][" & _
        fso.GetFileName(pth) & "][" & fso.GetBaseName(pth) & "][" & fso.GetExtensionName(pth) & "]"
Next
P "BuildPath", fso.BuildPath("/a", "b") & " " & fso.BuildPath("/a/", "b")
P "GetAbsolutePathName", fso.GetAbsolutePathName("/a/./b/../c/")
Set x = New RegExp
x.Pattern = "^rad[0-9A-F]{5}\.tmp$"
P "GetTempName form", x.Test(fso.GetTempName)

base = fso.GetAbsolutePathName("fixtures/fso")
P "FileExists file", fso.FileExists(base & "/a.txt")
P "FileExists folder", fso.FileExists(base)
P "FileExists missing", fso.FileExists(base & "/none")
P "FolderExists folder", fso.FolderExists(base & "/sub/")
P "FolderExists file", fso.FolderExists(base & "/a.txt")

Set f = fso.GetFile(base & "/sub/../a.txt")
P "File TypeName", TypeName(f)
P "File Name", f.Name
P "File Path", f.Path = base & "/a.txt"
P "File default", f = f.Path
P "File Size", f.Size & " " & TypeName(f.Size)
P "File Attributes", f.Attributes
P "hidden Attributes", fso.GetFile(base & "/.dot").Attributes
P "File dates", TypeName(f.DateLastModified) & " " & TypeName(f.DateCreated) & " " & _
                TypeName(f.DateLastAccessed)
P "File ParentFolder", f.ParentFolder.Path = base
P "File Type given", f.Type <> ""
x = Empty: x = TypeName(fso.GetFile(base & "/none")): P "GetFile missing", x
x = Empty: x = TypeName(fso.GetFile(base)): P "GetFile folder", x

Set fo = fso.GetFolder(base)
P "Folder TypeName", TypeName(fo) & " " & fo.Name & " " & fo.IsRootFolder
P "Folder Attributes", fo.Attributes And 16
P "Files Count", fo.Files.Count
s = ""
For Each x In fo.Files
    s = s & x.Name & ";"
Next
P "Files sorted", s
P "Files item", fo.Files("B.md").Size
x = Empty: x = fo.Files("nope").Name: P "Files missing item", x
P "SubFolders", fo.SubFolders.Count & " " & fo.SubFolders("sub").Name
P "sub file size", fo.SubFolders("sub").Files("inner.dat").Size
P "Folder Size", fo.SubFolders("sub").Size
P "root", fso.GetFolder("/").IsRootFolder & " " & (fso.GetFolder("/").ParentFolder Is Nothing)
x = Empty: x = TypeName(fso.GetFolder(base & "/none")): P "GetFolder missing", x
P "GetDrive", TypeName(fso.GetDrive("/")) & " " & fso.GetDrive("/").Path & " " & _
              fso.GetDrive("/").RootFolder.IsRootFolder & " " & fso.DriveExists("/")
P "GetSpecialFolder temp", TypeName(fso.GetSpecialFolder(2))
x = Empty: x = TypeName(fso.GetSpecialFolder(7)): P "GetSpecialFolder bad", x

' reading
Set ts = fso.OpenTextFile(base & "/a.txt")
P "TextStream TypeName", TypeName(ts)
P "ReadLine", ts.ReadLine
P "Line", ts.Line
P "Read(2)", ts.Read(2)
P "Column", ts.Column
P "AtEndOfLine", ts.AtEndOfLine
ts.SkipLine
P "ReadAll", ts.ReadAll
P "AtEndOfStream", ts.AtEndOfStream
x = Empty: x = ts.ReadLine: P "ReadLine at end", x
ts.Write "x"
P "Write to a reading stream", "no error"
ts.Close
P "UTF-8 with mark", fso.OpenTextFile(base & "/utf8bom.txt").ReadLine
P "UTF-16 with mark", fso.OpenTextFile(base & "/utf16.txt").ReadLine
P "UTF-16 asked", fso.OpenTextFile(base & "/utf16.txt", 1, False, -1).ReadLine
P "bytes as UTF-16", AscW(fso.OpenTextFile(base & "/a.txt", 1, False, -1).Read(1))
P "OpenAsTextStream", f.OpenAsTextStream.ReadLine
P "Read(0)", fso.OpenTextFile(base & "/sub/inner.dat").Read(0) = ""
' bytes that are not UTF-8 are read in the code page, one character a byte where it has one
s = fso.OpenTextFile(base & "/../stream/bytes.bin").ReadAll
P "binary file", Len(s) & ": " & Asc(s) & " " & Mid(s, 2, 3) & " " & Asc(Right(s, 1))
P "Shift_JIS line", fso.OpenTextFile(base & "/../stream/sjis-crlf.txt").ReadLine

' everything that would write is refused
x = Empty: x = TypeName(fso.OpenTextFile(base & "/a.txt", 2)): P "OpenTextFile for writing", x
x = Empty: x = TypeName(fso.OpenTextFile(base & "/a.txt", 8)): P "OpenTextFile for appending", x
x = Empty: x = TypeName(fso.OpenTextFile(base & "/none")): P "OpenTextFile missing", x
x = Empty: x = TypeName(fso.OpenTextFile(base & "/none", 1, True)): P "OpenTextFile create", x
fso.CreateTextFile base & "/new.txt"
P "CreateTextFile", fso.FileExists(base & "/new.txt")
fso.DeleteFile base & "/a.txt"
P "DeleteFile", fso.FileExists(base & "/a.txt")
fso.CopyFile base & "/a.txt", base & "/copy.txt"
P "CopyFile", fso.FileExists(base & "/copy.txt")
fso.CreateFolder base & "/newdir"
P "CreateFolder", fso.FolderExists(base & "/newdir")

' Paths joined with "\" as on Windows reach the file when no name holds the "\" itself.
P "joined with \", fso.FileExists(base & "\a.txt") & " " & fso.FileExists(base & "/\a.txt") & " " & _
    fso.FolderExists(base & "\sub\") & " " & fso.FileExists(base & "\none.txt")
P "GetFile with \", fso.GetFile(base & "/\a.txt").Path = fso.GetFile(base & "/a.txt").Path
P "OpenTextFile with \", fso.OpenTextFile(base & "\a.txt").ReadLine
Set st = CreateObject("ADODB.Stream")
st.Type = 1 : st.Open : st.LoadFromFile base & "\a.txt"
P "Stream with \", st.Size = fso.GetFile(base & "/a.txt").Size
P "Shell with \", CreateObject("Shell.Application").Namespace(base & "\").ParseName("a.txt").Name
