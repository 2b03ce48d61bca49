// The query parts that meet the engine: the quoted literal read back by the engine, and the
// text forms of the values a script returns.
#include "ResultText.h"
#include "ScriptQuotedStr.h"

#include "DialogAnswerer.h"
#include "PrintQString.h"

#include "scripthost/Failure.h"
#include "scripthost/TScriptControl.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ScriptQuotedStrRoundTrip, EngineReadsTheTextBack)
{
    const QString texts[] = {
        QString(),
        u"photo.jpg"_s,
        u"/data/"_s,
        u"a\"b\"\"c\""_s,
        u"\""_s,
        u"line\nfeed"_s,
        u"\r\n"_s,
        u"cr\ronly"_s,
        u"tab\there"_s,
        u"a & b & \"c\""_s,
        u"' not a comment"_s,
        u"写真 ファイル.jpg"_s,
        u"\U0001F600 \u00E9\u0301"_s,
        u"x\u0085y\u007Fz\u0001"_s,
        u"nul\0inside"_s,
        u"\"\n\""_s,
    };
    TScriptControl host(nullptr);
    host.setLanguage(u"VBScript"_s);
    for (const QString &text : texts) {
        const QString literal = ScriptQuotedStr(text);
        // As the generated header uses it: one statement on one line, read back as a global.
        host.ExecuteStatement(u"AName  = "_s + literal + u"\r\nRetStr = AName\r\n"_s);
        EXPECT_EQ(host.Eval(u"RetStr"_s).toString(), text) << literal.toStdString();
        EXPECT_EQ(host.Eval(literal).toString(), text) << literal.toStdString();
    }
}

QString failureOf(const std::function<QString()> &convert)
{
    try {
        const QString text = convert();
        ADD_FAILURE() << "converted to " << text.toStdString();
    } catch (const Failure &failure) {
        return failure.message();
    }
    return QString();
}

TEST(ResultText, StrictAndLenientForms)
{
    TScriptControl host(nullptr);
    host.setLanguage(u"VBScript"_s);
    host.AddCode(u"Class WithDefault\r\n"
                 "  Public Default Property Get Value\r\n"
                 "    Value = \"default text\"\r\n"
                 "  End Property\r\n"
                 "End Class\r\n"
                 "Class Raising\r\n"
                 "  Public Default Property Get Value\r\n"
                 "    Err.Raise 1001, , \"no value.\"\r\n"
                 "  End Property\r\n"
                 "End Class\r\n"
                 "Class Plain\r\n"
                 "  Public Name\r\n"
                 "End Class\r\n"
                 "Function Bytes()\r\n"
                 "  Set s = CreateObject(\"ADODB.Stream\")\r\n"
                 "  s.Type = 1 : s.Open : s.Write ChrB(65) : s.Position = 0\r\n"
                 "  Bytes = s.Read\r\n"
                 "End Function\r\n"_s);
    const QString nullError = u"Null型から OleStr 型へのバリアント型変換はできません"_s;
    const QString arrayError = u"Array Variant型から OleStr 型へのバリアント型変換はできません"_s;
    const QString objectError = u"Dispatch型から OleStr 型へのバリアント型変換はできません"_s;
    const QString bytesError = u"Array Byte型から OleStr 型へのバリアント型変換はできません"_s;
    const struct
    {
        QString expression;
        QString strict; // text, or the failure message
        QString lenient;
        bool strictFails, lenientFails;
    } cases[] = {
        {u"Empty"_s, QString(), QString(), false, false},
        {u"\"\""_s, QString(), QString(), false, false},
        {u"\" 画像 \""_s, u" 画像 "_s, u" 画像 "_s, false, false},
        {u"Null"_s, nullError, QString(), true, false},
        {u"Array(1, 2)"_s, arrayError, arrayError, true, true},
        {u"Array()"_s, arrayError, arrayError, true, true},
        {u"Bytes()"_s, bytesError, bytesError, true, true},
        {u"MidB(Bytes(), 1)"_s, u"A"_s, u"A"_s, false, false},
        {u"Nothing"_s, objectError, objectError, true, true},
        {u"New Plain"_s, objectError, objectError, true, true},
        {u"New Raising"_s, u"no value (行 8)"_s, u"no value (行 8)"_s, true, true},
        {u"New WithDefault"_s, u"default text"_s, u"default text"_s, false, false},
        {u"42"_s, u"42"_s, u"42"_s, false, false},
        {u"CByte(7)"_s, u"7"_s, u"7"_s, false, false},
        {u"-2.5"_s, u"-2.5"_s, u"-2.5"_s, false, false},
        {u"True"_s, u"True"_s, u"True"_s, false, false},
    };
    for (const auto &c : cases) {
        const vbs::Value value = host.Eval(c.expression);
        const std::string what = c.expression.toStdString();
        if (c.strictFails)
            EXPECT_EQ(failureOf([&] { return strictResultText(value); }), c.strict) << what;
        else
            EXPECT_EQ(strictResultText(value), c.strict) << what;
        if (c.lenientFails)
            EXPECT_EQ(failureOf([&] { return lenientResultText(value); }), c.lenient) << what;
        else
            EXPECT_EQ(lenientResultText(value), c.lenient) << what;
    }
}

} // namespace
