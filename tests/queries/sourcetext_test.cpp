// Script file bytes to text and lines.
#include "vbscript/sourcetext.h"

#include "PrintQString.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct DecodeCase
{
    const char *what;
    QByteArray bytes;
    QString text;
};

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

TEST(DecodeSource, ByteOrderMarksAndFallbacks)
{
    const QByteArray utf8Mark = bytes({0xEF, 0xBB, 0xBF});
    const QByteArray le = bytes({0xFF, 0xFE});
    const QByteArray be = bytes({0xFE, 0xFF});
    const DecodeCase cases[] = {
        {"empty file", QByteArray(), QString()},
        {"no mark, ASCII", "Function FileType", u"Function FileType"_s},
        {"no mark, valid UTF-8", "\xE6\x97\xA5", u"日"_s},
        {"UTF-8 mark dropped", utf8Mark + "a\xC3\xA9", u"aé"_s},
        {"UTF-8 mark alone", utf8Mark, QString()},
        {"only the first mark is dropped", utf8Mark + utf8Mark + "a", u"\uFEFFa"_s},
        {"UTF-8 invalid byte empties all",
         utf8Mark
             + "abc\xFF"
               "def",
         QString()},
        {"UTF-8 truncated sequence at the end", utf8Mark + "abc\xC3", QString()},
        {"UTF-8 overlong form", utf8Mark + "a\xC0\xAF", QString()},
        {"UTF-8 encoded surrogate", utf8Mark + "a\xED\xA0\x80", QString()},
        {"UTF-16LE", le + bytes({'a', 0, 0xE5, 0x65}), u"a日"_s},
        {"UTF-16LE odd count loses the last byte", le + bytes({'a', 0, 'b'}), u"a"_s},
        {"UTF-16LE mark alone", le, QString()},
        {"UTF-16BE", be + bytes({0, 'a', 0x65, 0xE5}), u"a日"_s},
        {"UTF-16BE odd count loses the last byte", be + bytes({0, 'a', 0}), u"a"_s},
        {"UTF-16 surrogate pair", le + bytes({0x3D, 0xD8, 0x00, 0xDE}), u"\U0001F600"_s},
        {"NUL ends the text, no mark", QByteArray("a\0b", 3), u"a"_s},
        {"NUL ends the text, UTF-8", utf8Mark + QByteArray("a\r\n\0b", 5), u"a\r\n"_s},
        {"NUL ends the text, UTF-16LE", le + bytes({'a', 0, 0, 0, 'b', 0}), u"a"_s},
        {"NUL ends the text, UTF-16BE", be + bytes({0, 'a', 0, 0, 0, 'b'}), u"a"_s},
    };
    for (const DecodeCase &c : cases)
        EXPECT_EQ(vbs::decodeSource(c.bytes), c.text) << c.what;
}

// Sets the locale variables for one test and puts them back afterwards.
class Locale
{
public:
    explicit Locale(const char *lcAll, const char *lang = nullptr)
    {
        for (const char *var : kVars) {
            saved_.push_back({var, qgetenv(var), qEnvironmentVariableIsSet(var)});
            qunsetenv(var);
        }
        if (lcAll)
            qputenv("LC_ALL", lcAll);
        if (lang)
            qputenv("LANG", lang);
    }
    ~Locale()
    {
        for (const auto &[var, value, set] : saved_) {
            if (set)
                qputenv(var, value);
            else
                qunsetenv(var);
        }
    }

private:
    static constexpr const char *kVars[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    std::vector<std::tuple<const char *, QByteArray, bool>> saved_;
};

// Files saved on Windows without a mark: valid UTF-8 stays UTF-8, other bytes are read in
// the legacy code page of the user's language, and without a language Shift_JIS is tried.
TEST(DecodeSource, LegacyCodePageOfTheLanguage)
{
    const QByteArray sjis = "Len(\"\x89\xE6\x91\x9C\x83\x74\x83\x40\x83\x43\x83\x8B\")";
    const QByteArray latin = "caf\xE9 \x80";
    const QByteArray gbk = "\xC4\xE3\xBA\xC3"; // 你好
    const QByteArray big5 = "\xA7\x41\xA6\x6E"; // 你好
    const QByteArray korean = "\xC7\xD1\xB1\xDB"; // 한글
    const struct
    {
        const char *lcAll;
        const char *lang;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"ja_JP.UTF-8", nullptr, sjis, u"Len(\"画像ファイル\")"_s},
        {nullptr, "ja_JP.UTF-8", sjis, u"Len(\"画像ファイル\")"_s},
        {"C", nullptr, sjis, u"Len(\"画像ファイル\")"_s},
        {"C.UTF-8", nullptr, sjis, u"Len(\"画像ファイル\")"_s},
        {"POSIX", nullptr, sjis, u"Len(\"画像ファイル\")"_s},
        {nullptr, nullptr, sjis, u"Len(\"画像ファイル\")"_s},
        {"C", nullptr,
         "a\xFF"
         "b",
         u"a\u00FFb"_s}, // not Shift_JIS: Windows-1252
        {"en_US.UTF-8", nullptr, latin, u"café €"_s},
        {"de_DE.UTF-8", nullptr, sjis.left(7), u"Len(\"\u2030\u00E6"_s},
        {"zh_CN.UTF-8", nullptr, gbk, u"你好"_s},
        {"zh_TW.UTF-8", nullptr, big5, u"你好"_s},
        {"ko_KR.UTF-8", nullptr, korean, u"한글"_s},
        {"ja_JP.UTF-8", nullptr, "\xE6\x97\xA5", u"日"_s}, // valid UTF-8 wins
    };
    for (const auto &c : cases) {
        const Locale locale(c.lcAll, c.lang);
        EXPECT_EQ(vbs::decodeSource(c.bytes), c.text)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST(SplitLines, EveryLineEnd)
{
    const struct
    {
        QString text;
        QStringList lines;
    } cases[] = {
        {QString(), {}},
        {u"a"_s, {u"a"_s}},
        {u"a\r\nb"_s, {u"a"_s, u"b"_s}},
        {u"a\rb"_s, {u"a"_s, u"b"_s}},
        {u"a\nb"_s, {u"a"_s, u"b"_s}},
        {u"a\r\n"_s, {u"a"_s}},
        {u"a\r"_s, {u"a"_s}},
        {u"a\n"_s, {u"a"_s}},
        {u"\n"_s, {QString()}},
        {u"a\n\n"_s, {u"a"_s, QString()}},
        {u"a\r\n\r\nb"_s, {u"a"_s, QString(), u"b"_s}},
        {u"a\n\rb"_s, {u"a"_s, QString(), u"b"_s}},
        {u"a\r\r\nb"_s, {u"a"_s, QString(), u"b"_s}},
        {u" x \t"_s, {u" x \t"_s}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vbs::splitLines(c.text), c.lines) << c.text.toStdString();
}

} // namespace
