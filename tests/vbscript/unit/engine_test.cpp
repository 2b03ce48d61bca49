// The Engine API as a script host uses it: the four operations, errors with positions,
// the time-out hook and the step limit.
#include "vbscript/engine.h"
#include "vbscript/error.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

using namespace Qt::StringLiterals;
using vbs::Engine;
using vbs::ScriptError;
using vbs::Value;

namespace {

ScriptError errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ScriptError &e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return ScriptError();
}

TEST(EngineTest, AddCodeDefinesProceduresAndRunCallsThem)
{
    Engine e;
    e.addCode(u"Dim total\ntotal = 1\nFunction Add(a, b)\n  Add = a + b + total\nEnd Function\n"
              u"Sub Bump(ByRef x) : x = x + 1 : total = total + 1 : End Sub"_s);
    Value args[] = {Value::integer(2), Value::integer(3)};
    EXPECT_EQ(e.run(u"add"_s, args).toLong(), 6);
    Value one[] = {Value::integer(5)};
    EXPECT_TRUE(e.run(u"Bump"_s, one).isEmpty());
    EXPECT_EQ(one[0].toLong(), 5); // arguments are passed by value
    EXPECT_EQ(e.eval(u"total"_s).toLong(), 2);
}

TEST(EngineTest, RunReportsUnknownNamesAndWrongArgumentCounts)
{
    Engine e;
    e.addCode(u"Sub One(a) : End Sub\nDim notAProc"_s);
    ScriptError unknown = errorOf([&] { e.run(u"Missing"_s, {}); });
    EXPECT_EQ(unknown.number, 35);
    EXPECT_TRUE(unknown.description.contains(u"Missing"_s)) << unknown.description.toStdString();
    EXPECT_EQ(errorOf([&] { e.run(u"notAProc"_s, {}); }).number, 35);
    EXPECT_EQ(errorOf([&] { e.run(u"One"_s, {}); }).number, 450);
}

TEST(EngineTest, ExecuteStatementKeepsGlobalsAndHoistsProcedures)
{
    Engine e;
    e.executeStatement(u"x = Later(4)\nFunction Later(n) : Later = n * 10 : End Function"_s);
    e.executeStatement(u"y = x + 1"_s);
    EXPECT_EQ(e.eval(u"y"_s).toLong(), 41);
    EXPECT_EQ(e.eval(u"Later(1) & \"!\""_s).toString(), u"10!"_s);
}

TEST(EngineTest, CompileErrorRunsNothingAndCarriesPosition)
{
    Engine e;
    ScriptError err = errorOf([&] { e.addCode(u"ran = True\nx = 1\n  y = (2 +\n"_s); });
    EXPECT_EQ(err.kind, ScriptError::Kind::Compile);
    EXPECT_EQ(err.line, 3);
    EXPECT_EQ(err.lineText, u"  y = (2 +"_s);
    EXPECT_TRUE(e.eval(u"IsEmpty(ran)"_s).toBool());
    ScriptError lex = errorOf([&] { e.addCode(u"s = \"open"_s); });
    EXPECT_EQ(lex.number, 1033);
    EXPECT_EQ(lex.line, 1);
    EXPECT_EQ(lex.column, 5);
}

TEST(EngineTest, RuntimeErrorsCarryLineColumnAndLineText)
{
    struct Case
    {
        QString code;
        int number;
        int line;
        int column;
    };
    const Case cases[] = {
        {u"a = 1\n    b = 1 / 0"_s, 11, 2, 5},
        {u"Sub S\n  x = o.Foo\nEnd Sub\nDim o\nS"_s, 424, 2, 3},
        {u"Sub S\n  Err.Raise 9\nEnd Sub\n\nS"_s, 9, 2, 3},
        {u"Option Explicit\nDim a\nb = 2"_s, 500, 3, 1},
    };
    for (const Case &c : cases) {
        Engine e;
        ScriptError err = errorOf([&] { e.addCode(c.code); });
        EXPECT_EQ(err.number, c.number) << c.code.toStdString();
        EXPECT_EQ(err.line, c.line) << c.code.toStdString();
        if (c.column) {
            EXPECT_EQ(err.column, c.column) << c.code.toStdString();
        }
        QStringList lines = c.code.split(u'\n');
        EXPECT_EQ(err.lineText, lines[c.line - 1]) << c.code.toStdString();
    }
}

