// The built-in function tables called directly, without the interpreter: results with their
// subtypes, optional arguments, Null and the error numbers.
#include "vbscript/datetime.h"
#include "vbscript/engine.h"
#include "vbscript/error.h"
#include "vbscript/library/builtins.h"
#include "vbscript/locale.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

using namespace Qt::StringLiterals;
using vbs::Value;

namespace {

class FakeContext : public vbs::Context
{
public:
    vbs::Host &host() override { throw vbs::ScriptError::runtime(vbs::err::IllegalCall); }
    vbs::Ptr<vbs::Object> createObject(const QString &progId) override
    {
        throw vbs::ScriptError::runtimeNamed(vbs::err::CantCreateObject, progId);
    }
};

const vbs::Builtin *find(QStringView name)
{
    for (auto table : {vbs::stringBuiltins(), vbs::mathBuiltins(), vbs::dateBuiltins(),
                       vbs::formatBuiltins(), vbs::arrayBuiltins(), vbs::hostBuiltins()})
        for (const vbs::Builtin &b : table)
            if (name.compare(QLatin1StringView(b.name), Qt::CaseInsensitive) == 0)
                return &b;
    return nullptr;
}

Value call(vbs::Context &ctx, QStringView name, const std::vector<Value> &args)
{
    const vbs::Builtin *b = find(name);
    if (!b) {
        ADD_FAILURE() << "no builtin " << name.toString().toStdString();
        return Value();
    }
    EXPECT_GE(static_cast<int>(args.size()), b->minArgs) << name.toString().toStdString();
    EXPECT_LE(static_cast<int>(args.size()), b->maxArgs) << name.toString().toStdString();
    return b->fn(ctx, args);
}

// What a script would see: "VarType:text", "Null", "(a|b)" for arrays, or "error N".
QString shown(vbs::Context &ctx, QStringView name, const std::vector<Value> &args)
{
    try {
        const Value v = call(ctx, name, args);
        if (v.isNull())
            return u"Null"_s;
        if (v.isArray()) {
            QStringList parts;
            for (const Value &e : v.rawArray()->elems)
                parts << e.toString();
            return u'(' + parts.join(u'|') + u')';
        }
        return QString::number(v.varType()) + u':' + v.toString();
    } catch (const vbs::ScriptError &e) {
        return u"error "_s + QString::number(e.number);
    }
}

struct Case
{
    const char16_t *name;
    std::vector<Value> args;
    const char16_t *expected;
};

void runCases(const std::vector<Case> &cases)
{
    FakeContext ctx;
    for (const Case &c : cases) {
        QString argText;
        for (const Value &a : c.args)
            argText += (argText.isEmpty() ? QString() : u", "_s)
                + (a.isNull()          ? u"Null"_s
                       : a.isMissing() ? u"<missing>"_s
                       : a.isArray()   ? u"<array>"_s
                                       : a.toString());
        EXPECT_EQ(shown(ctx, c.name, c.args).toStdString(),
                  QString::fromUtf16(c.expected).toStdString())
            << QString::fromUtf16(c.name).toStdString() << "(" << argText.toStdString() << ")";
    }
}

Value date(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    double s = 0;
    vbs::datetime::fromDate(y, m, d, s);
    return Value::date(s + (hh * 3600 + mm * 60 + ss) / 86400.0);
}

const Value N = Value::null();
const Value M = Value::missing();
Value I(int v)
{
    return Value::integer(static_cast<int16_t>(v));
}
Value L(int v)
{
    return Value::longValue(v);
}
Value D(double v)
{
    return Value::real(v);
}
Value S(const char16_t *s)
{
    return Value(QString::fromUtf16(s));
}

} // namespace

