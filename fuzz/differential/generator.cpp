#include "generator.h"

#include <QStringList>

#include <random>

using namespace Qt::StringLiterals;

namespace difffuzz {

namespace {

class Generator
{
public:
    explicit Generator(uint64_t seed)
        : rng_(seed)
    { }

    QString program()
    {
        classes_ = 2 + pick(3);
        procs_ = 1 + pick(3);
        QStringList out;
        out << u"' difffuzz program"_s;
        out << u"Dim a, b, c, d, o1, o2, x, y, s, n, ev, ek, budget, guard, re, fa(3)"_s;
        for (int i = 0; i < classes_; ++i)
            out << classText(i);
        out << helpers();
        for (int p = 0; p < procs_; ++p)
            out << procText(p);
        out << u"On Error Resume Next"_s;
        out << u"budget = 30 : n = 0 : x = 5 : y = \"a b ab aab\" : s = \"\""_s;
        out << u"ReDim a(4) : a(0) = 1 : a(1) = \"two\" : a(2) = 3.5 : a(4) = 5"_s;
        out << u"b = Array(10, 20, 30, 40) : ReDim c(2, 2) : c(1, 1) = 11 : fa(1) = \"f1\""_s;
        out << u"Set d = CreateObject(\"Scripting.Dictionary\") : d.Add \"k1\", 1 : d.Add \"k2\", \"v2\""_s;
        out << u"Set re = New RegExp : re.Pattern = \"(a)\" : re.Global = True"_s;
        out << u"Set o1 = New K%1 : Set o2 = New K%2"_s.arg(pick(classes_)).arg(pick(classes_));
        out << u"Set a(3) = New K%1 : Set b(2) = o2 : Set d(\"k3\") = New K%2"_s.arg(pick(classes_))
                   .arg(pick(classes_));
        const int n = 15 + pick(35);
        for (int i = 0; i < n; ++i) {
            out << statement(0, procs_, true);
            if (chance(4))
                out << checkpoint();
        }
        out << checkpoint();
        out << u"WScript.Echo \"end\""_s;
        return out.join(u"\r\n"_s) + u"\r\n"_s;
    }

private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
    bool chance(int oneIn) { return pick(oneIn) == 0; }
    template<class... T>
    QString oneOf(T... items)
    {
        const QString all[] = {QString::fromUtf16(items)...};
        return all[pick(static_cast<int>(sizeof...(items)))];
    }

    QString arrayName() { return oneOf(u"a", u"a", u"b", u"c", u"fa"); }
    QString klass() { return u"K"_s + QString::number(pick(classes_)); }
    QString smallInt() { return QString::number(pick(5)); }
    QString literal()
    {
        switch (pick(8)) {
        case 0: return u"\"s\""_s;
        case 1: return u"\"3\""_s;
        case 2: return u"2.5"_s;
        case 3: return u"Empty"_s;
        case 4: return u"Null"_s;
        case 5: return u"True"_s;
        default: return QString::number(pick(9) - 2);
        }
    }
    QString quoted(const QString &text)
    {
        QString t = text;
        t.replace(u'"', u"\"\""_s);
        return u'"' + t + u'"';
    }

