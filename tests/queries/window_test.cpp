// Both queries on the real window, with the real chooser answered when it shows and the boxes
// answered from a timer. The script file lies beside this test executable, as beside the
// program.
#include "DialogAnswerer.h"
#include "PrintQString.h"

#include "BatchQuery.h"
#include "TOpenDialog.h"
#include "Unit1.h"

#include "scripthost/TScriptControl.h"
#include "scripthost/TScriptHostUi.h"
#include "vbscript/error.h"
#include "vbscript/sourcetext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF");

// The fixture script: UTF-8 with its mark, lone LF line ends, a type made of both arguments.
const QByteArray kScript = kUtf8Mark
    + "' 種類を返す\n"
      "Function FileType(APath, AName)\n"
      "  FileType = \"画像 [\" & APath & \"|\" & AName & \"]\"\n"
      "End Function\n";
const QStringList kScriptLines
    = {u"' 種類を返す"_s, u"Function FileType(APath, AName)"_s,
       u"  FileType = \"画像 [\" & APath & \"|\" & AName & \"]\""_s, u"End Function"_s};

QByteArray functionReturning(const char *body)
{
    return QByteArray("Function FileType(APath, AName)\n") + body + "\nEnd Function\n";
}

enum class Query { Direct, Generated };

class Window : public testing::Test
{
protected:
    void SetUp() override
    {
        exeDir = QCoreApplication::applicationDirPath();
        scriptPath = exeDir + u"/FilePropeties.txt"_s;
        QFile::remove(scriptPath);
        QObject::connect(form.OpenDialog1, &TOpenDialog::shown, form.OpenDialog1,
                         [this](QFileDialog *dialog) { answerChooser(dialog); });
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.Memo1->setPlainText(u"before\nthe query"_s);
    }
    void TearDown() override
    {
        QFile::remove(scriptPath);
        TScriptControl::setDefaultTimeout(0);
    }