TEST(LibraryStrings, Cases)
{
    runCases({
        {u"Len", {S(u"abc")}, u"3:3"},
        {u"Len", {N}, u"Null"},
        {u"Len", {Value()}, u"3:0"},
        {u"Len", {I(-12)}, u"3:3"},
        {u"LenB", {S(u"abc")}, u"3:6"},
        {u"Left", {S(u"abcdef"), I(3)}, u"8:abc"},
        {u"Left", {S(u"abc"), I(10)}, u"8:abc"},
        {u"Left", {S(u"abc"), I(-1)}, u"error 5"},
        {u"Left", {N, I(2)}, u"Null"},
        {u"Left", {S(u"abc"), N}, u"error 94"},
        {u"Right", {S(u"abcdef"), I(2)}, u"8:ef"},
        {u"Mid", {S(u"abcdef"), I(2), I(3)}, u"8:bcd"},
        {u"Mid", {S(u"abcdef"), I(3)}, u"8:cdef"},
        {u"Mid", {S(u"abc"), I(5)}, u"8:"},
        {u"Mid", {S(u"abc"), I(0)}, u"error 5"},
        {u"Mid", {S(u"abc"), I(1), I(-1)}, u"error 5"},
        {u"Mid", {N, I(1)}, u"error 94"},
        {u"InStr", {S(u"abcabc"), S(u"c")}, u"3:3"},
        {u"InStr", {I(4), S(u"abcabc"), S(u"c")}, u"3:6"},
        {u"InStr", {S(u"ABC"), S(u"b")}, u"3:0"},
        {u"InStr", {I(1), S(u"ABC"), S(u"b"), I(1)}, u"3:2"},
        {u"InStr", {I(1), S(u"ＡＢＣ"), S(u"b"), I(1)}, u"3:2"},
        {u"InStr", {S(u"abc"), S(u"")}, u"3:1"},
        {u"InStr", {S(u""), S(u"a")}, u"3:0"},
        {u"InStr", {N, S(u"a")}, u"Null"},
        {u"InStr", {I(1), S(u"a"), N}, u"Null"},
        {u"InStr", {I(0), S(u"a"), S(u"a")}, u"error 5"},
        {u"InStr", {N, S(u"a"), S(u"a")}, u"error 94"},
        {u"InStr", {I(1), S(u"a"), S(u"a"), I(2)}, u"error 5"},
        {u"InStrRev", {S(u"abcabc"), S(u"c")}, u"3:6"},
        {u"InStrRev", {S(u"abcabc"), S(u"c"), I(5)}, u"3:3"},
        {u"InStrRev", {S(u"abcabc"), S(u"C"), M, I(1)}, u"3:6"},
        {u"InStrRev", {S(u"abc"), S(u"x")}, u"3:0"},
        {u"InStrRev", {S(u"abc"), S(u"c"), I(0)}, u"error 5"},
        {u"InStrRev", {N, S(u"c")}, u"error 94"},
        {u"InStrB", {S(u"abc"), S(u"b")}, u"3:3"},
        {u"MidB", {S(u"abc"), I(3), I(2)}, u"8:b"},
        {u"LeftB", {S(u"abc"), I(2)}, u"8:a"},
        {u"RightB", {S(u"abc"), I(4)}, u"8:bc"},
        {u"AscB", {S(u"A")}, u"2:65"},
        {u"Replace", {S(u"aXbXc"), S(u"X"), S(u"-")}, u"8:a-b-c"},
        {u"Replace", {S(u"aXbxc"), S(u"x"), S(u"-"), M, M, I(1)}, u"8:a-b-c"},
        {u"Replace", {S(u"abcabc"), S(u"b"), S(u""), I(3)}, u"8:cac"},
        {u"Replace", {S(u"aaa"), S(u"a"), S(u"b"), I(1), I(2)}, u"8:bba"},
        {u"Replace", {S(u"abc"), S(u""), S(u"x")}, u"8:abc"},
        {u"Replace", {S(u"abc"), S(u"b"), S(u"x"), I(9)}, u"8:"},
        {u"Replace", {S(u"abc"), S(u"b"), S(u"x"), I(0)}, u"error 5"},
        {u"Replace", {S(u"abc"), S(u"b"), S(u"x"), I(1), I(-2)}, u"error 5"},
        {u"Replace", {N, S(u"a"), S(u"b")}, u"error 94"},
        {u"StrComp", {S(u"a"), S(u"B")}, u"2:1"},
        {u"StrComp", {S(u"a"), S(u"B"), I(1)}, u"2:-1"},
        {u"StrComp", {S(u"abc"), S(u"ABC"), I(1)}, u"2:0"},
        {u"StrComp", {S(u"abc"), S(u"abc")}, u"2:0"},
        {u"StrComp", {S(u"ä"), S(u"b"), I(1)}, u"2:-1"},
        {u"StrComp", {S(u"ä"), S(u"b")}, u"2:1"},
        {u"StrComp", {S(u"ａＢ"), S(u"Ab"), I(1)}, u"2:0"},
        {u"StrComp", {N, S(u"a")}, u"Null"},
        {u"StrComp", {S(u"a"), S(u"a"), I(3)}, u"error 5"},
        {u"UCase", {S(u"straße àé")}, u"8:STRAßE ÀÉ"},
        {u"LCase", {S(u"ÀÉ ABC")}, u"8:àé abc"},
        {u"UCase", {N}, u"Null"},
        {u"Trim", {S(u"  a b  ")}, u"8:a b"},
        {u"LTrim", {S(u"  a  ")}, u"8:a  "},
        {u"RTrim", {S(u"\ta  ")}, u"8:\ta"},
        {u"Space", {I(3)}, u"8:   "},
        {u"Space", {I(-1)}, u"error 5"},
        {u"Space", {L(1 << 30)}, u"error 7"},
        {u"String", {L(1 << 30), S(u"a")}, u"error 7"},
        {u"String", {I(3), S(u"ab")}, u"8:aaa"},
        {u"String", {I(2), I(65)}, u"8:AA"},
        {u"String", {I(2), I(321)}, u"8:AA"},
        {u"String", {I(2), S(u"")}, u"error 5"},
        {u"String", {N, S(u"a")}, u"Null"},
        {u"StrReverse", {S(u"abc")}, u"8:cba"},
        {u"StrReverse", {N}, u"error 94"},
        {u"Asc", {S(u"A")}, u"2:65"},
        {u"Asc", {S(u"")}, u"error 5"},
        {u"Asc", {N}, u"error 94"},
        {u"Asc", {S(u"€")}, u"2:128"},
        {u"Chr", {I(65)}, u"8:A"},
        {u"Chr", {I(128)}, u"8:€"},
        {u"Chr", {I(256)}, u"error 5"},
        {u"ChrW", {I(12354)}, u"8:あ"},
        {u"AscW", {S(u"€")}, u"2:8364"},
        {u"AscW", {Value(QString(QChar(0xFFFF)))}, u"2:-1"},
        {u"ChrW", {L(65536)}, u"error 5"},
        {u"Escape", {S(u"a b&c/é€")}, u"8:a%20b%26c/%E9%u20AC"},
        {u"Unescape", {S(u"%41%u3042%zz%")}, u"8:Aあ%zz%"},
        {u"Escape", {N}, u"error 94"},
    });
}