    // A change to the shared containers, as a default member or Class_Terminate makes it.
    // Nothing here converts an object, and new objects come out of the budget, so the hooks
    // cannot call each other without end.
    QString hook()
    {
        const QString A = arrayName();
        switch (pick(36)) {
        case 30: return u"Set o2 = Me"_s; // brought back to life by its own Class_Terminate
        case 31: return u"ExecuteGlobal \"Sub Sr(p) : p = \"\"r\"\" & n : End Sub\""_s;
        case 32: return u"d(\"k4\") = Array(1, %1, Array(2, 3))"_s.arg(oneOf(u"o1", u"\"s\""));
        case 33: return A + u"(1) = Array(o2, Array(5, 6))"_s;
        case 34: return u"Set ev = Nothing : ek = Empty"_s;
        case 35: return u"ReDim Preserve %1(%2, 2)"_s.arg(A).arg(pick(3));
        case 22: return u"Execute \"%1(1) = %2\""_s.arg(A).arg(pick(9));
        case 23: return u"ExecuteGlobal \"ReDim Preserve %1(%2)\""_s.arg(A).arg(pick(6));
        case 24: return u"If n Mod 3 = 0 Then Err.Raise %1"_s.arg(oneOf(u"5", u"13", u"9"));
        case 25: return u"o1.f = Array(1, 2, 3)"_s;
        case 26: return u"Set o2.g = Nothing"_s;
        case 27: return u"x = Empty : y = Null"_s;
        case 28: return u"Set re = Nothing"_s;
        case 29: return u"Erase fa"_s;
        case 0: return u"ReDim Preserve %1(%2)"_s.arg(A).arg(pick(8));
        case 1: return u"ReDim %1(%2)"_s.arg(A).arg(pick(6));
        case 2: return u"ReDim %1(%2, %3)"_s.arg(A).arg(pick(3)).arg(pick(3));
        case 3: return u"Erase "_s + A;
        case 4: return A + u" = Empty"_s;
        case 5: return A + u" = Array(7, \"e\", 9)"_s;
        case 6: return A + u" = Split(\"p q r s\")"_s;
        case 7: return u"%1(%2) = %3"_s.arg(A, smallInt(), literal());
        case 8: return u"Set %1(%2) = Nothing"_s.arg(A, smallInt());
        case 9:
            return u"If budget > 0 Then budget = budget - 1 : Set %1(%2) = New %3"_s.arg(
                A, smallInt(), klass());
        case 10: return u"d.RemoveAll"_s;
        case 11: return u"d.Remove \"k%1\""_s.arg(1 + pick(3));
        case 12: return u"d(\"k%1\") = %2"_s.arg(1 + pick(3)).arg(literal());
        case 13:
            return u"If budget > 0 Then budget = budget - 1 : Set d(\"k%1\") = New %2"_s
                .arg(1 + pick(3))
                .arg(klass());
        case 14: return oneOf(u"Set o1 = Nothing", u"Set o2 = Nothing", u"Set o1 = o2");
        case 15:
            return u"If budget > 0 Then budget = budget - 1 : Set %1 = New %2"_s.arg(
                oneOf(u"o1", u"o2"), klass());
        case 16: return u"x = "_s + literal();
        case 17: return u"n = n + 1"_s;
        case 18: return u"ExecuteGlobal \"Dim zz : zz = %1\""_s.arg(pick(100));
        case 19: return u"Execute \"x = %1\""_s.arg(pick(100));
        case 20: return u"re.Pattern = \"%1\""_s.arg(oneOf(u"(a)(b)?", u"a", u"(a)"));
        default: return u"o1.f = "_s + literal();
        }
    }

    QString hooks(int max)
    {
        QStringList h;
        const int k = pick(max + 1);
        for (int i = 0; i < k; ++i)
            h << u"        "_s + hook();
        return h.join(u"\r\n"_s);
    }

