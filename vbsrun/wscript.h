// The WScript object vbsrun gives its script, and the console host.
#pragma once

#include "vbscript/engine.h"
#include "vbscript/host.h"
#include "vbscript/object.h"
#include "vbscript/value.h"

#include <QStringList>

#include <cstdio>

// WScript.Quit unwinds the script with this.
struct QuitRequest
{
    int code = 0;
};

class ConsoleHost : public vbs::Host
{
public:
    int msgBox(const QString &prompt, int buttons, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                     bool &cancelled) override;
    QSize imageSize(const QString &path) override;
};

void writeUtf8(FILE *f, const QString &text);
// A script whose byte-order mark promises UTF-8 but whose bytes are not runs as empty text,
// as in the window; vbsrun says so on standard error.
void warnOfInvalidText(const QString &path, const QByteArray &bytes);

class WScriptObject : public vbs::Object
{
public:
    // The engine makes the objects of WScript.CreateObject; it owns this object and outlives it.
    WScriptObject(vbs::Engine &engine, QString scriptPath, QStringList arguments);
    QString typeName() const override;
    int memberId(QStringView lowerName) override;
    vbs::Value invoke(int id, vbs::CallKind kind, std::span<vbs::Value> args) override;

private:
    vbs::Engine &engine_;
    QString path_;
    QStringList args_;
    vbs::Ptr<vbs::Object> arguments_, stdOut_, stdErr_, stdIn_;
};
