// The adapter on a real engine: the language, failures as the user sees them, the silent
// stop, and the dialogs a script opens.
#include "Failure.h"
#include "TScriptControl.h"
#include "TScriptHostUi.h"

#include "../queries/DialogAnswerer.h"
#include "../queries/PrintQString.h"

#include "vbscript/error.h"

#include <QRegularExpression>
#include <QWidget>

#include <algorithm>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString failureOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const SilentAbort &) {
        ADD_FAILURE() << "silent abort instead of a message";
    } catch (const Failure &failure) {
        return failure.message();
    }
    ADD_FAILURE() << "no failure";
    return QString();
}

class ScriptControl : public testing::Test
{
protected:
    void SetUp() override
    {
        owner.show();
        host.setLanguage(u"VBScript"_s);
    }
    void TearDown() override { TScriptControl::setDefaultTimeout(0); }

    QWidget owner;
    TScriptControl host {&owner};
};

TEST(TScriptControlLanguage, OnlyVBScriptInAnyLetterCase)
{
    for (const QString &name : {u"VBScript"_s, u"vbscript"_s, u"VBSCRIPT"_s, u"vBsCrIpT"_s}) {
        TScriptControl host(nullptr);
        EXPECT_NO_THROW(host.setLanguage(name)) << name.toStdString();
        EXPECT_EQ(host.Language(), u"VBScript"_s);
        EXPECT_EQ(host.Eval(u"1 + 1"_s).toString(), u"2"_s);
    }
    for (const QString &name : {u"JScript"_s, QString(), u"VBScript "_s, u"VBS"_s}) {
        TScriptControl host(nullptr);
        const QString message = failureOf([&] { host.setLanguage(name); });
        EXPECT_TRUE(message.contains(u"VBScript"_s)) << message.toStdString();
        // Without a language nothing runs.
        EXPECT_FALSE(failureOf([&] { host.AddCode(u"x = 1"_s); }).isEmpty());
    }
}

TEST(TScriptControlLanguage, TimeoutStartsAtTheDefault)
{
    EXPECT_EQ(TScriptControl(nullptr).Timeout(), 10000);
    TScriptControl::setDefaultTimeout(50);
    EXPECT_EQ(TScriptControl(nullptr).Timeout(), 50);
    TScriptControl::setDefaultTimeout(0);
    EXPECT_EQ(TScriptControl(nullptr).Timeout(), 10000);
}

TEST_F(ScriptControl, FailuresCarryTrimmedDescriptionAndPosition)
{
    const QString divide = vbs::errorDescription(vbs::err::DivisionByZero);
    const struct
    {
        std::function<void(IScriptControl &)> operation;
        QString expected; // a regular expression over the whole message
    } cases[] = {
        {[](IScriptControl &h) { h.AddCode(u"x = 1\r\nx = (2\r\n"_s); },
         u"^[^.]*[^. ] \\(行 2, 列 \\d+\\)$"_s},
        {[](IScriptControl &h) { h.ExecuteStatement(u"a = 1\r\nIf a Then\r\n"_s); },
         u"^.*[^. ] \\(行 \\d+, 列 \\d+\\)$"_s},
        {[](IScriptControl &h) { h.AddCode(u"Dim a\r\na = 1 / 0\r\n"_s); },
         QRegularExpression::escape(divide + u" (行 2)"_s)},
        {[](IScriptControl &h) {
             h.ExecuteStatement(u"\r\n\r\nErr.Raise 1000, \"src\", \"custom.  \"\r\n"_s);
         },
         u"^custom \\(行 3\\)$"_s},
        {[](IScriptControl &h) {
             h.AddCode(u"Function F(a)\r\n  F = a / 0\r\nEnd Function\r\n"_s);
             h.Run(u"F"_s, std::array {vbs::Value::longValue(1)});
         },
         QRegularExpression::escape(divide + u" (行 2)"_s)},
        {[](IScriptControl &h) { h.Eval(u"1 / 0"_s); },
         QRegularExpression::escape(divide + u" (行 1)"_s)},
        {[](IScriptControl &h) { h.Run(u"NoSuchProcedure"_s, {}); }, u"^.*[^. ]$"_s},
    };
    int n = 0;
    for (const auto &c : cases) {
        TScriptControl fresh(&owner);
        fresh.setLanguage(u"VBScript"_s);
        const QString message = failureOf([&] { c.operation(fresh); });
        EXPECT_TRUE(QRegularExpression(c.expected).match(message).hasMatch())
            << "case " << n << ": " << message.toStdString();
        ++n;
    }
}

TEST_F(ScriptControl, StoppingALongScriptIsSilent)
{
    const struct
    {
        std::deque<QMessageBox::StandardButton> answers;
        std::size_t questions;
    } cases[] = {
        {{QMessageBox::Yes}, 1},
        {{QMessageBox::No, QMessageBox::Yes}, 2},
    };
    for (const auto &c : cases) {
        TScriptControl::setDefaultTimeout(100);
        TScriptControl looping(&owner);
        looping.setLanguage(u"VBScript"_s);
        DialogAnswerer answerer;
        answerer.buttons = c.answers;
        EXPECT_THROW(looping.AddCode(u"Do\r\nLoop\r\n"_s), SilentAbort);
        ASSERT_EQ(answerer.seen.size(), c.questions);
        for (const SeenDialog &s : answerer.seen) {
            EXPECT_EQ(s.text, TScriptHostUi::stopQuestion());
            EXPECT_EQ(s.parent, &owner);
            EXPECT_EQ(s.buttons, (QList {QMessageBox::Yes, QMessageBox::No}));
        }
        // The instance is still usable.
        EXPECT_EQ(looping.Eval(u"2 * 3"_s).toString(), u"6"_s);
    }
}

