' Paths here start with "/": they stay ordinary arguments, and switches keep their values.
Dim a, x
Set a = WScript.Arguments
WScript.Echo a.Count, a.Named.Count, a.Unnamed.Count
For Each x In a.Unnamed: WScript.Echo "unnamed [" & x & "]": Next
For Each x In a.Named: WScript.Echo "named " & x & " [" & a.Named(x) & "]": Next
