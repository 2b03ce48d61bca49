// filetype-query [--script FILE] [--statements] [--files-from FILE|-] PATH...
// Prints "PATH: TYPE" for each file: what the window would show for it.
#include "BatchQuery.h"
#include "ScriptFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

void write(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

// The window's folder, as seen from this executable: installed, the window lies in
// lib/filetype beside bin; in the build tree, in app/ beside this folder.
QString defaultScriptPath()
{
    const QDir here(QCoreApplication::applicationDirPath());
    const QString script = QString::fromUtf16(kScriptFileName);
    const QStringList folders = {u"../lib/filetype"_s, u"../app"_s};
    for (const QString &folder : folders) {
        const QString window = here.absoluteFilePath(folder + u"/filetype"_s);
        if (QFileInfo(window).isExecutable())
            return QDir::cleanPath(QFileInfo(window).canonicalPath() + u'/' + script);
    }
    return QDir::cleanPath(here.absoluteFilePath(folders.first() + u'/' + script));
}

// One path a line; a CR before the line break (a list written on Windows) is dropped.
bool readList(const QString &name, QStringList &paths, QString &reason)
{
    QFile file;
    bool opened;
    if (name == u"-"_s) {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        file.setFileName(name);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened) {
        reason = file.error() == QFileDevice::OpenError && errno != 0
            ? QString::fromLocal8Bit(std::strerror(errno))
            : file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            paths.append(QFile::decodeName(line));
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"filetype-query"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(FILETYPE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Prints \"PATH: TYPE\" for each file: the type the script's FileType function gives,\n"
        "exactly as the window would show it. Exit status: 0 when every file got an answer,\n"
        "1 when any failed, 2 for a usage error."_s);
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Shows this help and exits."_s);
    const QCommandLineOption script(
        u"script"_s,
        u"The script to run (default: %1 beside the window's executable)."_s.arg(
            QString::fromUtf16(kScriptFileName)),
        u"FILE"_s);
    const QCommandLineOption statements(
        u"statements"_s,
        u"Ask as Button2 does: the generated statements before the script, then RetStr."_s);
    const QCommandLineOption filesFrom(u"files-from"_s,
                                       u"Also ask about the paths in FILE, one a line (- reads "
                                       "them from standard input)."_s,
                                       u"FILE"_s);
    parser.addOption(help);
    parser.addVersionOption();
    parser.addOption(script);
    parser.addOption(statements);
    parser.addOption(filesFrom);
    parser.addPositionalArgument(u"paths"_s, u"The files to ask about."_s, u"PATH..."_s);
    if (!parser.parse(app.arguments())) {
        write(stderr,
              u"filetype-query: %1\nTry 'filetype-query --help'.\n"_s.arg(parser.errorText()));
        return 2;
    }
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        text.replace(0, text.indexOf(u" [options]"_s), u"Usage: filetype-query"_s);
        write(stdout, text);
        return 0;
    }
    if (parser.isSet(u"version"_s)) {
        write(stdout, u"filetype-query "_s + QCoreApplication::applicationVersion() + u'\n');
        return 0;
    }

    QStringList paths = parser.positionalArguments();
    for (const QString &list : parser.values(filesFrom)) {
        QString reason;
        if (!readList(list, paths, reason)) {
            write(stderr, u"filetype-query: cannot read %1: %2\n"_s.arg(list, reason));
            return 2;
        }
    }
    if (paths.isEmpty() && !parser.isSet(filesFrom)) {
        write(stderr,
              u"filetype-query: no file given\nUsage: filetype-query [--script FILE] "
              "[--statements] [--files-from FILE|-] PATH...\n"_s);
        return 2;
    }

    const QString scriptPath = parser.isSet(script)
        ? QDir::cleanPath(QDir::current().absoluteFilePath(parser.value(script)))
        : defaultScriptPath();
    const BatchQuery query(scriptPath,
                           parser.isSet(statements) ? QueryForm::Statements : QueryForm::Call);
    int status = 0;
    for (const QString &path : paths) {
        QString error;
        if (const std::optional<QString> type = query.answer(path, error)) {
            write(stdout, path + u": "_s + *type + u'\n');
        } else {
            std::fflush(stdout);
            write(stderr, path + u": "_s + error + u'\n');
            std::fflush(stderr);
            status = 1;
        }
    }
    std::fflush(stdout);
    return status;
}
