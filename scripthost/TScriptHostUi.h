// The engine's UI hooks answered with real dialogs owned by the main window: the question
// whether to stop a long-running script, MsgBox, InputBox and Popup; and image sizes read
// from image headers by Qt's image reader.
#pragma once

#include "vbscript/host.h"

#include <QPointer>
#include <QWidget>

class TScriptHostUi : public vbs::Host
{
public:
    explicit TScriptHostUi(QWidget *owner)
        : owner_(owner)
    { }

    // Yes stops the script, No lets it go on for another period.
    bool shouldStop() override;
    int msgBox(const QString &prompt, int buttons, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                     bool &cancelled) override;
    int popup(const QString &prompt, int seconds, const QString &title, int buttons) override;
    QSize imageSize(const QString &path) override;

    // The question shouldStop asks, so that tests can recognise it.
    static QString stopQuestion();

private:
    QString caption(const QString &title) const;
    // The message box; one left alone for seconds (> 0) closes by itself and gives -1.
    int messageBox(const QString &prompt, int buttons, const QString &title, int seconds);

    QPointer<QWidget> owner_;
};
