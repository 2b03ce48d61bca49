// vbsrun [OPTIONS] SCRIPT [ARGUMENTS...]: runs a script file on the console.
#include "wscript.h"

#include "vbscript/engine.h"
#include "vbscript/error.h"
#include "vbscript/sourcetext.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The whole file, or the system's reason why it cannot be read.
bool readScript(const QString &path, QByteArray &bytes, QString &reason)
{
    QFile file;
    if (path == u"-"_s) {
        if (file.open(stdin, QIODevice::ReadOnly)) {
            bytes = file.readAll();
            return true;
        }
        reason = file.errorString();
        return false;
    }
    // Through the descriptor, so that a failure keeps errno's reason.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat info
    { };
    const int error = fd < 0                                 ? errno
        : (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) ? EISDIR
                                                             : 0;
    if (error != 0) {
        if (fd >= 0)
            ::close(fd);
        reason = QString::fromLocal8Bit(std::strerror(error));
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        reason = file.errorString();
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        return false;
    }
    return true;
}

// A "#!" first line lets the script run as a program; the line stays, empty, so that
// error positions keep their line numbers.
void skipInterpreterLine(QString &source)
{
    if (!source.startsWith(u"#!"_s))
        return;
    qsizetype end = 0;
    while (end < source.size() && source[end] != u'\r' && source[end] != u'\n')
        ++end;
    source.remove(0, end);
}

QString errorText(const vbs::ScriptError &e, const QString &name)
{
    // The engine's own errors carry the source it gives every runtime error.
    const QString ownSource = vbs::runtimeErrorSource();
    QString kind;
    QString number;
    if (e.kind == vbs::ScriptError::Kind::Compile) {
        kind = vbs::compileErrorSource();
    } else if (e.source.isEmpty() || e.source == ownSource) {
        kind = ownSource;
    } else {
        // An error the script raised with a source of its own: its number is all the reader
        // has to look it up by.
        kind = e.source;
        number = e.number >= 0
            ? u" (%1)"_s.arg(e.number)
            : u" (0x%1)"_s.arg(QString::number(static_cast<uint32_t>(e.number), 16).toUpper());
    }
    return u"%1(%2, %3) %4: %5%6\n"_s.arg(name).arg(e.line).arg(e.column).arg(kind, e.description,
                                                                              number);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"vbsrun"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(FILETYPE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Runs a VBScript file on the console, with a WScript object (Echo, Quit, Arguments,\n"
        "StdIn, StdOut, StdErr). Everything after SCRIPT goes to WScript.Arguments as it is."_s);
    // Not addHelpOption(): its --help-all lists Qt's options, which a console runner has none of.
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Shows this help and exits."_s);
    parser.addOption(help);
    parser.addVersionOption();
    parser.addPositionalArgument(u"script"_s, u"The script file; - reads it from standard input."_s,
                                 u"SCRIPT"_s);
    parser.addPositionalArgument(u"arguments"_s, u"The script's arguments."_s, u"[ARGUMENTS...]"_s);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (!parser.parse(app.arguments())) {
        writeUtf8(stderr, u"vbsrun: %1\nTry 'vbsrun --help'.\n"_s.arg(parser.errorText()));
        return 2;
    }
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // The usage line names the program as users type it, not the path it was started by.
        text.replace(0, text.indexOf(u" [options]"_s), u"Usage: vbsrun"_s);
        writeUtf8(stdout, text);
        return 0;
    }
    if (parser.isSet(u"version"_s)) {
        writeUtf8(stdout, u"vbsrun "_s + QCoreApplication::applicationVersion() + u'\n');
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        writeUtf8(stderr,
                  u"vbsrun: no script given\nUsage: vbsrun [OPTIONS] SCRIPT [ARGUMENTS...]\n"
                  "Try 'vbsrun --help'.\n"_s);
        return 2;
    }
    const QString path = positional.first();
    const QString name = path == u"-"_s ? u"<stdin>"_s : path;

    QByteArray bytes;
    QString reason;
    if (!readScript(path, bytes, reason)) {
        writeUtf8(stderr, u"vbsrun: cannot open %1: %2\n"_s.arg(path, reason));
        return 2;
    }
    QString source = vbs::decodeSource(bytes);
    warnOfInvalidText(name, bytes);
    bytes = QByteArray(); // a large script's bytes need not stay while it runs
    skipInterpreterLine(source);

    ConsoleHost host;
    int code = 0;
    {
        vbs::Engine engine;
        engine.setHost(&host);
        engine.setTimeout(0);
        engine.addObject(u"WScript"_s,
                         vbs::Ptr<vbs::Object>(new WScriptObject(
                             engine, path == u"-"_s ? QString() : path, positional.mid(1))));
        try {
            engine.addCode(source);
        } catch (const QuitRequest &q) {
            code = q.code;
        } catch (const vbs::ScriptError &e) {
            fflush(stdout);
            if (e.kind != vbs::ScriptError::Kind::Stopped)
                writeUtf8(stderr, errorText(e, name));
            code = 1;
        }
    }
    fflush(stdout);
    fflush(stderr);
    return code;
}