    void writeScript(const QByteArray &bytes)
    {
        QFile file(scriptPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Runs one query by clicking its button; the chooser picks `name` (in the executable's
    // folder unless it is a full name), or is cancelled when `name` is nullopt.
    void click(Query query, const std::optional<QString> &name)
    {
        if (name)
            choices.push_back(name->startsWith(u'/') ? *name : exeDir + u'/' + *name);
        else
            choices.push_back(std::nullopt);
        QTest::mouseClick(query == Query::Direct ? form.Button1 : form.Button2, Qt::LeftButton);
        EXPECT_TRUE(choices.empty()) << "the chooser was not shown";
        EXPECT_TRUE(form.Memo1->updatesEnabled()) << "the update bracket was left open";
    }

    void answerChooser(QFileDialog *dialog)
    {
        const auto *nameEdit = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
        chooser.push_back({dialog->directory().absolutePath(), nameEdit ? nameEdit->text() : u"?"_s,
                           form.OpenDialog1->InitialDir, form.Memo1->updatesEnabled()});
        if (choices.empty() || !choices.front()) {
            if (!choices.empty())
                choices.pop_front();
            dialog->reject();
            return;
        }
        if (typing) {
            // As a user types it (or leaves the pre-filled name) and presses Open.
            if (auto *edit = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s); edit && typed)
                edit->setText(*choices.front());
        } else {
            dialog->selectFile(*choices.front());
        }
        choices.pop_front();
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog keeps its override protected
    }

    QString header(const QString &name) const
    {
        return u"APath  = \""_s + exeDir + u"/\"\nAName  = "_s + u'"'
            + QString(name).replace(u"\""_s, u"\"\""_s)
            + u"\"\nRetStr = FileType(APath, AName)\n\n"_s;
    }
    static QString reportHead(const QString &name)
    {
        return u"\n  ---------- 結果 ----------\n\n ファイル名 ： "_s + name + u'\n';
    }
    static QString typeLine(const QString &type) { return u" 種類       ： "_s + type + u'\n'; }
    static QString text(const QStringList &lines) { return lines.join(u'\n') + u'\n'; }

    struct ChooserSeen
    {
        QString directory;
        QString nameField;
        QString initialDir;
        bool memoUpdates;
    };

    TForm1 form;
    QString exeDir;
    QString scriptPath;
    std::deque<std::optional<QString>> choices;
    // Answer the chooser through its name field instead of selectFile(); typed = false keeps
    // the pre-filled name.
    bool typing = false;
    bool typed = true;
    std::vector<ChooserSeen> chooser;
};

TEST_F(Window, EachQueryShowsScriptAndReport)
{
    const struct
    {
        Query query;
        QByteArray script;
        QStringList lines;
        QString name;
        QString type;
    } cases[] = {
        {Query::Direct, kScript, kScriptLines, u"photo.jpg"_s, u"画像 [%1/|photo.jpg]"_s},
        {Query::Generated, kScript, kScriptLines, u"photo.jpg"_s, u"画像 [%1/|photo.jpg]"_s},
        {Query::Direct, kScript, kScriptLines, u"写真 & it's.jpg"_s,
         u"画像 [%1/|写真 & it's.jpg]"_s},
        {Query::Generated, kScript, kScriptLines, u"写真 & it's.jpg"_s,
         u"画像 [%1/|写真 & it's.jpg]"_s},
        {Query::Direct,
         functionReturning("  FileType = 6 * 7"),
         {u"Function FileType(APath, AName)"_s, u"  FileType = 6 * 7"_s, u"End Function"_s},
         u"x"_s,
         u"42"_s},
        {Query::Direct,
         "Function FileType(APath, AName)\r\nEnd Function",
         {u"Function FileType(APath, AName)"_s, u"End Function"_s},
         u"x"_s,
         QString()},
        {Query::Generated,
         "Function FileType(APath, AName)\rEnd Function\r",
         {u"Function FileType(APath, AName)"_s, u"End Function"_s},
         u"x"_s,
         QString()},
        // The generated query reads Null leniently.
        {Query::Generated,
         functionReturning("  FileType = Null"),
         {u"Function FileType(APath, AName)"_s, u"  FileType = Null"_s, u"End Function"_s},
         u"x"_s,
         QString()},
    };
    for (const auto &c : cases) {
        writeScript(c.script);
        DialogAnswerer boxes;
        click(c.query, c.name);
        EXPECT_TRUE(boxes.seen.empty()) << boxes.seen.front().text.toStdString();
        const QString script = text(c.lines);
        const QString type = c.type.contains(u"%1"_s) ? c.type.arg(exeDir) : c.type;
        const QString expected = (c.query == Query::Generated ? header(c.name) : QString()) + script
            + reportHead(c.name) + typeLine(type);
        EXPECT_EQ(form.Memo1->toPlainText(), expected);
    }
}

TEST_F(Window, QuotesInTheFolderReachTheScriptUnchanged)
{
    // The chooser's name field reads double quotes as list delimiters, but a folder may hold
    // them.
    writeScript(kScript);
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString folder = tmp.path() + u"/say \"hi\" & 'bye'"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const Query query : {Query::Direct, Query::Generated}) {
        DialogAnswerer boxes;
        click(query, folder + u"/photo.jpg"_s);
        EXPECT_TRUE(boxes.seen.empty());
        EXPECT_TRUE(
            form.Memo1->toPlainText().endsWith(typeLine(u"画像 ["_s + folder + u"/|photo.jpg]"_s)))
            << form.Memo1->toPlainText().toStdString();
    }
    EXPECT_TRUE(form.Memo1->toPlainText().startsWith(
        u"APath  = \""_s + QString(folder).replace(u"\""_s, u"\"\""_s) + u"/\"\n"_s));
}

// The chooser reads a typed " as the start of a quoted list: quo"te.txt would come back as
// te.txt in the chooser's folder.
TEST_F(Window, ATypedNameWithAQuoteIsTakenAsItStands)
{
    writeScript(kScript);
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString name = u"quo\"te.txt"_s;
    QFile file(tmp.path() + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString want = typeLine(u"画像 ["_s + tmp.path() + u"/|"_s + name + u"]"_s);
    typing = true;
    click(Query::Direct, tmp.path() + u'/' + name);
    EXPECT_TRUE(form.Memo1->toPlainText().endsWith(want))
        << form.Memo1->toPlainText().toStdString();
    EXPECT_EQ(form.OpenDialog1->FileName, tmp.path() + u'/' + name);
    // The pre-filled name, accepted as it stands, names the same file again.
    typed = false;
    form.Memo1->clear();
    click(Query::Generated, u"unused"_s);
    EXPECT_EQ(chooser.back().nameField, tmp.path() + u'/' + name);
    EXPECT_TRUE(form.Memo1->toPlainText().endsWith(want))
        << form.Memo1->toPlainText().toStdString();
}

TEST_F(Window, TheReportIsInViewWithTheCursorAtTheEnd)
{
    // A script far longer than the box is high, as the example is.
    QByteArray script = kScript;
    for (int i = 0; i < 200; ++i)
        script += "' comment line " + QByteArray::number(i) + "\n";
    writeScript(script);
    for (const Query query : {Query::Direct, Query::Generated}) {
        form.Memo1->moveCursor(QTextCursor::Start);
        click(query, u"photo.jpg"_s);
        QApplication::processEvents();
        const QPlainTextEdit *memo = form.Memo1;
        EXPECT_TRUE(memo->textCursor().atEnd());
        EXPECT_GT(memo->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(memo->verticalScrollBar()->value(), memo->verticalScrollBar()->maximum());
        // The type line sits just above the cursor's empty last line, inside the view.
        EXPECT_LE(memo->cursorRect().bottom(), memo->viewport()->height());
        EXPECT_GE(memo->cursorRect().top(), 0);
    }
}

// A close request that arrives while a script holds the window (here: while one of its boxes
// is up, which is when the window manager's request reaches the program) ends the program once
// the query is over, however it ends.
TEST_F(Window, ACloseRequestDuringAScriptIsKept)
{
    const struct
    {
        QByteArray script;
        int timeout;
        std::deque<QMessageBox::StandardButton> buttons;
    } cases[] = {
        {functionReturning("  MsgBox \"working\"\n  FileType = \"done\""), 0, {}},
        // Stopped at the long-script question, after letting it run on once.
        {functionReturning("  Do\n  Loop"), 150, {QMessageBox::No, QMessageBox::Yes}},
        {functionReturning("  MsgBox \"x\"\n  FileType = 1 / 0"), 0, {}},
    };
    for (const auto &c : cases) {
        writeScript(c.script);
        TScriptControl::setDefaultTimeout(c.timeout);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        DialogAnswerer boxes;
        boxes.buttons = c.buttons;
        bool stillOpen = false;
        boxes.onBox = [&] {
            if (boxes.seen.size() == 1) {
                form.close();
                stillOpen = form.isVisible();
            }
        };
        click(Query::Direct, u"photo.jpg"_s);
        EXPECT_TRUE(stillOpen) << "the window closed under the running script";
        EXPECT_GE(boxes.seen.size(), 1u);
        EXPECT_FALSE(form.isVisible()) << "the close request was lost";
    }
    // A close with no query running is not held back.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.close();
    EXPECT_FALSE(form.isVisible());
}

// filetype-query gives, file by file, the answer the window shows: the example script over
// real files of many kinds, in both forms, also after files whose query failed.
TEST_F(Window, TheBatchQueryAnswersAsTheWindowDoes)
{
    QFile example(QStringLiteral(EXAMPLE_SCRIPT));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    writeScript(example.readAll());
    QStringList files;
    const QDir fixtures(QStringLiteral(EXAMPLE_FIXTURES));
    // Files only: accepting a folder in the chooser opens it instead.
    for (const QFileInfo &info : fixtures.entryInfoList(QDir::Files))
        files << info.absoluteFilePath();
    files << exeDir + u"/no such file.txt"_s << QCoreApplication::applicationFilePath();
    ASSERT_GT(files.size(), 8);
    for (const Query query : {Query::Direct, Query::Generated}) {
        const BatchQuery batch(scriptPath,
                               query == Query::Direct ? QueryForm::Call : QueryForm::Statements);
        for (const QString &file : files) {
            DialogAnswerer boxes;
            click(query, file);
            QString error;
            const std::optional<QString> type = batch.answer(file, error);
            ASSERT_TRUE(type) << file.toStdString() << ": " << error.toStdString();
            const QString shown = form.Memo1->toPlainText();
            const QString line = shown.section(u'\n', -2, -2);
            EXPECT_EQ(line, u" 種類       ： "_s + *type) << file.toStdString();
        }
    }
}

// The batch query compiles the generated statements once; scripts that lean on what those
// statements are (their order before the script's own statements, APath and AName as plain
// variables, Option Explicit) still get the window's answer, or fail where it fails.
TEST_F(Window, TheBatchQueryKeepsTheGeneratedStatementsMeaning)
{
    const struct
    {
        const char *script;
        bool fails;
    } cases[] = {
        // FileType runs before the script's own statements: greeting is still Empty.
        {"Dim greeting\ngreeting = \"hi \"\nFunction FileType(APath, AName)\n  FileType = "
         "greeting & AName & \"|\" & TypeName(APath)\nEnd Function\n",
         false},
        {"Function FileType(APath, AName)\n  FileType = RetStr & \"/\" & AName\nEnd Function\n"
         "RetStr = RetStr & \"!\"\n",
         false},
        {"Dim APath\nFunction FileType(APath, AName)\n  FileType = AName\nEnd Function\n", false},
        {"Const AName = \"fixed\"\nFunction FileType(APath, AName)\n  FileType = AName\nEnd "
         "Function\n",
         true},
        {"Dim APath(2)\nFunction FileType(APath, AName)\n  FileType = AName\nEnd Function\n", true},
        {"Option Explicit\nFunction FileType(APath, AName)\n  FileType = AName\nEnd Function\n",
         true},
        {"Function FileType(APath, AName)\n  FileType = AName\nEnd Function\nSub AName()\nEnd "
         "Sub\n",
         true},
    };
    const QString file = exeDir + u"/photo.jpg"_s;
    for (const auto &c : cases) {
        writeScript(c.script);
        const BatchQuery batch(scriptPath, QueryForm::Statements);
        for (int round = 0; round < 2; ++round) { // the second one renews the compiled module
            DialogAnswerer boxes;
            form.Memo1->setPlainText(u"before"_s);
            click(Query::Generated, file);
            QString error;
            const std::optional<QString> type = batch.answer(file, error);
            EXPECT_EQ(!boxes.seen.empty(), c.fails) << c.script;
            EXPECT_EQ(!type, c.fails) << c.script << (type ? type->toStdString() : std::string());
            if (type && boxes.seen.empty()) {
                EXPECT_EQ(form.Memo1->toPlainText().section(u'\n', -2, -2),
                          u" 種類       ： "_s + *type)
                    << c.script;
            }
        }
    }
}

TEST_F(Window, CancelChangesNothing)
{
    writeScript(kScript);
    for (const Query query : {Query::Direct, Query::Generated}) {
        DialogAnswerer boxes;
        const QString before = form.Memo1->toPlainText();
        click(query, std::nullopt);
        EXPECT_EQ(form.Memo1->toPlainText(), before);
        EXPECT_TRUE(boxes.seen.empty());
        EXPECT_EQ(form.OpenDialog1->FileName, QString());
    }
    ASSERT_EQ(chooser.size(), 2u);
    for (const ChooserSeen &seen : chooser)
        EXPECT_FALSE(seen.memoUpdates) << "the text box repainted while the chooser was open";
}

TEST_F(Window, ChooserStartsInTheExecutablesFolderWithTheLastName)
{
    writeScript(kScript);
    // The second file lies elsewhere: the next chooser still opens in the executable's folder,
    // with that file's full name typed in.
    const QString other = QDir::tempPath() + u"/second.png"_s;
    click(Query::Direct, u"first.jpg"_s);
    click(Query::Generated, other);
    click(Query::Direct, std::nullopt);
    ASSERT_EQ(chooser.size(), 3u);
    EXPECT_EQ(chooser[0].initialDir, exeDir);
    EXPECT_EQ(chooser[0].directory, exeDir);
    EXPECT_EQ(chooser[0].nameField, QString());
    EXPECT_EQ(chooser[1].directory, exeDir);
    EXPECT_EQ(chooser[1].nameField, exeDir + u"/first.jpg"_s);
    EXPECT_EQ(chooser[2].directory, exeDir);
    EXPECT_EQ(chooser[2].nameField, other);
    EXPECT_EQ(form.OpenDialog1->FileName, other);

    // Set once: a folder already there is left alone.
    const QString elsewhere = QDir::tempPath();
    form.OpenDialog1->InitialDir = elsewhere;
    click(Query::Direct, u"third.jpg"_s);
    EXPECT_EQ(form.OpenDialog1->InitialDir, elsewhere);
    EXPECT_EQ(chooser.back().initialDir, elsewhere);
}

TEST_F(Window, FailuresShowTheirMessageAndLeaveTheTextBox)
{
    const QString divide = vbs::errorDescription(vbs::err::DivisionByZero);
    const QString argCount = vbs::errorDescription(vbs::err::WrongArgCount);
    const QString missing = u"ファイル "_s + scriptPath + u" は開けません。 "_s
        + QString::fromLocal8Bit(std::strerror(ENOENT)) + u' ';
    const QString conversion = u"型から OleStr 型へのバリアント型変換はできません."_s;
    const auto exact
        = [](const QString &s) { return u"^"_s + QRegularExpression::escape(s) + u"$"_s; };
    enum class Memo { Unchanged, UpToName };
    const struct
    {
        Query query;
        std::optional<QByteArray> script;
        QString box; // a regular expression over the box's text
        Memo memo;
    } cases[] = {
        {Query::Direct, std::nullopt, exact(missing), Memo::Unchanged},
        {Query::Generated, std::nullopt, exact(missing), Memo::Unchanged},
        {Query::Direct, functionReturning("  FileType = (1"), u"^.*[^. ] \\(行 2, 列 \\d+\\)$"_s,
         Memo::Unchanged},
        {Query::Generated, functionReturning("  FileType = (1"), u"^.*[^. ] \\(行 6, 列 \\d+\\)$"_s,
         Memo::Unchanged},
        {Query::Direct, functionReturning("  FileType = 1 / 0"), exact(divide + u" (行 2)"_s),
         Memo::Unchanged},
        {Query::Generated, functionReturning("  FileType = 1 / 0"), exact(divide + u" (行 6)"_s),
         Memo::Unchanged},
        {Query::Direct, "Function Other(APath, AName)\nEnd Function\n", u"^.*[^. ]$"_s,
         Memo::Unchanged},
        {Query::Generated, "Function Other(APath, AName)\nEnd Function\n",
         u"^.*[^. ] \\(行 3\\)$"_s, Memo::Unchanged},
        {Query::Direct, QByteArray(), u"^.*[^. ]$"_s, Memo::Unchanged},
        {Query::Generated, kUtf8Mark + "Function FileType(APath, AName)\n\xFF\nEnd Function\n",
         u"^.*[^. ] \\(行 3\\)$"_s, Memo::Unchanged},
        {Query::Direct, "Function FileType(AName)\n  FileType = AName\nEnd Function\n",
         QRegularExpression::escape(argCount), Memo::Unchanged},
        {Query::Generated, "Function FileType(AName)\n  FileType = AName\nEnd Function\n",
         QRegularExpression::escape(argCount) + u".* \\(行 3\\)$"_s, Memo::Unchanged},
        {Query::Direct, functionReturning("  FileType = Null"), exact(u"Null"_s + conversion),
         Memo::Unchanged},
        {Query::Direct, functionReturning("  FileType = Array(1)"),
         exact(u"Array Variant"_s + conversion), Memo::Unchanged},
        {Query::Generated, functionReturning("  FileType = Array(1)"),
         exact(u"Array Variant"_s + conversion), Memo::UpToName},
        {Query::Generated, functionReturning("  Set FileType = Nothing"), u"^.*[^. ] \\(行 3\\)$"_s,
         Memo::Unchanged},
        {Query::Generated, functionReturning("  FileType = 1") + "Set RetStr = Nothing\n",
         exact(u"Dispatch"_s + conversion), Memo::UpToName},
        // RetStr becomes a function that fails: Eval itself fails.
        {Query::Generated,
         functionReturning("  FileType = 1")
             + "ExecuteGlobal \"Function RetStr() : Err.Raise 1000, , \"\"no RetStr\"\" : End "
               "Function\"\n",
         u"^no RetStr \\(行 \\d+\\)$"_s, Memo::UpToName},
    };
    int n = 0;
    for (const auto &c : cases) {
        QFile::remove(scriptPath);
        if (c.script)
            writeScript(*c.script);
        const QString before = u"before case %1\n"_s.arg(n);
        form.Memo1->setPlainText(before);
        DialogAnswerer boxes;
        click(c.query, u"photo.jpg"_s);
        ASSERT_EQ(boxes.seen.size(), 1u) << "case " << n;
        EXPECT_TRUE(QRegularExpression(c.box).match(boxes.seen.front().text).hasMatch())
            << "case " << n << ": " << boxes.seen.front().text.toStdString();
        if (c.memo == Memo::Unchanged) {
            EXPECT_EQ(form.Memo1->toPlainText(), before) << "case " << n;
        } else {
            const QString script = text(vbs::splitLines(QString::fromUtf8(*c.script)));
            EXPECT_EQ(form.Memo1->toPlainText(),
                      header(u"photo.jpg"_s) + script + reportHead(u"photo.jpg"_s))
                << "case " << n;
        }
        ++n;
    }
}

TEST_F(Window, StoppingALongScriptShowsNoBox)
{
    writeScript(functionReturning("  Do\n  Loop"));
    TScriptControl::setDefaultTimeout(150);
    for (const Query query : {Query::Direct, Query::Generated}) {
        const QString before = form.Memo1->toPlainText();
        DialogAnswerer boxes;
        boxes.buttons = {QMessageBox::Yes};
        click(query, u"photo.jpg"_s);
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen.front().text, TScriptHostUi::stopQuestion());
        EXPECT_EQ(boxes.seen.front().parent, &form);
        EXPECT_EQ(form.Memo1->toPlainText(), before);
    }
    // The window goes on answering.
    TScriptControl::setDefaultTimeout(0);
    writeScript(kScript);
    DialogAnswerer boxes;
    click(Query::Direct, u"photo.jpg"_s);
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_TRUE(
        form.Memo1->toPlainText().endsWith(typeLine(u"画像 [%1/|photo.jpg]"_s.arg(exeDir))));
}

// A script as users keep it on Windows: saved as Shift_JIS without a mark, reading the first
// bytes with ADODB.Stream and asking the shell objects about the file.
const char kWindowsScript[] = R"vbs(' ファイルの種類を判定する
Function FileType(APath, AName)
  Dim fso, st, head, item
  Set fso = CreateObject("Scripting.FileSystemObject")
  If Not fso.FileExists(APath & AName) Then
    FileType = "見つかりません"
    Exit Function
  End If
  Set st = CreateObject("ADODB.Stream")
  st.Type = 1
  st.Open
  st.LoadFromFile APath & AName
  head = st.Read(4)
  st.Close
  If IsNull(head) Then
    FileType = "空のファイル"
  ElseIf MidB(head, 1, 4) = ChrB(&H89) & ChrB(&H50) & ChrB(&H4E) & ChrB(&H47) Then
    Set item = CreateObject("Shell.Application").Namespace(APath).ParseName(AName)
    FileType = "画像ファイル " & item.ExtendedProperty("System.Image.Dimensions") & " " _
      & CreateObject("WScript.Shell").RegRead("HKCR\.png\Content Type")
  Else
    FileType = "その他 (" & LenB(head) & " バイト: " & Hex(AscB(head)) & ")"
  End If
End Function
)vbs";

TEST_F(Window, ScriptsWrittenOnWindowsRunUnchanged)
{
    const QString source = QString::fromUtf8(kWindowsScript);
    QStringEncoder toSjis("windows-31j");
    writeScript(toSjis.encode(source));
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = tmp.path();
    ASSERT_TRUE(QImage(5, 4, QImage::Format_RGB32).save(dir + u"/image.png"_s, "PNG"));
    QFile text(dir + u"/note.txt"_s);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("hello");
    text.close();
    QFile empty(dir + u"/empty.bin"_s);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    const struct
    {
        QString name;
        QString type;
    } files[] = {
        {u"image.png"_s, u"画像ファイル 5 x 4 image/png"_s},
        {u"note.txt"_s, u"その他 (4 バイト: 68)"_s},
        {u"empty.bin"_s, u"空のファイル"_s},
        {u"missing.txt"_s, u"見つかりません"_s},
    };
    const QString saved = qEnvironmentVariable("LC_ALL");
    for (const char *locale : {"C", "C.UTF-8", "ja_JP.UTF-8"}) {
        qputenv("LC_ALL", locale);
        for (const Query query : {Query::Direct, Query::Generated}) {
            for (const auto &f : files) {
                DialogAnswerer boxes;
                click(query, dir + u'/' + f.name);
                EXPECT_TRUE(boxes.seen.empty()) << boxes.seen.front().text.toStdString();
                const QString head = query == Query::Generated
                    ? u"APath  = \""_s + dir + u"/\"\nAName  = \""_s + f.name
                        + u"\"\nRetStr = FileType(APath, AName)\n\n"_s
                    : QString();
                EXPECT_EQ(form.Memo1->toPlainText(),
                          head + source + reportHead(f.name) + typeLine(f.type))
                    << locale << " " << f.name.toStdString();
            }
        }
    }
    qputenv("LC_ALL", saved.toLocal8Bit());
}

} // namespace