    QString classText(int i)
    {
        QStringList c;
        c << u"Class K%1"_s.arg(i);
        c << u"    Public f, g"_s;
        if (chance(6)) {
            // A default member with a parameter: o(x) calls it, o alone is no value.
            c << u"    Public Default Function V(k)"_s;
            c << u"        On Error Resume Next"_s;
            c << hooks(2);
            c << u"        V = k"_s;
            c << u"    End Function"_s;
        } else if (chance(5)) {
            c << u"    Public Default Property Get V"_s;
            c << hooks(2);
            // An object for a value: converting it runs its default member in turn, so the
            // chain takes from the budget like every new object.
            c << u"        If IsObject(o2) And budget > 0 Then budget = budget - 1 : Set V = o2 Else V = %1"_s
                     .arg(pick(7));
            c << u"    End Property"_s;
        } else {
            c << u"    Public Default Property Get V"_s;
            if (!chance(3))
                c << u"        On Error Resume Next"_s;
            c << hooks(3);
            c << u"        V = "_s + oneOf(u"1", u"2", u"\"kv\"", u"n", u"0", u"3");
            c << u"    End Property"_s;
        }
        c << u"    Public Function M(p)"_s;
        c << u"        On Error Resume Next"_s;
        c << hooks(2);
        c << u"        p = \"m%1\" : M = %2"_s.arg(i).arg(pick(4));
        c << u"    End Function"_s;
        c << u"    Public Sub Run()"_s;
        c << u"        On Error Resume Next"_s;
        c << u"        f = Array(1, 2, 3) : f(o2) = 5 : g = f(1) + o2"_s;
        c << hooks(1);
        c << u"        f(o1) = f(a(1)) : Set o1 = Nothing"_s;
        c << u"        WScript.Echo \"Run\", Err.Number, Show(f), Show(g)"_s;
        c << u"    End Sub"_s;
        c << u"    Public Property Get Item(i)"_s;
        c << u"        On Error Resume Next"_s;
        c << hooks(1);
        c << u"        Item = i"_s;
        c << u"    End Property"_s;
        if (chance(3)) {
            c << u"    Private Sub Class_Initialize()"_s;
            c << u"        On Error Resume Next"_s;
            c << hooks(1);
            c << u"    End Sub"_s;
        }
        c << u"    Public Property Let W(val)"_s;
        c << hooks(1);
        c << u"        f = val"_s;
        c << u"    End Property"_s;
        c << u"    Private Sub Class_Terminate()"_s;
        c << u"        On Error Resume Next"_s;
        c << hooks(3);
        if (chance(2))
            c << u"        WScript.Echo \"~K%1\""_s.arg(i);
        c << u"    End Sub"_s;
        c << u"End Class"_s;
        c.removeAll(QString());
        return c.join(u"\r\n"_s);
    }

    QString helpers()
    {
        return QStringLiteral(
            "Function Show(val)\r\n"
            "    On Error Resume Next\r\n"
            "    Dim r, e\r\n"
            "    If IsArray(val) Then\r\n"
            "        r = \"[\"\r\n"
            "        For Each e In val\r\n"
            "            If IsObject(e) Then\r\n"
            "                r = r & TypeName(e) & \",\"\r\n"
            "            ElseIf IsArray(e) Then\r\n"
            "                r = r & \"arr,\"\r\n"
            "            Else\r\n"
            "                r = r & TypeName(e) & \":\" & e & \",\"\r\n"
            "            End If\r\n"
            "        Next\r\n"
            "        Show = r & \"]\"\r\n"
            "    ElseIf IsObject(val) Then\r\n"
            "        Show = TypeName(val)\r\n"
            "    Else\r\n"
            "        Show = TypeName(val) & \":\" & val\r\n"
            "    End If\r\n"
            "End Function\r\n"
            "Function ShowDict()\r\n"
            "    On Error Resume Next\r\n"
            "    Dim r, key\r\n"
            "    r = \"{\"\r\n"
            "    For Each key In d.Keys\r\n"
            "        If IsObject(key) Then r = r & \"obj\" Else r = r & key\r\n"
            "        r = r & \"=\" & Show(d.Item(key)) & \";\"\r\n"
            "    Next\r\n"
            "    ShowDict = r & \"}\"\r\n"
            "End Function\r\n"
            "Sub Sr(p)\r\n"
            "    p = \"w\" & n\r\n"
            "End Sub\r\n"
            "Sub Sr2(p, q)\r\n"
            "    On Error Resume Next\r\n"
            "    p = q : q = \"q\" & n\r\n"
            "End Sub\r\n"
            "Sub Sw(p)\r\n"
            "    On Error Resume Next\r\n"
            "    Dim keep : keep = a : p = a : WScript.Echo \"Sw\", Show(keep), Show(p)\r\n"
            "End Sub\r\n"
            "Function Id(v)\r\n"
            "    Id = v\r\n"
            "End Function\r\n"
            "Function F(p)\r\n"
            "    On Error Resume Next\r\n"
            "    F = p\r\n"
            "End Function\r\n"
            "Sub Q(arr)\r\n"
            "    On Error Resume Next\r\n"
            "    x = o1 + arr(2) : WScript.Echo \"Q1\", Err.Number, Show(x) : Err.Clear\r\n"
            "    arr(o2) = 5 : WScript.Echo \"Q2\", Err.Number, Show(arr) : Err.Clear\r\n"
            "    Sr arr(1) : WScript.Echo \"Q3\", Err.Number, Show(arr) : Err.Clear\r\n"
            "    If arr(1) = o1 Then x = 1 Else x = 2\r\n"
            "    WScript.Echo \"Q4\", Err.Number, x : Err.Clear\r\n"
            "End Sub\r\n"
            "Function Cb(m, p1, pos, src)\r\n"
            "    On Error Resume Next\r\n"
            "    re.Pattern = \"(a)(b)?\"\r\n"
            "    Cb = \"<\" & m & pos & \">\"\r\n"
            "End Function\r\n");
    }

