// The engine's UI hooks answered with real dialogs owned by the main window: the question
// whether to stop a long-running script, MsgBox and InputBox.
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

    // The question shouldStop asks, so that tests can recognise it.
    static QString stopQuestion();

private:
    QString caption(const QString &title) const;

    QPointer<QWidget> owner_;
};
