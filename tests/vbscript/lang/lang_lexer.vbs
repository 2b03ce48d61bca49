' Lexical forms: comments, separators, continuation, literals, bracketed names.
Dim x : x = 1 ' a comment after a statement
Rem a whole-line comment
x = x + _
    2
WScript.Echo "continued:", x
' A line after " _" that starts with ".name" chains onto the object before the break, except
' at a statement's head inside With, where it is the With object's member passed as argument.
Dim d : Set d = CreateObject("Scripting.Dictionary")
d.Add "k", "v"
WScript.Echo "chained:", d _
    .Item("k"), d _
    .Count
d _
    .Add "k2", "v2"
With CreateObject("Scripting.Dictionary")
    .Add "w", "with"
    WScript.Echo "with arg:", _
        .Item("w")
    WScript.Echo "with chain:", d _
        .Count
End With
WScript.Echo "quote "" inside", Len("""")
WScript.Echo "hex", &HFF, &H7FFF, &HFFFF, &H8000, &HFFFF&, &H10000, TypeName(&HFFFF), TypeName(&HFFFF&)
WScript.Echo "octal", &O17, &17, &O177777
WScript.Echo "types", TypeName(32767), TypeName(32768), TypeName(2147483647), TypeName(2147483648), TypeName(-32768), TypeName(1.5)
WScript.Echo "decimals", .5, 1.5E3, 2E-2, 1e2
WScript.Echo "date", #2024-01-31#, TypeName(#1/2/2003#), Year(#12/31/1999#)
Dim [my var] : [my var] = "bracketed"
WScript.Echo [my var]
WScript.Echo "case", X, UCASE("a")
wscript.echo "names keep spelling"
If x = 3 Then WScript.Echo "colon" : WScript.Echo "chain"
WScript.Echo "rem in string: Rem ' not a comment"
' Literals past the edges: below a Double's range is 0; hex digits stop at the first non-digit.
WScript.Echo "underflow", 1e-400, 1E-94938484, 0.000001e-320, TypeName(1e-400)
WScript.Echo "hex then keyword", &h01or&h02, &hF0xor&hFF, &h10mod&h3
' A trailing & keeps all 32 bits; either way the value takes the narrowest whole type.
WScript.Echo "hex &", &HFFFF&, TypeName(&HFFFF&), &H8000&, TypeName(&H10&), &HFFFFFFFF&, TypeName(&HFFFFFFFF&), TypeName(&HFFFFFFFF), TypeName(&H7FFFFFFF&)
WScript.Echo "spellings", 2 => 1, 1 =< 1, 1 >< 2, 2 =< 1
Sub ShowArg(a) : WScript.Echo "dot digit", a, TypeName(a) : End Sub
ShowArg.5
WScript.Echo "mark", Eval(ChrW(&HFEFF) & "1 + 1")
Execute ChrW(&HFEFF) & "WScript.Echo ""mark in Execute"""
ExecuteGlobal ChrW(&HFEFF) & "Dim markGlobal : markGlobal = 3"
WScript.Echo "mark in ExecuteGlobal", markGlobal