    QString procText(int p)
    {
        QStringList out;
        out << u"Sub P%1(p1)"_s.arg(p);
        out << u"    On Error Resume Next"_s;
        out << u"    Dim loc, i, lz(2), lv1, lv2, r1, r2, e1, e2"_s;
        out << u"    loc = Array(1, \"2\", 3) : lv1 = 3 : lv2 = 4"_s;
        if (chance(2)) {
            // An implicit local (the module never names zz or zq) that module text declares
            // while the procedure runs, before or after the procedure gave it a value.
            const QString name = oneOf(u"zz", u"zq");
            if (chance(2))
                out << u"    %1 = %2"_s.arg(name).arg(pick(9));
            out << u"    ExecuteGlobal \"Dim %1 : %1 = 100\""_s.arg(name);
            out << u"    WScript.Echo \"P%1 %2\", %2, Eval(\"%2\") : Execute \"WScript.Echo %2\""_s
                       .arg(p)
                       .arg(name);
            out << u"    %2 = %2 + 1 : WScript.Echo \"P%1 %2+1\", %2, Eval(\"%2\")"_s.arg(p).arg(
                name);
        }
        const int n = 3 + pick(8);
        for (int i = 0; i < n; ++i)
            out << u"    "_s + (chance(3) ? localStatement() : statement(1, p, false));
        out << u"    WScript.Echo \"P%1\", Err.Number, Show(loc), Show(lz), Show(p1), Show(x), "
               u"lv1, "
               u"lv2"_s.arg(p);
        out << u"End Sub"_s;
        return out.join(u"\r\n"_s);
    }

    // An expression over the procedure's locals and literals, twice: as written, which the
    // engine computes in place where it can, and with every variable read through a call,
    // which it cannot.
    std::pair<QString, QString> pairedExpr(int depth = 0)
    {
        if (depth > 3 || chance(3)) {
            switch (pick(7)) {
            case 0: return {u"lv1"_s, u"Id(lv1)"_s};
            case 1: return {u"lv2"_s, u"Id(lv2)"_s};
            case 2: {
                const QString k = QString::number(pick(4) - 1);
                return {u"loc("_s + k + u')', u"Id(loc("_s + k + u"))"_s};
            }
            case 3: return {u"loc(lv1)"_s, u"Id(loc(Id(lv1)))"_s};
            default: {
                const QString lit
                    = oneOf(u"0", u"1", u"-1", u"7", u"32767", u"-32768", u"2147483647", u"65536",
                            u"2.5", u"\"3\"", u"Empty", u"Null", u"True");
                return {lit, lit};
            }
            }
        }
        static const char16_t *const ops[] = {u"+", u"-",  u"*",   u"\\", u"Mod", u"&", u"=", u"<>",
                                              u"<", u">=", u"And", u"Or", u"Xor", u"/", u"^"};
        const auto [a1, a2] = pairedExpr(depth + 1);
        const auto [b1, b2] = pairedExpr(depth + 1);
        const QString op = QString::fromUtf16(ops[pick(static_cast<int>(std::size(ops)))]);
        return {u'(' + a1 + u' ' + op + u' ' + b1 + u')', u'(' + a2 + u' ' + op + u' ' + b2 + u')'};
    }

