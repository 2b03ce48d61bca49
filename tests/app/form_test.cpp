// The main window as the user first sees it: controls, texts, fonts, layout, keys, placement.
#include "Application.h"
#include "Printers.h"
#include "TOpenDialog.h"
#include "Unit1.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class Form : public testing::Test
{
protected:
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    TForm1 form;
};

TEST_F(Form, HasItsControlsWithTheirCaptions)
{
    EXPECT_EQ(form.windowTitle(), u"VBScript 関数の実行"_s);
    ASSERT_TRUE(form.Memo1 && form.Panel1 && form.Button1 && form.Button2 && form.OpenDialog1);
    EXPECT_EQ(form.Memo1->parentWidget(), &form);
    EXPECT_EQ(form.Panel1->parentWidget(), &form);
    EXPECT_EQ(form.Button1->parentWidget(), form.Panel1);
    EXPECT_EQ(form.Button2->parentWidget(), form.Panel1);
    EXPECT_EQ(form.OpenDialog1->parent(), &form);
    EXPECT_EQ(form.Button1->text(), u"Button1"_s);
    EXPECT_EQ(form.Button2->text(), u"Button2"_s);
    EXPECT_EQ(form.Panel1->frameShape(), QFrame::NoFrame);
    EXPECT_TRUE(form.OpenDialog1->InitialDir.isEmpty());
    EXPECT_TRUE(form.OpenDialog1->FileName.isEmpty());
}