TEST_F(ScriptControl, MsgBoxShowsTheAskedButtonsIconAndDefault)
{
    using B = QMessageBox::StandardButton;
    const struct
    {
        int style;
        QList<B> buttons;
        QMessageBox::Icon icon;
        B defaultButton;
        B press;
        int result;
    } cases[] = {
        {0, {B::Ok}, QMessageBox::NoIcon, B::Ok, B::Ok, 1},
        {1 + 16, {B::Ok, B::Cancel}, QMessageBox::Critical, B::Ok, B::Cancel, 2},
        {2 + 48 + 256,
         {B::Abort, B::Retry, B::Ignore},
         QMessageBox::Warning,
         B::Retry,
         B::Abort,
         3},
        {2 + 512, {B::Abort, B::Retry, B::Ignore}, QMessageBox::NoIcon, B::Ignore, B::Retry, 4},
        {2, {B::Abort, B::Retry, B::Ignore}, QMessageBox::NoIcon, B::Abort, B::Ignore, 5},
        {3 + 32 + 512, {B::Yes, B::No, B::Cancel}, QMessageBox::Question, B::Cancel, B::Yes, 6},
        {4 + 64 + 256, {B::Yes, B::No}, QMessageBox::Information, B::No, B::No, 7},
        {5 + 768, {B::Retry, B::Cancel}, QMessageBox::NoIcon, B::Retry, B::Retry, 4},
    };
    for (const auto &c : cases) {
        DialogAnswerer answerer;
        answerer.buttons = {c.press};
        const vbs::Value result = host.Eval(u"MsgBox(\"質問です\", %1, \"題名\")"_s.arg(c.style));
        ASSERT_EQ(answerer.seen.size(), 1u) << c.style;
        const SeenDialog &s = answerer.seen.front();
        EXPECT_EQ(s.text, u"質問です"_s);
        EXPECT_EQ(s.title, u"題名"_s);
        EXPECT_EQ(s.parent, &owner);
        // The platform's button box orders them by its own convention.
        QList<B> shown = s.buttons, asked = c.buttons;
        std::sort(shown.begin(), shown.end());
        std::sort(asked.begin(), asked.end());
        EXPECT_EQ(shown, asked) << c.style;
        EXPECT_EQ(s.icon, c.icon) << c.style;
        EXPECT_EQ(s.defaultButton, c.defaultButton) << c.style;
        EXPECT_EQ(result.toString(), QString::number(c.result)) << c.style;
    }
}

TEST_F(ScriptControl, InputBoxReturnsTheTextOrEmptyWhenCancelled)
{
    const struct
    {
        std::optional<QString> answer;
        QString result;
    } cases[] = {
        {u"入力 \"x\""_s, u"入力 \"x\""_s},
        {QString(), QString()},
        {std::nullopt, QString()},
    };
    for (const auto &c : cases) {
        DialogAnswerer answerer;
        answerer.inputs = {c.answer};
        const vbs::Value result = host.Eval(u"InputBox(\"名前\", \"題名\", \"既定\")"_s);
        ASSERT_EQ(answerer.seen.size(), 1u);
        const SeenDialog &s = answerer.seen.front();
        EXPECT_TRUE(s.isInput);
        EXPECT_EQ(s.text, u"名前"_s);
        EXPECT_EQ(s.title, u"題名"_s);
        EXPECT_EQ(s.inputText, u"既定"_s);
        EXPECT_EQ(s.parent, &owner);
        EXPECT_EQ(result.toString(), c.result);
    }
}

// WScript.Shell's Popup is a message box that, left alone, closes by itself and gives -1.
TEST_F(ScriptControl, PopupAnswersOrTimesOut)
{
    host.AddCode(u"Set sh = CreateObject(\"WScript.Shell\")"_s);
    {
        DialogAnswerer answerer;
        answerer.buttons = {QMessageBox::No};
        const vbs::Value result = host.Eval(u"sh.Popup(\"続けますか\", 30, \"題名\", 4 + 32)"_s);
        ASSERT_EQ(answerer.seen.size(), 1u);
        EXPECT_EQ(answerer.seen.front().text, u"続けますか"_s);
        EXPECT_EQ(answerer.seen.front().title, u"題名"_s);
        EXPECT_EQ(answerer.seen.front().icon, QMessageBox::Question);
        EXPECT_EQ(result.toString(), u"7"_s);
    }
    const vbs::Value timedOut = host.Eval(u"sh.Popup(\"待たない\", 1)"_s);
    EXPECT_EQ(timedOut.toString(), u"-1"_s);
}

} // namespace