    // Both ways of computing one expression must agree, in value, subtype and error; a
    // difference prints a line the fuzzer looks for.
    QString fastPathCheck()
    {
        const auto [direct, general] = pairedExpr();
        const QString l = oneOf(u"lv1", u"lv2");
        return u"Err.Clear : r1 = Empty : r1 = %1 : e1 = Err.Number : Err.Clear : r2 = Empty : "
               u"r2 = %2 : "
               u"e2 = Err.Number : Err.Clear\r\n"
               u"If Show(r1) <> Show(r2) Or e1 <> e2 Then WScript.Echo \"MISMATCH %3\", Show(r1), "
               u"e1, Show(r2), e2\r\n"
               u"If e1 = 0 And e2 = 0 Then %4 = r1"_s.arg(
                   direct, general, QString(direct).replace(u'"', u"\"\""_s), l);
    }

    // Arithmetic and assignments on a procedure's own locals: the statements the interpreter
    // computes in place.
    QString localStatement()
    {
        if (chance(3))
            return fastPathCheck();
        const QString l = oneOf(u"lv1", u"lv2");
        switch (pick(12)) {
        case 0: return l + u" = (lv2)"_s;
        case 1: return l + u" = ("_s + QString::number(pick(9) - 4) + u')';
        case 2: return l + u" = ((lv1 + 1) * (lv2 - 2)) Mod 7"_s;
        case 3: return l + u" = lv1 * 3 + lv2 \\ 2 - (lv1 Mod 3)"_s;
        case 4: return l + u" = lv1 + "_s + oneOf(u"o1", u"a(1)", u"o2", u"a(o1)");
        case 5: return l + u" = (lv1 & lv2)"_s;
        case 6: return u"If lv1 < lv2 Then lv1 = lv2 Else lv2 = lv1 + 1"_s;
        case 7: return u"For i = o1 To o2 : lv1 = lv1 + i : Next"_s;
        case 8: return l + u" = loc(lv1 Mod 3) + lz(o1)"_s;
        case 9: return u"lz(lv1 Mod 3) = "_s + expr(true);
        case 10: return l + u" = ((lv1))"_s;
        default: return l + u" = "_s + expr(true);
        }
    }

    QString checkpoint()
    {
        return u"WScript.Echo \"#%1\", Err.Number, Show(a), Show(b), Show(c), Show(fa), Show(x), "
               u"Show(y), Show(s), n, ShowDict(), TypeName(o1), TypeName(o2) : Err.Clear"_s.arg(
                   ++checkpoints_);
    }

    // An array element or a local array (inside procedures).
    QString arrayRef(bool inProc)
    {
        if (inProc && chance(3))
            return oneOf(u"loc", u"lz", u"p1");
        return arrayName();
    }

    QString subscript(bool inProc)
    {
        switch (pick(9)) {
        case 0: return u"o1"_s;
        case 1: return u"o2"_s;
        case 2: return u"F(1)"_s;
        case 3: return inProc ? u"i"_s : u"n Mod 4"_s;
        case 4: return u"a(1)"_s;
        default: return smallInt();
        }
    }

    QString element(bool inProc)
    {
        const QString A = arrayRef(inProc);
        switch (pick(6)) {
        case 0: return u"%1(%2, %3)"_s.arg(A, subscript(inProc), subscript(inProc));
        case 1: return u"%1(%2)(%3)"_s.arg(A, subscript(inProc), subscript(inProc));
        default: return u"%1(%2)"_s.arg(A, subscript(inProc));
        }
    }

    QString key() { return oneOf(u"\"k1\"", u"\"k2\"", u"\"k3\"", u"o1", u"1", u"\"K1\""); }

