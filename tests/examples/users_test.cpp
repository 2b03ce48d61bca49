// Scripts as users wrote them on Windows, each in its own style and encoding (Shift_JIS
// without a mark, UTF-16 with one, UTF-8, CR LF or LF), asked about a folder of real files
// every way the tool offers: both buttons of the window, the batch query in both forms, the
// filetype-query command in both forms, and vbsrun. Every way must give the answer written in
// scripts/NAME.out, on both engine cores.
//
// A line "(statements): !TEXT" in the .out says that the generated statements fail to compile
// for every file with a message that contains TEXT, as they do on Windows for a script that
// starts with Option Explicit. With CORPUS_LOCALE=ja_JP.UTF-8 the scripts that have a
// NAME.ja.out run under that locale and answer as there. CORPUS_WRITE=1 writes each .out from the
// window's Button1 answers instead, for a new script, keeping such a line; read what it wrote
// before keeping it.
#include "DialogAnswerer.h"
#include "PrintQString.h"

#include "BatchQuery.h"
#include "TOpenDialog.h"
#include "Unit1.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

const QString kCorpus = QStringLiteral(CORPUS_DIR);
const QString kMissing = u"missing.doc"_s;

QStringList scriptNames()
{
    QStringList names;
    for (const QFileInfo &f :
         QDir(kCorpus + u"/scripts"_s).entryInfoList({u"*.txt"_s}, QDir::Files, QDir::Name))
        names << f.completeBaseName();
    return names;
}

// The answers of one way of asking, by file name; a failure is "!" and its message.
using Answers = std::map<QString, QString>;

QString showAnswers(const Answers &a)
{
    QString s;
    for (const auto &[name, type] : a)
        s += name + u": "_s + type + u'\n';
    return s;
}

Answers readExpected(const QString &path)
{
    Answers a;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return a;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype at = line.indexOf(u": "_s);
        if (at > 0)
            a[line.left(at)] = line.mid(at + 2);
    }
    return a;
}

const QString kStatementsKey = u"(statements)"_s;

// What the generated statements must give: the script's answers, or the same failure for all.
Answers statementsExpected(Answers expected, const Answers &got)
{
    const auto failure = expected.find(kStatementsKey);
    if (failure == expected.end())
        return expected;
    const QString text = failure->second;
    expected.erase(failure);
    for (auto &[name, type] : expected) {
        const auto g = got.find(name);
        // A failure that names the expected message counts as that message.
        type = g != got.end() && g->second.startsWith(u'!') && g->second.contains(text.mid(1))
            ? g->second
            : text + u" (any failure naming it)"_s;
    }
    return expected;
}

