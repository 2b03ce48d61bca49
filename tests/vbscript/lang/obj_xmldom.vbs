' The XML document object: an element's typed value turns bytes into hex or base64 text and
' back; small documents are read from text or a local file and searched by XPath. Nothing is
' saved and nothing is fetched.
Sub P(label, v) : WScript.Echo label & ": " & v : End Sub
Dim doc, e, b, i, s
Set doc = CreateObject("Microsoft.XMLDOM")
Set e = doc.createElement("hex")
P "fresh element", TypeName(e) & " " & e.nodeName & " " & IsNull(e.dataType)

' Bytes of every value, an odd count among them, through hex and back.
b = ChrB(0) & ChrB(&H7F) & ChrB(&H80) & ChrB(&HFF) & ChrB(&H0A)
e.dataType = "bin.hex"
e.nodeTypedValue = b
P "hex", e.text & " " & e.dataType
s = e.nodeTypedValue
P "back", TypeName(s) & " " & LenB(s) & " " & AscB(MidB(s, 4, 1)) & " " & (CStr(s) = CStr(b))
e.text = "89504E47 0D0A"
P "upper hex with a blank", LenB(e.nodeTypedValue) & " " & Hex(AscB(e.nodeTypedValue))

Set e = CreateObject("MSXML2.DOMDocument.6.0").createElement("b64")
e.dataType = "bin.base64"
e.nodeTypedValue = ChrB(77) & ChrB(97) & ChrB(110)
P "base64", e.text
s = ""
For i = 1 To 60 : s = s & ChrB(i) : Next
e.nodeTypedValue = s
P "base64 lines", Len(e.text) & " " & InStr(e.text, vbLf) & " " & (CStr(e.nodeTypedValue) = s)
P "xml", e.xml

' Other data types give typed values; text that does not fit is an error.
Dim cases, c
cases = Array("int", "42", "i2", "-7", "ui1", "200", "r8", "2.5", "boolean", "1", "boolean", "false", _
              "date", "2024-01-31", "datetime", "2024-01-31T12:30:00", "string", "x", "bin.hex", "abc", _
              "int", "4.5", "bin.base64", "!!")
On Error Resume Next
For i = 0 To UBound(cases) Step 2
    Set e = doc.createElement("v")
    e.dataType = cases(i)
    e.text = cases(i + 1)
    Err.Clear
    s = e.nodeTypedValue
    If Err.Number = 0 Then P cases(i) & " " & cases(i + 1), TypeName(s) & " " & s _
    Else P cases(i) & " " & cases(i + 1), Err.Number & " " & Err.Description
Next
Err.Clear
e.dataType = "no.such.type"
P "unknown type", Err.Number & " " & Err.Source
Err.Clear
e.dataType = "bin.hex"
e.nodeTypedValue = 5
P "number for bytes", Err.Number
On Error GoTo 0

' Reading a document.
P "loadXML", doc.loadXML("<?xml version=""1.0""?><root a=""1""><item id=""x"">one</item>" & _
    "<item id=""y"">two &amp; more</item><group><item id=""z"">three</item></group></root>")
P "root", doc.documentElement.nodeName & " " & doc.documentElement.getAttribute("a") & " " & _
    IsNull(doc.documentElement.getAttribute("none"))
P "by attribute", doc.selectSingleNode("//item[@id='y']").text
P "children", doc.selectNodes("/root/item").length & " " & doc.selectNodes("//item").length & " " & _
    doc.getElementsByTagName("item").length
P "position", doc.selectSingleNode("root/item[2]").getAttribute("id") & " " & _
    doc.selectSingleNode("/root/item[last()]").text & " " & doc.selectSingleNode("//group/item/@id").text
P "nothing", doc.selectSingleNode("/root/missing") Is Nothing
s = ""
For Each e In doc.documentElement.childNodes : s = s & e.nodeName & "," : Next
P "for each", s
P "siblings", doc.documentElement.firstChild.nextSibling.text & " " & doc.documentElement.lastChild.nodeName
P "serialised", doc.documentElement.xml

P "broken", doc.loadXML("<a><b></a>") & " " & (doc.parseError.errorCode <> 0) & " " & _
    (doc.documentElement Is Nothing)
P "empty", doc.loadXML("") & " " & (doc.parseError.errorCode <> 0)

' A local file, in the encoding its declaration names.
P "load", doc.load("fixtures/xml/types.xml") & " " & doc.selectSingleNode("//type[@ext='png']").text & _
    " " & doc.documentElement.childNodes.length
P "load missing", doc.load("fixtures/xml/none.xml") & " " & (doc.parseError.errorCode <> 0)

' Building a document in memory.
Set doc = CreateObject("MSXML2.DOMDocument")
Set e = doc.createElement("list")
doc.appendChild e
e.appendChild(doc.createElement("entry")).setAttribute "name", "a<b"
e.appendChild doc.createTextNode("t&t")
P "built", Replace(doc.xml, vbCrLf, "|")

On Error Resume Next
doc.save "fixtures/xml/saved.xml"
P "save", Err.Number & " " & Err.Description
Err.Clear
doc.load "http://localhost/types.xml"
P "load url", Err.Number
Err.Clear
doc.selectNodes "//item[contains(., 'x')]"
P "unsupported xpath", Err.Number
Err.Clear
e.appendChild e
P "inside itself", Err.Number
