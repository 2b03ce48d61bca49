' Operator precedence and associativity.
WScript.Echo 1 + 2 * 3, (1 + 2) * 3, 2 ^ 3 ^ 2, -2 ^ 2, 2 ^ -1
WScript.Echo 10 - 4 - 3, 100 / 10 / 5, 7 \ 2 * 2, 7 Mod 4 * 2, 17 Mod 5 \ 2
WScript.Echo 1 + 2 & 3 + 4, "a" & 1 + 1
WScript.Echo 1 < 2 = True, Not 1 = 2, Not True And False, True Or False And False
WScript.Echo True Xor True Or True, False Eqv False Imp False, 5 And 3 Or 8
WScript.Echo -3 Mod 2, 2 * -3, 6 / -2 * 3
' A sign binds tighter than ^, on either side of it, and repeats.
Dim n : n = 3
WScript.Echo -3 ^ 2, -n ^ 2, 2 ^ -n, -2 ^ -2, - -n, -n * -n, 1 - -n ^ 2
' Not is below the comparisons and above And: Not a = b is Not (a = b).
WScript.Echo Not n = 3, Not n > 5 And n < 5, Not False Or True, (Not 0) = -1, Not 1 + 1