    QString atom(bool inProc)
    {
        switch (pick(18)) {
        case 0: return literal();
        case 1: return u"x"_s;
        case 2: return u"y"_s;
        case 3: return u"n"_s;
        case 4: return u"o1"_s;
        case 5: return u"o2"_s;
        case 6: return u"d("_s + key() + u')';
        case 7: return u"o1.f"_s;
        case 8: return u"o2.M(%1)"_s.arg(element(inProc));
        case 9: return u"UBound(%1)"_s.arg(arrayRef(inProc));
        case 10: return u"Join(%1, \",\")"_s.arg(arrayRef(inProc));
        case 11: return u"F("_s + element(inProc) + u')';
        case 12: return u"Eval(\"%1\")"_s.arg(u"o1 + a(2)"_s);
        case 13:
            switch (pick(10)) {
            case 0: return u"UBound(%1, %2)"_s.arg(arrayRef(inProc), oneOf(u"o1", u"1"));
            case 1:
                return u"Join(Filter(%1, %2), \"-\")"_s.arg(arrayRef(inProc),
                                                            oneOf(u"o1", u"\"s\""));
            case 2: return u"Mid(y, %1, %2)"_s.arg(oneOf(u"o1", u"2"), oneOf(u"o2", u"3"));
            case 3:
                return u"Replace(y, %1, %2)"_s.arg(oneOf(u"o1", u"\"a\""), oneOf(u"o2", u"\"z\""));
            case 4: return u"InStr(%1, y, %2)"_s.arg(oneOf(u"o1", u"1"), oneOf(u"o2", u"\"b\""));
            case 5: return u"CStr(%1)"_s.arg(element(inProc));
            case 6: return u"IsArray(%1)"_s.arg(element(inProc));
            case 7: return u"Array(o1, %1)(1)"_s.arg(element(inProc));
            case 8: return u"Split(y, %1)(0)"_s.arg(oneOf(u"o1", u"\" \""));
            default: return u"TypeName(%1)"_s.arg(element(inProc));
            }
        case 14: return u"o1.f(%1)"_s.arg(subscript(inProc));
        case 15: return u"o2.Item(%1)"_s.arg(element(inProc));
        default: return element(inProc);
        }
    }

    QString expr(bool inProc, int depth = 0)
    {
        if (depth > 2 || chance(3))
            return atom(inProc);
        static const char16_t *const ops[]
            = {u"+", u"-", u"*",  u"/",  u"\\",  u"Mod", u"&",   u"=", u"<>",
               u"<", u">", u"<=", u">=", u"And", u"Or",  u"Xor", u"^"};
        switch (pick(8)) {
        case 0: return u"(-"_s + expr(inProc, depth + 1) + u')';
        case 1: return u"(Not "_s + expr(inProc, depth + 1) + u')';
        case 2: return u"("_s + expr(inProc, depth + 1) + u')';
        default:
            return u"("_s + expr(inProc, depth + 1) + u' '
                + QString::fromUtf16(ops[pick(static_cast<int>(std::size(ops)))]) + u' '
                + expr(inProc, depth + 1) + u')';
        }
    }

