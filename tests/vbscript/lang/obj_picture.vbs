' LoadPicture: the kind and size of an image file (in 0.01 mm, at 96 pixels an inch), read from
' its header; formats the original does not load are invalid pictures.
Sub Show(path)
    Dim p
    On Error Resume Next
    Set p = LoadPicture(path)
    If Err.Number <> 0 Then
        WScript.Echo "[" & path & "] error " & Err.Number & " " & Err.Description
    Else
        WScript.Echo "[" & path & "] " & TypeName(p) & " type " & p.Type & " " & p.Width & " x " & _
            p.Height & ", handle " & (p.Handle <> 0) & ", default " & (p = p.Handle) & ", hPal " & p.hPal
    End If
End Sub
Dim n
For Each n In Array("bitmap.bmp", "anim.gif", "photo.jpg", "icon.ico", "drawing.wmf", "vector.emf", _
        "image.png", "notes.bmp", "missing.bmp", "")
    Show "fixtures/picture/" & n
Next
Show ""
Show Null
