' 保存: Shift_JIS (BOM なし)。Windows のエディタで書かれたスクリプトのまま動くこと。
Dim s
s = "画像ファイル"
WScript.Echo Len(s) & " " & s
WScript.Echo Mid("ｶﾀｶﾅと漢字―～", 3, 4) & " " & AscW("～")
Select Case "テキスト"
    Case "テキスト": WScript.Echo "種類: テキスト"
End Select