TEST(LibraryMath, Cases)
{
    runCases({
        {u"Abs", {I(-5)}, u"2:5"},
        {u"Abs", {I(-32768)}, u"3:32768"},
        {u"Abs", {S(u"-2.5")}, u"5:2.5"},
        {u"Abs", {Value()}, u"2:0"},
        {u"Abs", {N}, u"Null"},
        {u"Abs", {Value::currency(-15000)}, u"6:1.5"},
        {u"Int", {D(-2.5)}, u"5:-3"},
        {u"Fix", {D(-2.5)}, u"5:-2"},
        {u"Int", {Value::single(2.7f)}, u"4:2"},
        {u"Int", {Value::currency(-15000)}, u"6:-2"},
        {u"Fix", {N}, u"Null"},
        {u"Int", {S(u"x")}, u"error 13"},
        {u"Round", {D(2.5)}, u"5:2"},
        {u"Round", {D(3.5)}, u"5:4"},
        {u"Round", {D(-2.5)}, u"5:-2"},
        {u"Round", {D(1.2345), I(2)}, u"5:1.23"},
        {u"Round", {I(7)}, u"2:7"},
        {u"Round", {Value::currency(25000)}, u"6:2"},
        {u"Round", {D(1.5), I(-1)}, u"error 5"},
        {u"Round", {N}, u"Null"},
        {u"Sgn", {D(-3.5)}, u"2:-1"},
        {u"Sgn", {I(0)}, u"2:0"},
        {u"Sgn", {S(u"4")}, u"2:1"},
        {u"Hex", {I(255)}, u"8:FF"},
        {u"Hex", {I(-1)}, u"8:FFFF"},
        {u"Hex", {L(-1)}, u"8:FFFFFFFF"},
        {u"Hex", {D(-1)}, u"8:FFFFFFFF"},
        {u"Hex", {D(2.5)}, u"8:2"},
        {u"Hex", {N}, u"Null"},
        {u"Hex", {Value()}, u"8:0"},
        {u"Oct", {I(8)}, u"8:10"},
        {u"Oct", {I(-1)}, u"8:177777"},
        {u"Hex", {D(1e10)}, u"error 6"},
        {u"Sqr", {I(4)}, u"5:2"},
        {u"Sqr", {I(-1)}, u"error 5"},
        {u"Log", {I(0)}, u"error 5"},
        {u"Exp", {I(0)}, u"5:1"},
        {u"Exp", {I(1000)}, u"error 6"},
        {u"Atn", {I(0)}, u"5:0"},
        {u"Cos", {I(0)}, u"5:1"},
        {u"Sin", {S(u"a")}, u"error 13"},
    });
}