TEST_F(Form, TextBoxStartsWithMemo1AndALineBreak)
{
    EXPECT_EQ(form.Memo1->toPlainText(), u"Memo1\n"_s);
    EXPECT_EQ(form.Memo1->blockCount(), 2);
    EXPECT_FALSE(form.Memo1->isReadOnly());
    EXPECT_EQ(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(form.Memo1->verticalScrollBar()->isVisible());
    EXPECT_TRUE(form.Memo1->horizontalScrollBar()->isVisible());
}

TEST_F(Form, HasNoMinimiseOrMaximiseBox)
{
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    // Sizeable, with no limits of its own.
    EXPECT_EQ(form.minimumSize(), QSize(0, 0));
    EXPECT_EQ(form.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST_F(Form, CarriesTheIconAtEverySize)
{
    const QList<QSize> sizes = form.windowIcon().availableSizes();
    for (const int size : {16, 24, 32, 48, 256})
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
}

TEST_F(Form, AsksForTheFontsWithCjkFallbacks)
{
    const QFont formFont = form.font();
    ASSERT_FALSE(formFont.families().isEmpty());
    EXPECT_EQ(formFont.families().constFirst(), u"Tahoma"_s);
    EXPECT_EQ(formFont.pixelSize(), 11);
    EXPECT_EQ(form.Button1->font(), formFont);
    EXPECT_EQ(form.Button2->font(), formFont);
    EXPECT_EQ(form.Panel1->font(), formFont);

    const QFont memoFont = form.Memo1->font();
    ASSERT_FALSE(memoFont.families().isEmpty());
    EXPECT_EQ(memoFont.families().constFirst(), u"ＭＳ ゴシック"_s);
    EXPECT_EQ(memoFont.pixelSize(), 12);

    // Where the first choices are missing, a family that covers Japanese is installed and asked
    // for next, so the caption and the script texts render.
    const QStringList installed = QFontDatabase::families();
    for (const QFont &font : {formFont, memoFont}) {
        const QStringList families = font.families();
        const bool covered = std::any_of(families.begin(), families.end(), [&](const QString &f) {
            return installed.contains(f)
                && QFontDatabase::writingSystems(f).contains(QFontDatabase::Japanese);
        });
        EXPECT_TRUE(covered) << families.join(u", "_s).toStdString();
    }
}

struct LayoutCase
{
    QSize client;
};

void PrintTo(const LayoutCase &c, std::ostream *os)
{
    PrintTo(c.client, os);
}

class Layout : public Form, public testing::WithParamInterface<LayoutCase>
{ };

TEST_P(Layout, StripStaysOnTopAndTheBoxFillsTheRest)
{
    const QSize client = GetParam().client;
    form.resize(client);
    QApplication::processEvents();
    ASSERT_EQ(form.size(), client);
    EXPECT_EQ(form.Panel1->geometry(), QRect(0, 0, client.width(), 34));
    EXPECT_EQ(form.Memo1->geometry(), QRect(0, 34, client.width(), client.height() - 34));
    EXPECT_EQ(form.Button1->geometry(), QRect(22, 5, 75, 25));
    EXPECT_EQ(form.Button2->geometry(), QRect(99, 5, 75, 25));
}

INSTANTIATE_TEST_SUITE_P(Sizes, Layout,
                         testing::Values(LayoutCase {{344, 222}}, LayoutCase {{640, 480}},
                                         LayoutCase {{200, 60}}));

TEST_F(Form, StartsAtTheDesignSize)
{
    EXPECT_EQ(form.size(), QSize(344, 222));
    EXPECT_EQ(form.Memo1->size(), QSize(344, 188));
}

TEST_F(Form, TabCyclesMemoButtonsAndBack)
{
    EXPECT_EQ(QApplication::focusWidget(), form.Memo1);
    EXPECT_EQ(form.Panel1->focusPolicy(), Qt::NoFocus);
    const QWidget *expected[] = {form.Button1, form.Button2, form.Memo1};
    for (const QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    // Tab left the box without typing into it.
    EXPECT_EQ(form.Memo1->toPlainText(), u"Memo1\n"_s);
}

TEST_F(Form, EnterInTheBoxBreaksTheLineAndPressesNoButton)
{
    EXPECT_FALSE(form.Button1->isDefault() || form.Button1->autoDefault());
    EXPECT_FALSE(form.Button2->isDefault() || form.Button2->autoDefault());
    QSignalSpy clicked1(form.Button1, &QPushButton::clicked);
    QSignalSpy clicked2(form.Button2, &QPushButton::clicked);
    form.Memo1->moveCursor(QTextCursor::End);
    QTest::keyClick(form.Memo1, Qt::Key_Return);
    EXPECT_EQ(form.Memo1->blockCount(), 3);
    EXPECT_EQ(clicked1.count() + clicked2.count(), 0);
}

// A form whose handlers only count, so that pressing a button starts no query.
class CountingForm : public TForm1
{
public:
    int clicks1 = 0, clicks2 = 0;
    void Button1Click(QObject *) override { ++clicks1; }
    void Button2Click(QObject *) override { ++clicks2; }
};

TEST(FormKeys, EnterAndSpacePressAFocusedButton)
{
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int presses;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 1}, {Qt::Key_Enter, Qt::KeypadModifier, 1},
        {Qt::Key_Space, Qt::NoModifier, 1},  {Qt::Key_Return, Qt::ControlModifier, 0},
        {Qt::Key_A, Qt::NoModifier, 0},
    };
    CountingForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (const auto &c : cases) {
        for (QPushButton *button : {form.Button1, form.Button2}) {
            const int before = form.clicks1 + form.clicks2;
            button->setFocus();
            QTest::keyClick(button, c.key, c.modifiers);
            EXPECT_EQ(form.clicks1 + form.clicks2 - before, c.presses)
                << "key " << c.key << " on " << button->text().toStdString();
        }
    }
    EXPECT_EQ(form.clicks1, form.clicks2);
}

TEST_F(Form, TabStopsEveryEightCharacterCells)
{
    // A tab and eight spaces put the next character at the same place.
    form.Memo1->setPlainText(u"\tx\n        x\nab\tx"_s);
    QTextCursor cursor(form.Memo1->document());
    const auto xAfter = [&](int block, int column) {
        cursor.setPosition(form.Memo1->document()->findBlockByNumber(block).position() + column);
        return form.Memo1->cursorRect(cursor).left();
    };
    EXPECT_EQ(xAfter(0, 1), xAfter(1, 8));
    EXPECT_EQ(xAfter(2, 3), xAfter(1, 8));
}

TEST_F(Form, QtsOwnTextsFollowTheUsersLanguage)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    std::unique_ptr<QTranslator> translator(Application::loadQtTranslations());
    QLocale::setDefault(saved);
    ASSERT_TRUE(translator) << "Qt's Japanese translations are not installed";
    // The chooser's and the message boxes' buttons come from these.
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Cancel"_s);
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), u"Look in:"_s);
}

// The program reads no command line: an option Qt would obey (here one that names a platform
// that does not exist, which would end the program at once) changes nothing.
TEST(Program, IgnoresQtsCommandLineOptions)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(APP_EXE), {u"-platform"_s, u"no-such-platform"_s});
    ASSERT_TRUE(program.waitForStarted());
    EXPECT_FALSE(program.waitForFinished(1500)) << "exited with " << program.exitCode() << ": "
                                                << program.readAllStandardError().toStdString();
    program.kill();
    program.waitForFinished();
}

TEST_F(Form, IsCentredOnThePrimaryDisplayOnceWhenFirstShown)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QPoint centred = centredPosition(screen->geometry(), form.frameGeometry().size(),
                                           screen->virtualGeometry());
    EXPECT_EQ(form.frameGeometry().topLeft(), centred);
    EXPECT_NE(form.pos(), QPoint(384, 164));

    // Shown again, it stays where the user left it.
    const QPoint moved = centred + QPoint(17, 9);
    form.move(moved);
    form.hide();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.pos(), moved);
}

} // namespace