class UserScripts : public testing::TestWithParam<QString>
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        ASSERT_TRUE(folder->isValid());
        // Fixed times, so that scripts that show the date of a file give one answer.
        const QDateTime when(QDate(2024, 3, 15), QTime(9, 30, 5), QTimeZone::utc());
        ASSERT_TRUE(QDir(folder->path()).mkdir(u"files"_s)); // the folder's title is "files"
        const QDir files(kCorpus + u"/files"_s);
        for (const QFileInfo &f : files.entryInfoList(QDir::Files, QDir::Name)) {
            const QString to = dir() + f.fileName();
            ASSERT_TRUE(QFile::copy(f.absoluteFilePath(), to));
            QFile copy(to);
            ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
            ASSERT_TRUE(copy.setFileTime(when, QFileDevice::FileModificationTime));
            fileNames << f.fileName();
        }
        fileNames << kMissing;
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    void SetUp() override
    {
        scriptPath = QCoreApplication::applicationDirPath() + u"/FilePropeties.txt"_s;
        QFile in(kCorpus + u"/scripts/"_s + GetParam() + u".txt"_s);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        script = in.readAll();
        QFile out(scriptPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(script);
        out.close();
        QObject::connect(form.OpenDialog1, &TOpenDialog::shown, form.OpenDialog1,
                         [this](QFileDialog *dialog) {
                             dialog->selectFile(chosen);
                             static_cast<QDialog *>(dialog)->accept();
                         });
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    void TearDown() override { QFile::remove(scriptPath); }

    static QString dir() { return folder->path() + u"/files/"_s; }
    // The folder's place in a text, as the expected answers write it.
    static QString general(QString text)
    {
        return text.replace(folder->path() + u"/files"_s, u"<dir>"_s);
    }

    Answers window(QPushButton *button)
    {
        Answers a;
        for (const QString &name : fileNames) {
            DialogAnswerer boxes;
            chosen = dir() + name;
            form.Memo1->setPlainText(QString());
            QTest::mouseClick(button, Qt::LeftButton);
            if (!boxes.seen.empty()) {
                a[name] = u"!"_s + general(boxes.seen.front().text);
                continue;
            }
            const QString shown = form.Memo1->toPlainText();
            const QString line = shown.section(u'\n', -2, -2);
            const QString head = u" 種類       ： "_s;
            a[name]
                = line.startsWith(head) ? general(line.mid(head.size())) : u"!no result block"_s;
        }
        return a;
    }

    Answers batch(QueryForm form)
    {
        Answers a;
        const BatchQuery query(scriptPath, form);
        for (const QString &name : fileNames) {
            QString error;
            const std::optional<QString> type = query.answer(dir() + name, error);
            a[name] = type ? general(*type) : u"!"_s + general(error);
        }
        return a;
    }

    Answers command(bool statements)
    {
        QStringList args {u"--script"_s, scriptPath};
        if (statements)
            args << u"--statements"_s;
        for (const QString &name : fileNames)
            args << dir() + name;
        QProcess p;
        p.start(QStringLiteral(FTQ), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        Answers a;
        const auto take = [&](const QByteArray &bytes, const QString &mark) {
            for (const QString &line : QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts)) {
                for (const QString &name : fileNames) {
                    const QString head = dir() + name + u": "_s;
                    if (line.startsWith(head))
                        a[name] = mark + general(line.mid(head.size()));
                }
            }
        };
        take(p.readAllStandardOutput(), QString());
        take(p.readAllStandardError(), u"!"_s);
        return a;
    }

    // vbsrun runs the script file itself with a call of FileType added in its own encoding.
    Answers console()
    {
        const QByteArray call
            = "\r\nWScript.Echo FileType(WScript.Arguments(0), WScript.Arguments(1))\r\n";
        QByteArray text = script;
        if (text.startsWith("\xFF\xFE"))
            text += QStringEncoder(QStringEncoder::Utf16LE).encode(QString::fromLatin1(call));
        else
            text += call;
        QTemporaryDir runDir;
        const QString runner = runDir.path() + u"/run.vbs"_s;
        QFile f(runner);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        Answers a;
        for (const QString &name : fileNames) {
            QProcess p;
            p.start(QStringLiteral(VBSRUN), {runner, dir(), name});
            EXPECT_TRUE(p.waitForFinished(60000));
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            a[name] = p.exitCode() == 0
                ? general(out.chopped(out.endsWith(u'\n') ? 1 : 0))
                : u"!"_s + general(QString::fromUtf8(p.readAllStandardError()));
        }
        return a;
    }

    static inline QTemporaryDir *folder = nullptr;
    static inline QStringList fileNames;
    TForm1 form;
    QString scriptPath;
    QByteArray script;
    QString chosen;
};

TEST_P(UserScripts, AnswerAlikeEveryWay)
{
    // Under another locale (CORPUS_LOCALE) a script runs only where it has answers for it.
    const QString locale = qEnvironmentVariable("CORPUS_LOCALE");
    const QString expectedPath = kCorpus + u"/scripts/"_s + GetParam()
        + (locale.isEmpty() ? QString() : u'.' + locale.section(u'_', 0, 0)) + u".out"_s;
    if (!locale.isEmpty() && !QFile::exists(expectedPath)
        && !qEnvironmentVariableIsSet("CORPUS_WRITE"))
        GTEST_SKIP() << "no answers under " << locale.toStdString();
    const QByteArray savedCore = qgetenv("VBS_CORE");
    for (const char *core : {"", "vm"}) {
        qputenv("VBS_CORE", core);
        const Answers first = window(form.Button1);
        if (qEnvironmentVariableIsSet("CORPUS_WRITE") && !*core) {
            Answers written = first;
            const Answers before = readExpected(expectedPath);
            if (const auto kept = before.find(kStatementsKey); kept != before.end())
                written.insert(*kept);
            QFile out(expectedPath);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(showAnswers(written).toUtf8());
        }
        Answers expected = readExpected(expectedPath);
        const bool statementsFail = expected.count(kStatementsKey) != 0;
        ASSERT_EQ(expected.size(), size_t(fileNames.size() + (statementsFail ? 1 : 0)))
            << expectedPath.toStdString();
        const struct
        {
            const char *way;
            Answers answers;
            bool statements;
        } ways[] = {
            {"Button1", first, false},
            {"Button2", window(form.Button2), true},
            {"batch call", batch(QueryForm::Call), false},
            {"batch statements", batch(QueryForm::Statements), true},
            {"filetype-query", command(false), false},
            {"filetype-query --statements", command(true), true},
            {"vbsrun", console(), false},
        };
        for (const auto &[way, answers, statements] : ways) {
            Answers want = expected;
            if (statements)
                want = statementsExpected(want, answers);
            else
                want.erase(kStatementsKey);
            EXPECT_EQ(showAnswers(answers), showAnswers(want))
                << way << ", core " << (*core ? core : "default");
        }
    }
    qputenv("VBS_CORE", savedCore);
}

INSTANTIATE_TEST_SUITE_P(Corpus, UserScripts, testing::ValuesIn(scriptNames()),
                         [](const testing::TestParamInfo<QString> &info) {
                             return info.param.toStdString();
                         });

} // namespace