TEST(LibraryMath, RndFollowsTheOriginalSequence)
{
    FakeContext ctx;
    auto rnd = [&](std::vector<Value> args) { return call(ctx, u"Rnd", args); };
    const Value first = rnd({});
    EXPECT_EQ(first.type(), vbs::Type::Single);
    EXPECT_NEAR(first.rawSingle(), 0.7055475f, 1e-7);
    EXPECT_NEAR(rnd({}).rawSingle(), 0.533424f, 1e-6);
    EXPECT_FLOAT_EQ(rnd({I(0)}).rawSingle(), ctx.random.last);
    EXPECT_NEAR(rnd({I(-1)}).rawSingle(), 0.224007f, 1e-6);

    // Randomize with a number alone keeps part of the old seed; after Rnd(-1) it repeats.
    std::vector<float> runs[2];
    for (auto &run : runs) {
        rnd({I(-1)});
        const Value seed = I(42);
        vbs::randomize(ctx.random, &seed);
        for (int i = 0; i < 3; ++i)
            run.push_back(rnd({}).rawSingle());
    }
    EXPECT_EQ(runs[0], runs[1]);
    const Value seed = I(43);
    rnd({I(-1)});
    vbs::randomize(ctx.random, &seed);
    EXPECT_NE(rnd({}).rawSingle(), runs[0][0]);
    for (int i = 0; i < 1000; ++i) {
        const float r = rnd({}).rawSingle();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
}

TEST(LibraryDates, Cases)
{
    const Value jan31 = date(2024, 1, 31, 10, 30, 0);
    runCases({
        {u"DateSerial", {I(2024), I(2), I(30)}, u"7:3/1/2024"},
        {u"DateSerial", {I(24), I(1), I(1)}, u"7:1/1/2024"},
        {u"DateSerial", {I(29), I(1), I(1)}, u"7:1/1/2029"},
        {u"DateSerial", {I(30), I(1), I(1)}, u"7:1/1/1930"},
        {u"DateSerial", {I(2024), I(0), I(0)}, u"7:11/30/2023"},
        {u"DateSerial", {I(10000), I(1), I(1)}, u"error 5"},
        {u"DateSerial", {N, I(1), I(1)}, u"error 94"},
        {u"TimeSerial", {I(25), I(0), I(0)}, u"7:12/31/1899 1:00:00 AM"},
        {u"TimeSerial", {I(12), I(-30), I(0)}, u"7:11:30:00 AM"},
        {u"DateAdd", {S(u"m"), I(1), jan31}, u"7:2/29/2024 10:30:00 AM"},
        {u"DateAdd", {S(u"yyyy"), I(1), date(2024, 2, 29)}, u"7:2/28/2025"},
        {u"DateAdd", {S(u"q"), I(-1), jan31}, u"7:10/31/2023 10:30:00 AM"},
        {u"DateAdd", {S(u"d"), I(-31), jan31}, u"7:12/31/2023 10:30:00 AM"},
        {u"DateAdd", {S(u"ww"), I(1), jan31}, u"7:2/7/2024 10:30:00 AM"},
        {u"DateAdd", {S(u"h"), I(14), jan31}, u"7:2/1/2024 12:30:00 AM"},
        {u"DateAdd", {S(u"n"), I(-31), jan31}, u"7:1/31/2024 9:59:00 AM"},
        {u"DateAdd", {S(u"s"), I(30), jan31}, u"7:1/31/2024 10:30:30 AM"},
        {u"DateAdd", {S(u"d"), I(1), S(u"1/31/2024")}, u"7:2/1/2024"},
        {u"DateAdd", {S(u"x"), I(1), jan31}, u"error 5"},
        {u"DateAdd", {S(u"d"), I(1), N}, u"Null"},
        {u"DateAdd", {S(u"yyyy"), I(9000), jan31}, u"error 5"},
        {u"DateDiff", {S(u"d"), date(2024, 1, 1, 23), date(2024, 1, 2, 1)}, u"3:1"},
        {u"DateDiff", {S(u"m"), date(2024, 1, 31), date(2024, 2, 1)}, u"3:1"},
        {u"DateDiff", {S(u"yyyy"), date(2023, 12, 31), date(2024, 1, 1)}, u"3:1"},
        {u"DateDiff", {S(u"q"), date(2023, 12, 31), date(2024, 4, 1)}, u"3:2"},
        {u"DateDiff", {S(u"h"), date(2024, 1, 1, 10, 59), date(2024, 1, 1, 11, 0)}, u"3:1"},
        {u"DateDiff", {S(u"n"), date(2024, 1, 1, 11, 0), date(2024, 1, 1, 10, 0)}, u"3:-60"},
        {u"DateDiff", {S(u"s"), date(2024, 1, 1), date(2024, 1, 2)}, u"3:86400"},
        // 2024-01-06 is a Saturday, 2024-01-07 a Sunday.
        {u"DateDiff", {S(u"ww"), date(2024, 1, 6), date(2024, 1, 7)}, u"3:1"},
        {u"DateDiff", {S(u"w"), date(2024, 1, 6), date(2024, 1, 7)}, u"3:0"},
        {u"DateDiff", {S(u"ww"), date(2024, 1, 6), date(2024, 1, 7), I(2)}, u"3:0"},
        {u"DateDiff", {S(u"w"), date(2024, 1, 1), date(2024, 1, 15)}, u"3:2"},
        {u"DateDiff", {S(u"d"), N, date(2024, 1, 1)}, u"Null"},
        {u"DateDiff", {S(u"d"), date(2024, 1, 1), date(2024, 1, 1), I(8)}, u"error 5"},
        {u"DatePart", {S(u"yyyy"), jan31}, u"2:2024"},
        {u"DatePart", {S(u"q"), jan31}, u"2:1"},
        {u"DatePart", {S(u"y"), date(2024, 3, 1)}, u"2:61"},
        {u"DatePart", {S(u"w"), date(2024, 1, 1)}, u"2:2"},
        {u"DatePart", {S(u"w"), date(2024, 1, 1), I(2)}, u"2:1"},
        {u"DatePart", {S(u"ww"), date(2024, 1, 6)}, u"2:1"},
        {u"DatePart", {S(u"ww"), date(2024, 1, 7)}, u"2:2"},
        // 2021-01-01 is a Friday: with four-day or full weeks it still belongs to 2020.
        {u"DatePart", {S(u"ww"), date(2021, 1, 1), I(2), I(2)}, u"2:53"},
        {u"DatePart", {S(u"ww"), date(2021, 1, 4), I(2), I(2)}, u"2:1"},
        {u"DatePart", {S(u"ww"), date(2021, 1, 4), I(2), I(3)}, u"2:1"},
        {u"DatePart", {S(u"ww"), date(2021, 1, 3), I(1), I(3)}, u"2:1"},
        {u"DatePart", {S(u"h"), jan31}, u"2:10"},
        {u"DatePart", {S(u"n"), jan31}, u"2:30"},
        {u"DatePart", {S(u"ww"), jan31, I(1), I(4)}, u"error 5"},
        {u"Year", {jan31}, u"2:2024"},
        {u"Month", {jan31}, u"2:1"},
        {u"Day", {S(u"2024-03-05")}, u"2:5"},
        {u"Hour", {jan31}, u"2:10"},
        {u"Minute", {jan31}, u"2:30"},
        {u"Second", {date(2024, 1, 1, 0, 0, 59)}, u"2:59"},
        {u"Year", {N}, u"Null"},
        {u"Year", {S(u"nonsense")}, u"error 13"},
        {u"Weekday", {date(2024, 1, 1)}, u"2:2"},
        {u"Weekday", {date(2024, 1, 1), I(2)}, u"2:1"},
        {u"Weekday", {date(2024, 1, 1), I(9)}, u"error 5"},
        {u"DateValue", {jan31}, u"7:1/31/2024"},
        {u"DateValue", {S(u"2024-03-05 10:00")}, u"7:3/5/2024"},
        {u"TimeValue", {jan31}, u"7:10:30:00 AM"},
        {u"TimeValue", {N}, u"error 94"},
        {u"MonthName", {I(1)}, u"8:January"},
        {u"MonthName", {I(12), Value(true)}, u"8:Dec"},
        {u"MonthName", {I(13)}, u"error 5"},
        {u"WeekdayName", {I(1)}, u"8:Sunday"},
        {u"WeekdayName", {I(1), Value(true), I(2)}, u"8:Mon"},
        {u"WeekdayName", {I(7), M, I(2)}, u"8:Sunday"},
        {u"WeekdayName", {I(0)}, u"error 5"},
    });
}

TEST(LibraryDates, ClockFunctionsHaveTheirShapes)
{
    FakeContext ctx;
    const Value now = call(ctx, u"Now", {});
    const Value today = call(ctx, u"Date", {});
    const Value time = call(ctx, u"Time", {});
    const Value timer = call(ctx, u"Timer", {});
    EXPECT_EQ(now.type(), vbs::Type::Date);
    EXPECT_EQ(today.type(), vbs::Type::Date);
    EXPECT_EQ(time.type(), vbs::Type::Date);
    EXPECT_EQ(timer.type(), vbs::Type::Single);
    EXPECT_EQ(today.rawDouble(), std::floor(today.rawDouble()));
    EXPECT_GE(time.rawDouble(), 0.0);
    EXPECT_LT(time.rawDouble(), 1.0);
    EXPECT_NEAR(now.rawDouble(), today.rawDouble() + time.rawDouble(), 2.0 / 86400 + 1);
    EXPECT_GE(timer.rawSingle(), 0.0f);
    EXPECT_LT(timer.rawSingle(), 86400.0f);
}

TEST(LibraryFormat, Cases)
{
    const Value when = date(2024, 1, 20, 15, 4, 5);
    runCases({
        {u"FormatNumber", {D(1234.5)}, u"8:1,234.50"},
        {u"FormatNumber", {D(-1234.567), I(2)}, u"8:-1,234.57"},
        {u"FormatNumber", {D(2.5), I(0)}, u"8:3"},
        {u"FormatNumber", {D(0.125), I(2)}, u"8:0.13"},
        {u"FormatNumber", {D(0.5), I(2), I(0)}, u"8:.50"},
        {u"FormatNumber", {I(-1), I(2), M, I(-1)}, u"8:(1.00)"},
        {u"FormatNumber", {L(1234567), I(0), M, M, I(0)}, u"8:1234567"},
        {u"FormatNumber", {D(-0.001)}, u"8:0.00"},
        {u"FormatNumber", {D(1e20), I(0)}, u"8:100,000,000,000,000,000,000"},
        {u"FormatNumber", {D(1.5e-7), I(8)}, u"8:0.00000015"},
        {u"FormatNumber", {S(u"12.5"), I(1)}, u"8:12.5"},
        {u"FormatNumber", {Value()}, u"8:0.00"},
        {u"FormatNumber", {Value(true), I(0)}, u"8:-1"},
        {u"FormatNumber", {S(u"abc")}, u"error 13"},
        {u"FormatNumber", {N}, u"error 13"},
        {u"FormatNumber", {I(1), I(-2)}, u"error 5"},
        {u"FormatCurrency", {D(1234.5)}, u"8:$1,234.50"},
        {u"FormatCurrency", {I(-1)}, u"8:($1.00)"},
        {u"FormatCurrency", {I(-1), M, M, I(0)}, u"8:-$1.00"},
        {u"FormatCurrency", {Value::currency(12345678)}, u"8:$1,234.57"},
        {u"FormatPercent", {D(0.1234)}, u"8:12.34%"},
        {u"FormatPercent", {I(1), I(0)}, u"8:100%"},
        {u"FormatPercent", {D(-0.5), I(1), M, I(-1)}, u"8:(50.0%)"},
        {u"FormatDateTime", {when}, u"8:1/20/2024 3:04:05 PM"},
        {u"FormatDateTime", {when, I(1)}, u"8:Saturday, January 20, 2024"},
        {u"FormatDateTime", {when, I(2)}, u"8:1/20/2024"},
        {u"FormatDateTime", {when, I(3)}, u"8:3:04:05 PM"},
        {u"FormatDateTime", {when, I(4)}, u"8:15:04"},
        {u"FormatDateTime", {date(2024, 1, 20)}, u"8:1/20/2024"},
        {u"FormatDateTime", {when, I(5)}, u"error 5"},
        {u"FormatDateTime", {N}, u"error 13"},
    });
}

TEST(LibraryArrays, Cases)
{
    FakeContext ctx;
    const Value abc = call(ctx, u"Array", {S(u"abc"), S(u"xBz"), S(u"q")});
    const Value empty = call(ctx, u"Array", {});
    runCases({
        {u"UBound", {abc}, u"3:2"},
        {u"LBound", {abc}, u"3:0"},
        {u"UBound", {empty}, u"3:-1"},
        {u"UBound", {abc, I(2)}, u"error 9"},
        {u"UBound", {abc, I(0)}, u"error 9"},
        {u"UBound", {I(5)}, u"error 13"},
        {u"Join", {abc}, u"8:abc xBz q"},
        {u"Join", {abc, S(u"")}, u"8:abcxBzq"},
        {u"Join", {empty, S(u",")}, u"8:"},
        {u"Join", {S(u"abc")}, u"error 13"},
        {u"Split", {S(u"a,b,,c"), S(u",")}, u"(a|b||c)"},
        {u"Split", {S(u"a b")}, u"(a|b)"},
        {u"Split", {S(u"")}, u"()"},
        {u"Split", {S(u"a,b,c"), S(u","), I(2)}, u"(a|b,c)"},
        {u"Split", {S(u"a,b,c"), S(u","), I(0)}, u"()"},
        {u"Split", {S(u"aXbxc"), S(u"x"), I(-1), I(1)}, u"(a|b|c)"},
        {u"Split", {S(u"abc"), S(u"")}, u"(abc)"},
        {u"Split", {S(u"abc"), S(u","), I(-2)}, u"error 5"},
        {u"Filter", {abc, S(u"b")}, u"(abc)"},
        {u"Filter", {abc, S(u"b"), Value(true), I(1)}, u"(abc|xBz)"},
        {u"Filter", {abc, S(u"b"), Value(false)}, u"(xBz|q)"},
        {u"Filter", {abc, S(u"none")}, u"()"},
        {u"Filter", {S(u"abc"), S(u"b")}, u"error 13"},
    });
    EXPECT_EQ(call(ctx, u"UBound", {call(ctx, u"Split", {S(u"")})}).rawLong(), -1);
}

TEST(LibraryHost, Cases)
{
    runCases({
        {u"RGB", {I(255), I(0), I(0)}, u"3:255"},
        {u"RGB", {I(300), I(0), I(1)}, u"3:65791"},
        {u"RGB", {I(-1), I(0), I(0)}, u"error 5"},
        {u"ScriptEngine", {}, u"8:VBScript"},
        {u"ScriptEngineMajorVersion", {}, u"3:5"},
        {u"ScriptEngineMinorVersion", {}, u"3:8"},
        {u"GetLocale", {}, u"3:1033"},
        {u"GetObject", {S(u"x"), S(u"Some.Thing")}, u"error 429"},
        {u"CreateObject", {S(u"No.Such")}, u"error 429"},
        {u"SetLocale", {L(99999)}, u"error 5"},
        {u"SetLocale", {S(u"xx-nowhere")}, u"error 5"},
    });
}

TEST(LibraryHost, SetLocaleSwitchesNumberText)
{
    FakeContext ctx;
    EXPECT_EQ(call(ctx, u"SetLocale", {S(u"de-de")}).rawLong(), 1033);
    EXPECT_EQ(call(ctx, u"GetLocale", {}).rawLong(), 1031);
    EXPECT_EQ(call(ctx, u"FormatNumber", {D(1234.5)}).toString(), u"1.234,50"_s);
    // WeekdayName counts from the locale's first day when not told otherwise; Weekday never.
    EXPECT_EQ(call(ctx, u"WeekdayName", {I(1)}).toString(), u"Montag"_s);
    EXPECT_EQ(call(ctx, u"Weekday", {date(2024, 1, 1)}).rawInteger(), 2);
    EXPECT_EQ(call(ctx, u"SetLocale", {L(1033)}).rawLong(), 1031);
    EXPECT_EQ(call(ctx, u"FormatNumber", {D(1234.5)}).toString(), u"1,234.50"_s);
}

TEST(LibraryConstants, NamesValuesAndSubtypes)
{
    const auto constants = vbs::builtinConstants();
    auto get = [&](QStringView name) {
        for (const auto &[n, v] : constants)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return v;
        ADD_FAILURE() << "no constant " << name.toString().toStdString();
        return Value();
    };
    EXPECT_EQ(get(u"vbCrLf").toString(), u"\r\n"_s);
    EXPECT_EQ(get(u"vbNewLine").toString(), u"\r\n"_s);
    EXPECT_EQ(get(u"vbNullChar").toString().size(), 1);
    EXPECT_EQ(get(u"vbObjectError").type(), vbs::Type::Long);
    EXPECT_EQ(get(u"vbObjectError").rawLong(), -2147221504);
    EXPECT_EQ(get(u"vbTextCompare").rawInteger(), 1);
    EXPECT_EQ(get(u"vbUseDefault").rawInteger(), -2);
    EXPECT_EQ(get(u"vbArray").rawInteger(), 8192);
    EXPECT_EQ(get(u"vbSaturday").rawInteger(), 7);
    EXPECT_EQ(get(u"vbFirstFullWeek").rawInteger(), 3);
    EXPECT_EQ(get(u"vbShortTime").rawInteger(), 4);
    EXPECT_EQ(get(u"vbYesNoCancel").rawInteger(), 3);
    EXPECT_EQ(get(u"vbExclamation").rawInteger(), 48);
    EXPECT_EQ(get(u"vbMsgBoxRtlReading").rawLong(), 1048576);
    EXPECT_EQ(get(u"vbNo").rawInteger(), 7);
    EXPECT_EQ(get(u"vbBlue").rawLong(), 0xFF0000);
    EXPECT_EQ(get(u"vbWhite").type(), vbs::Type::Long);
    for (size_t i = 0; i < constants.size(); ++i)
        for (size_t j = i + 1; j < constants.size(); ++j)
            EXPECT_NE(constants[i].first.toLower(), constants[j].first.toLower());
}

TEST(LibraryStrings, AscAndChrUseTheLocaleCodePage)
{
    FakeContext ctx;
    struct Restore
    {
        int lcid = vbs::currentLcid();
        ~Restore() { vbs::setCurrentLcid(lcid); }
    } restore;
    const QString a = QString(QChar(0x3042)); // HIRAGANA A, 0x82A0 in the Japanese code page
    vbs::setCurrentLcid(1041);
    EXPECT_EQ(call(ctx, u"Asc", {Value(a)}).rawInteger(), -32096);
    EXPECT_EQ(call(ctx, u"Chr", {L(0x82A0)}).toString(), a);
    EXPECT_EQ(call(ctx, u"Chr", {I(-32096)}).toString(), a);
    EXPECT_EQ(call(ctx, u"Asc", {S(u"A")}).rawInteger(), 65);
    for (int b : {0x1A, 0x7F, 0x80, 0xA0, 0xB1, 0xFD, 0xFF}) // single bytes come back
        EXPECT_EQ(call(ctx, u"Asc", {call(ctx, u"Chr", {L(b)})}).rawInteger(), b) << b;
    vbs::setCurrentLcid(1033);
    EXPECT_EQ(call(ctx, u"Asc", {Value(a)}).rawInteger(), 63); // not in the Western page
    EXPECT_EQ(shown(ctx, u"Chr", {L(0x82A0)}), u"error 5"_s);
    EXPECT_EQ(call(ctx, u"Asc", {S(u"é")}).rawInteger(), 233);
}

TEST(LibraryHost, MessageAndInputBoxesGoThroughTheHost)
{
    struct RecordingHost : vbs::Host
    {
        QString prompt, title, defaultText;
        int buttons = -1;
        bool cancel = false;
        int msgBox(const QString &p, int b, const QString &t) override
        {
            prompt = p;
            buttons = b;
            title = t;
            return 6;
        }
        QString inputBox(const QString &p, const QString &t, const QString &d,
                         bool &cancelled) override
        {
            prompt = p;
            title = t;
            defaultText = d;
            cancelled = cancel;
            return u"typed"_s;
        }
    };
    struct HostContext : FakeContext
    {
        RecordingHost h;
        vbs::Host &host() override { return h; }
    } ctx;
    Value r = call(ctx, u"MsgBox", {S(u"Question?"), I(4 + 32)});
    EXPECT_EQ(r.type(), vbs::Type::Integer);
    EXPECT_EQ(r.rawInteger(), 6);
    EXPECT_EQ(ctx.h.prompt, u"Question?"_s);
    EXPECT_EQ(ctx.h.buttons, 36);
    EXPECT_EQ(ctx.h.title, u"VBScript"_s);
    call(ctx, u"MsgBox", {I(42), M, S(u"Mine")});
    EXPECT_EQ(ctx.h.prompt, u"42"_s);
    EXPECT_EQ(ctx.h.buttons, 0);
    EXPECT_EQ(ctx.h.title, u"Mine"_s);

    r = call(ctx, u"InputBox", {S(u"Name?"), M, S(u"none")});
    EXPECT_EQ(r.toString(), u"typed"_s);
    EXPECT_EQ(ctx.h.title, u"VBScript"_s);
    EXPECT_EQ(ctx.h.defaultText, u"none"_s);
    ctx.h.cancel = true;
    EXPECT_TRUE(call(ctx, u"InputBox", {S(u"Name?")}).isEmpty());
}

// Every function, every argument count, awkward values in every position: a result or a
// ScriptError, never another exception (or, under the sanitizers, a memory fault).
TEST(LibraryRobustness, AwkwardArgumentsGiveResultsOrScriptErrors)
{
    FakeContext ctx;
    const int lcid = vbs::currentLcid();
    const std::vector<Value> pool = {
        N,
        M,
        Value(),
        I(-1),
        I(0),
        L(2147483647),
        L(-2147483647 - 1),
        D(1e300),
        D(-0.5),
        S(u""),
        S(u"abc"),
        S(u"%u12"),
        S(u"yyyy"),
        S(u"ww"),
        S(u"s"),
        D(2.5),
        Value::date(vbs::datetime::kMaxSerial),
        Value::date(vbs::datetime::kMinSerial),
        Value(true),
        Value::currency(INT64_MIN),
        call(ctx, u"Array", {S(u"a"), N}),
    };
    auto attempt = [&](const vbs::Builtin &b, const std::vector<Value> &args) {
        try {
            b.fn(ctx, args);
        } catch (const vbs::ScriptError &) {
        } catch (...) {
            ADD_FAILURE() << b.name << " threw something other than a ScriptError";
        }
    };
    uint32_t seed = 12345;
    for (auto table : {vbs::stringBuiltins(), vbs::mathBuiltins(), vbs::dateBuiltins(),
                       vbs::formatBuiltins(), vbs::arrayBuiltins(), vbs::hostBuiltins()}) {
        for (const vbs::Builtin &b : table) {
            // Every combination up to three arguments...
            const int most = std::min<int>(b.maxArgs, 3);
            for (int n = b.minArgs; n <= most; ++n) {
                std::vector<size_t> pick(static_cast<size_t>(n), 0);
                while (true) {
                    std::vector<Value> args;
                    for (size_t k : pick)
                        args.push_back(pool[k]);
                    attempt(b, args);
                    size_t i = 0;
                    while (i < pick.size() && ++pick[i] == pool.size())
                        pick[i++] = 0;
                    if (i == pick.size())
                        break;
                }
            }
            // ...and a fixed pseudo-random sample of the longer lists.
            for (int round = 0; b.maxArgs > 3 && round < 3000; ++round) {
                std::vector<Value> args;
                const int n = std::min<int>(b.maxArgs, 7);
                for (int k = 0; k < n; ++k) {
                    seed = seed * 1103515245u + 12345u;
                    args.push_back(pool[(seed >> 16) % pool.size()]);
                }
                attempt(b, args);
            }
        }
    }
    vbs::setCurrentLcid(lcid);
}
