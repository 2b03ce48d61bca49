// vbsrun FILE.vbs [ARGS...]: runs a script file on the console.
#include "wscript.h"

#include "vbscript/engine.h"
#include "vbscript/error.h"
#include "vbscript/sourcetext.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList argl = app.arguments();
    if (argl.size() < 2) {
        writeUtf8(stderr, u"usage: vbsrun FILE.vbs [ARGS...]\n"_s);
        return 2;
    }
    QString path = argl[1];
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        writeUtf8(stderr, u"vbsrun: cannot open "_s + path + u'\n');
        return 2;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QString source = vbs::decodeSource(bytes);
    warnOfInvalidText(path, bytes);

    ConsoleHost host;
    int code = 0;
    {
        vbs::Engine engine;
        engine.setHost(&host);
        engine.setTimeout(0);
        engine.addObject(u"WScript"_s,
                         vbs::Ptr<vbs::Object>(new WScriptObject(engine, path, argl.mid(2))));
        try {
            engine.addCode(source);
        } catch (const QuitRequest &q) {
            code = q.code;
        } catch (const vbs::ScriptError &e) {
            fflush(stdout);
            if (e.kind != vbs::ScriptError::Kind::Stopped) {
                QString kind = e.kind == vbs::ScriptError::Kind::Compile
                    ? vbs::compileErrorSource()
                    : (e.source.isEmpty() ? vbs::runtimeErrorSource() : e.source);
                writeUtf8(stderr,
                          u"%1(%2, %3) %4: %5\n"_s.arg(path).arg(e.line).arg(e.column).arg(
                              kind, e.description));
            }
            code = 1;
        }
    }
    fflush(stdout);
    fflush(stderr);
    return code;
}