TEST(EngineTest, ErrorLineTextAtEveryKindOfLineBreak)
{
    struct Case
    {
        QString code;
        int line;
        QString text;
    };
    const Case cases[] = {
        {u"a = 1\r\n  b = 1 / 0\r\nc = 2"_s, 2, u"  b = 1 / 0"_s},
        {u"a = 1\rb = 1 / 0\r"_s, 2, u"b = 1 / 0"_s},
        {u"a = 1\n\r\n\r\nb = 1 / 0"_s, 4, u"b = 1 / 0"_s},
        {u"a = 1\r\n\n\rx = (1 +\r\n"_s, 4, u"x = (1 +"_s},
    };
    for (const Case &c : cases) {
        Engine e;
        ScriptError err = errorOf([&] { e.addCode(c.code); });
        EXPECT_EQ(err.line, c.line) << c.code.toStdString();
        EXPECT_EQ(err.lineText, c.text) << c.code.toStdString();
    }
}

TEST(EngineTest, EvalErrors)
{
    Engine e;
    EXPECT_EQ(errorOf([&] { e.eval(u"1 +"_s); }).kind, ScriptError::Kind::Compile);
    ScriptError err = errorOf([&] { e.eval(u"1 / 0"_s); });
    EXPECT_EQ(err.number, 11);
    EXPECT_EQ(err.kind, ScriptError::Kind::Runtime);
}

class CountingHost : public vbs::Host
{
public:
    int asked = 0;
    int stopAt = 2;
    bool shouldStop() override { return ++asked >= stopAt; }
};

TEST(EngineTest, TimeoutAsksTheHostAgainAfterEachPeriod)
{
    Engine e;
    CountingHost host;
    e.setHost(&host);
    e.setTimeout(30);
    ScriptError err = errorOf([&] { e.addCode(u"On Error Resume Next\nDo : Loop"_s); });
    EXPECT_EQ(err.kind, ScriptError::Kind::Stopped);
    EXPECT_EQ(host.asked, 2);
}

TEST(EngineTest, NoTimeoutNeverAsks)
{
    Engine e;
    CountingHost host;
    e.setHost(&host);
    e.setTimeout(0);
    e.addCode(u"For i = 1 To 200000 : x = x + i : Next"_s);
    EXPECT_EQ(host.asked, 0);
    EXPECT_EQ(e.eval(u"x"_s).toDouble(), 200000.0 * 200001.0 / 2);
}

TEST(EngineTest, StepLimitStopsRunawayScripts)
{
    const QString scripts[] = {
        u"Do : Loop"_s,
        u"While True : x = 1 : Wend"_s,
        u"Sub R : R : End Sub\nOn Error Resume Next\nDo : R : Loop"_s,
        u"For i = 1 To 2 Step 0 : Next"_s,
    };
    for (const QString &s : scripts) {
        Engine e;
        e.setStepLimit(100000);
        ScriptError err = errorOf([&] { e.addCode(s); });
        EXPECT_EQ(err.kind, ScriptError::Kind::Stopped) << s.toStdString();
    }
}

TEST(EngineTest, AddObjectIsAReadOnlyGlobal)
{
    Engine e;
    e.addCode(u"Class Thing : Public Name : End Class\nSet t = New Thing\nt.Name = \"x\""_s);
    Value t = e.eval(u"t"_s);
    Engine other;
    other.addObject(u"Host"_s, vbs::Ptr<vbs::Object>(t.rawObject()));
    EXPECT_EQ(other.eval(u"Host.Name"_s).toString(), u"x"_s);
    EXPECT_EQ(errorOf([&] { other.addCode(u"Host = 1"_s); }).number, 501);
}

} // namespace

