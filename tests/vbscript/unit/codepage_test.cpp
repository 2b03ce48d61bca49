// Code pages as the original platform has them: bytes that pass through text come back.
#include "vbscript/codepage.h"

#include <gtest/gtest.h>

using namespace vbs;

namespace {

QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b += static_cast<char>(v);
    return b;
}

TEST(CodePage, JapaneseSingleBytesAreTheirOwnCharacters)
{
    const struct
    {
        int byte;
        char16_t ch;
        bool text;
    } cases[] = {
        {0x00, 0x0000, true},  {0x1A, 0x001A, true}, {0x1C, 0x001C, true},  {0x5C, 0x005C, true},
        {0x7E, 0x007E, true},  {0x7F, 0x007F, true}, {0x80, 0x0080, false}, {0xA0, 0xF8F0, false},
        {0xA1, 0xFF61, true},  {0xDF, 0xFF9F, true}, {0xFD, 0xF8F1, false}, {0xFE, 0xF8F2, false},
        {0xFF, 0xF8F3, false},
    };
    for (const auto &[byte, ch, isText] : cases) {
        const QByteArray b = bytes({byte});
        bool clean = !isText;
        const QString text = codepage::decode("windows-31j", b, &clean);
        EXPECT_EQ(text, QString(QChar(ch))) << std::hex << byte;
        EXPECT_EQ(clean, isText) << std::hex << byte;
        EXPECT_EQ(codepage::encode("windows-31j", text), b) << std::hex << byte;
    }
}

TEST(CodePage, JapaneseBinaryBytesSurviveText)
{
    // The head of a JPEG and of a PNG, and a double-byte character between control codes.
    const QByteArray b = bytes(
        {0xFF, 0xD8, 0xFF, 0xE0, 0x89, 0x50, 0x4E, 0x47, 0x1A, 0x82, 0xA0, 0x7F, 0x1C, 0x0A});
    const QString text = codepage::decode("windows-31j", b);
    EXPECT_EQ(text.right(5), QString::fromUtf16(u"\x1A\u3042\x7F\x1C\n"));
    EXPECT_EQ(codepage::encode("windows-31j", text), b);
    // A lead byte whose trail is missing or cannot be one: a character of its own.
    bool clean = true;
    EXPECT_EQ(codepage::decode("windows-31j", bytes({0x4D, 0x5A, 0x90, 0x00}), &clean),
              QString::fromUtf16(u"MZ\uFFFD\0", 4));
    EXPECT_FALSE(clean);
    EXPECT_EQ(codepage::decode("windows-31j", bytes({0x41, 0x82})), QString::fromUtf16(u"A\uFFFD"));
}

TEST(CodePage, PiecesDecodeAsTheWhole)
{
    const QByteArray b = bytes({0x41, 0x82, 0xA0, 0xFF, 0x82, 0xA2, 0x1A, 0x82});
    for (const char *name : {"windows-31j", "UTF-8", "windows-1252"}) {
        const QString whole = codepage::decode(name, b.left(7));
        for (qsizetype cut = 0; cut <= 7; ++cut) {
            codepage::Decoder d(name);
            ASSERT_TRUE(d.isValid());
            QString pieces = d(b.left(cut));
            pieces += d(b.sliced(cut, 7 - cut));
            EXPECT_EQ(pieces, whole) << name << " cut at " << cut;
        }
    }
    // A lead byte at the end waits for its trail.
    codepage::Decoder d("windows-31j");
    EXPECT_EQ(d(bytes({0x41, 0x82})), QStringLiteral("A"));
    EXPECT_EQ(d(bytes({0xA0})), QString(QChar(0x3042)));
}

} // namespace