    QString simpleStatement(bool inProc)
    {
        const QString A = arrayRef(inProc);
        switch (pick(39)) {
        case 0: return u"x = "_s + expr(inProc);
        case 1: return u"y = "_s + expr(inProc);
        case 2: return u"s = s & "_s + expr(inProc);
        case 3: return element(inProc) + u" = "_s + expr(inProc);
        case 4: return u"Set %1(%2) = o1"_s.arg(A, subscript(inProc));
        case 5:
            return u"If budget > 0 Then budget = budget - 1 : Set %1(%2) = New %3"_s.arg(
                A, subscript(inProc), klass());
        case 6: return u"Sr "_s + element(inProc);
        case 7: return u"Sr2 %1, %2"_s.arg(element(inProc), element(inProc));
        case 8: return u"Q "_s + oneOf(u"a", u"b", u"fa");
        case 9: return u"ReDim Preserve %1(%2)"_s.arg(A, subscript(inProc));
        case 10: return u"ReDim %1(%2)"_s.arg(A, smallInt());
        case 11: return u"Erase "_s + A;
        case 12: return u"d(%1) = %2"_s.arg(key(), expr(inProc));
        case 13: return u"d.Add %1, %2"_s.arg(key(), expr(inProc));
        case 14: return u"x = d.Count"_s;
        case 15: return u"Execute "_s + quoted(element(inProc) + u" = "_s + expr(inProc));
        case 16: return u"ExecuteGlobal "_s + quoted(u"x = "_s + expr(false));
        case 17: return u"x = re.Replace(y, GetRef(\"Cb\"))"_s;
        case 18: return u"x = re.Replace("_s + element(inProc) + u", \"[$1]\")"_s;
        case 19: return u"o1.W = "_s + expr(inProc);
        case 20: return u"x = o1.M(%1)"_s.arg(element(inProc));
        case 21: return u"Set o1 = o2"_s;
        case 22: return u"If budget > 0 Then budget = budget - 1 : Set o2 = New "_s + klass();
        case 23: return hook();
        case 24: return u"o1.f(%1) = %2"_s.arg(subscript(inProc), expr(inProc));
        case 25: return u"Sr o1.f(%1)"_s.arg(subscript(inProc));
        case 26: return u"%1 = %2"_s.arg(element(inProc), element(inProc));
        case 27: return u"s = s & %1 & %2"_s.arg(element(inProc), atom(inProc));
        case 28: return u"Set d(%1) = o2"_s.arg(key());
        case 29: return u"x = Join(d.Items, \",\") & Join(d.Keys, \",\")"_s;
        case 30: return oneOf(u"o1.Run", u"o2.Run");
        case 31: return u"x = o1(%1) & o2(%2)"_s.arg(element(inProc), subscript(inProc));
        case 32: return u"d(\"k4\")(%1) = %2"_s.arg(subscript(inProc), expr(inProc));
        case 33: return u"x = d(\"k4\")(%1)(%2)"_s.arg(subscript(inProc), subscript(inProc));
        case 34:
            return u"%1(1)(%2)(0) = %3"_s.arg(arrayRef(inProc), subscript(inProc), expr(inProc));
        case 35: return u"Sr %1(1)(%2)"_s.arg(arrayRef(inProc), subscript(inProc));
        case 36:
            return u"For ev = 0 To UBound(%1) : ReDim Preserve %1(ev + 1) : Next"_s.arg(
                oneOf(u"a", u"b"));
        case 37: return u"Sw "_s + element(inProc);
        default: return u"x = "_s + element(inProc);
        }
    }

    // A statement; procedures call only the ones before them, so nothing recurses.
    QString statement(int level, int callable, bool module)
    {
        const bool inProc = !module;
        if (level < 2) {
            switch (pick(14)) {
            case 0:
                return u"If %1 Then\r\n%2\r\nElse\r\n%3\r\nEnd If"_s.arg(
                    expr(inProc), simpleStatement(inProc), simpleStatement(inProc));
            case 1:
                return u"Select Case %1\r\nCase %2\r\n%3\r\nCase Else\r\n%4\r\nEnd Select"_s.arg(
                    expr(inProc), expr(inProc), simpleStatement(inProc), simpleStatement(inProc));
            case 2:
                return u"For Each ev In %1\r\n%2\r\nNext"_s.arg(arrayRef(inProc),
                                                                simpleStatement(inProc));
            case 3:
                // Adding keys under a For Each extends it: the guard keeps it finite.
                return u"guard = 0\r\nFor Each ek In d\r\nguard = guard + 1 : If guard > 20 Then Exit For\r\n%1\r\nNext"_s
                    .arg(oneOf(u"d.Remove ek", u"d.RemoveAll", u"x = d(ek)", u"d(ek) = o1"));
            case 4:
                if (inProc)
                    return u"For i = 0 To 2\r\n%1\r\nNext"_s.arg(simpleStatement(inProc));
                break;
            case 5: return u"With o1 : .f = %1 : x = .f : End With"_s.arg(expr(inProc));
            case 6:
                if (callable > 0)
                    return u"P%1 %2"_s.arg(pick(callable))
                        .arg(oneOf(u"a", u"b", u"x", u"a(1)", u"o1"));
                break;
            default: break;
            }
        }
        return simpleStatement(inProc);
    }

    std::mt19937_64 rng_;
    int classes_ = 0;
    int procs_ = 0;
    int checkpoints_ = 0;
};

} // namespace

QString generate(uint64_t seed)
{
    return Generator(seed).program();
}

} // namespace difffuzz
