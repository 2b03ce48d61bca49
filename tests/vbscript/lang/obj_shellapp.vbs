' Shell.Application, read only: folders, their items, the Details columns and extended
' properties. The files are in fixtures/shell beside this script; nothing is ever changed.
On Error Resume Next

Sub P(label, v)
    If Err.Number <> 0 Then
        WScript.Echo label & " -> error " & Err.Number & ": " & Err.Description
        Err.Clear
    Else
        WScript.Echo label & " -> " & v
    End If
End Sub

Dim app, fso, dir, folder, item, r, names, c, re
Set app = CreateObject("Shell.Application")
Set fso = CreateObject("Scripting.FileSystemObject")
dir = fso.GetAbsolutePathName("fixtures/shell")
P "TypeName", TypeName(app)

Set folder = app.Namespace(dir & "/")
P "Namespace", TypeName(folder) & " " & folder.Title & " " & (folder.Self.Path = dir)
P "ParentFolder", folder.ParentFolder.Title
names = ""
For Each item In folder.Items
    names = names & item.Name & " "
Next
P "Items (hidden ones left out, folders first)", folder.Items.Count & ": " & names
P "Items.Item(0) and by name", folder.Items.Item(0).Name & " " & folder.Items.Item("note.txt").Size
P "Items.Item past the end", folder.Items.Item(99) Is Nothing
P "Namespace of a file", app.Namespace(dir & "/note.txt") Is Nothing
P "Namespace of nothing there", app.Namespace(dir & "/missing") Is Nothing
P "Namespace("""")", app.Namespace("") Is Nothing
P "Namespace(&H28) is home", app.Namespace(&H28).Self.Path = CreateObject("WScript.Shell").ExpandEnvironmentStrings("%HOME%")

Set item = folder.ParseName("image.png")
P "ParseName", TypeName(item) & " " & item.Name & " " & (item.Path = dir & "/image.png")
P "Size Type", item.Size & " " & (item.Type = fso.GetFile(item.Path).Type)
P "ModifyDate", VarType(item.ModifyDate) & " " & (item.ModifyDate = fso.GetFile(item.Path).DateLastModified)
P "IsFolder IsLink IsFileSystem", item.IsFolder & " " & item.IsLink & " " & item.IsFileSystem
P "Parent", item.Parent.Title
P "ParseName of a missing file", folder.ParseName("missing.png") Is Nothing
P "ParseName of a hidden file", folder.ParseName(".hidden").Size
P "ParseName of a link", folder.ParseName("link.txt").IsLink
P "ParseName of a folder", folder.ParseName("sub").IsFolder & " " & folder.ParseName("sub").GetFolder.Items.Count
P "ParseName below", folder.ParseName("sub/inner.txt").Size

' Details: headings for no item, the item's columns otherwise.
For c = 0 To 4
    P "heading " & c, "[" & folder.GetDetailsOf(Empty, c) & "]"
Next
P "heading with Nothing, with Items", folder.GetDetailsOf(Nothing, 2) & " " & folder.GetDetailsOf(folder.Items, 3)
P "name", folder.GetDetailsOf(item, 0)
P "size", folder.GetDetailsOf(item, 1) & " | " & folder.GetDetailsOf(folder.ParseName("sub"), 1) & "|"
P "type", folder.GetDetailsOf(item, 2) = item.Type
Set re = New RegExp
re.Pattern = "^\d{1,2}/\d{1,2}/\d{4} \d{1,2}:\d\d (AM|PM)$"
P "date modified", re.Test(folder.GetDetailsOf(item, 3))
P "column 9", "[" & folder.GetDetailsOf(item, 9) & "]"
r = Empty: r = folder.GetDetailsOf("x", 0): P "GetDetailsOf(""x"")", r

' Extended properties, the image's read from its header.
For Each c In Array("System.Image.Dimensions", "System.Image.HorizontalSize", "system.image.verticalsize", _
                    "System.MIMEType", "System.Size", "System.ItemNameDisplay")
    P c, item.ExtendedProperty(c)
Next
P "System.ItemTypeText", item.ExtendedProperty("System.ItemTypeText") = item.Type
P "System.DateModified", item.ExtendedProperty("System.DateModified") = item.ModifyDate
P "unknown property", IsEmpty(item.ExtendedProperty("System.No.Such.Thing"))
P "dimensions of a text", IsEmpty(folder.ParseName("note.txt").ExtendedProperty("System.Image.Dimensions"))

' Nothing changes and nothing starts.
folder.CopyHere dir & "/note.txt": P "CopyHere", ""
folder.MoveHere dir & "/note.txt": P "MoveHere", ""
folder.NewFolder "created": P "NewFolder", ""
item.InvokeVerb "open": P "InvokeVerb", ""
item.Name = "renamed.png": P "rename", ""
app.ShellExecute "touch", "started.txt": P "ShellExecute", ""
app.Open dir: P "Open", ""
P "still the same files", folder.Items.Count & " " & fso.FolderExists(dir & "/created") & " " & fso.FileExists("started.txt")