namespace {

// Collects the texts of MsgBox calls: the script's way of saying when something ran.
class RecordingHost : public vbs::Host
{
public:
    QStringList shown;
    int msgBox(const QString &prompt, int, const QString &) override
    {
        shown << prompt;
        return 1;
    }
};

const char *const kModule = R"(
Const Answer = 42
Dim counter, things(2), keep
counter = counter + 1
Class Noisy
    Public Name, Other
    Private Sub Class_Terminate()
        MsgBox "bye " & Name
    End Sub
End Class
Function Touch()
    counter = counter + 10
    things(1) = "set"
    Set keep = New Noisy: keep.Name = "kept"
    Dim a, b
    Set a = New Noisy: a.Name = "a"
    Set b = New Noisy: b.Name = "b"
    Set a.Other = b: Set b.Other = a
    undeclared = "now"
    Err.Number = 5
    Touch = Rnd
End Function
)";

} // namespace

// Each restart leaves the module as a new engine would have it after the same addCode.
TEST(EngineRestart, RenewsTheModuleWithoutCompilingAgain)
{
    RecordingHost host;
    Engine e;
    e.setHost(&host);
    e.addCode(QString::fromUtf8(kModule));
    const double firstRnd = e.run(u"Touch"_s, {}).toDouble();
    EXPECT_EQ(e.eval(u"counter"_s).toLong(), 11);
    EXPECT_EQ(e.eval(u"Err.Number"_s).toLong(), 5);
    EXPECT_TRUE(host.shown.isEmpty()); // a and b keep each other alive

    ASSERT_TRUE(e.restart());
    // The kept object and the cycle both went, with their terminators (the cycle's fields
    // emptied first, as when an engine ends).
    host.shown.sort();
    EXPECT_EQ(host.shown, QStringList({u"bye "_s, u"bye "_s, u"bye kept"_s}));
    const struct
    {
        const char16_t *expression;
        QString text;
    } fresh[] = {
        {u"counter", u"1"_s},        {u"IsEmpty(things(1))", u"True"_s},
        {u"UBound(things)", u"2"_s}, {u"IsEmpty(keep)", u"True"_s},
        {u"Err.Number", u"0"_s},     {u"Answer", u"42"_s},
    };
    for (const auto &c : fresh)
        EXPECT_EQ(e.eval(QString::fromUtf16(c.expression)).toString(), c.text)
            << QString::fromUtf16(c.expression).toStdString();
    EXPECT_EQ(e.run(u"Touch"_s, {}).toDouble(), firstRnd) << "Rnd did not start again";
    EXPECT_TRUE(e.restart());
}

TEST(EngineRestart, RefusesOnceRunTimeCodeChangedTheNames)
{
    const char *const changes[] = {
        "ExecuteGlobal \"Dim added\"",
        "ExecuteGlobal \"Function Probe() : Probe = 2 : End Function\"",
        "ExecuteGlobal \"fresh = 1\"",
    };
    for (const char *change : changes) {
        Engine e;
        e.addCode(u"Function Probe() : Probe = 1 : End Function\nSub Change()\n"_s
                  + QString::fromUtf8(change) + u"\nEnd Sub\n"_s);
        ASSERT_TRUE(e.restart()) << change;
        e.run(u"Change"_s, {});
        bool changed = false;
        for (int i = 0; i < 2; ++i) // a refusal changes nothing, so it is the same answer again
            changed = !e.restart();
        EXPECT_TRUE(changed) << change;
    }
    Engine none;
    EXPECT_FALSE(none.restart()); // nothing to renew
}

TEST(EngineRestart, TopLevelFailuresComeBackEachTime)
{
    Engine e;
    const QString code = u"Dim n\nn = n + 1\nIf n = 1 Then x = 1 / 0\n"_s;
    EXPECT_EQ(errorOf([&] { e.addCode(code); }).number, 11);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(errorOf([&] { e.restart(); }).number, 11);
        EXPECT_EQ(e.eval(u"n"_s).toLong(), 1);
    }
}
