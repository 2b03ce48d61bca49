// What the engine asks of whoever runs it: UI and the long-script decision, nothing else.
// The library and the objects reach the host through this header alone, not the engine's.
#pragma once

#include <QString>

namespace vbs {

// The defaults answer as a console without a user: go on past the time-out, OK to every
// message box, Cancel to every input box.
class Host
{
public:
    virtual ~Host() = default;
    // Asked when a script has run `timeout` ms, and again after each further period while the
    // answer is false. True stops the script with ScriptError::Kind::Stopped.
    virtual bool shouldStop() { return false; }
    // MsgBox(prompt, buttons, title): returns the button pressed (vbOK = 1, ...).
    virtual int msgBox(const QString &prompt, int buttons, const QString &title)
    {
        (void)prompt;
        (void)buttons;
        (void)title;
        return 1; // vbOK
    }
    // InputBox(prompt, title, default): the text entered, or cancelled = true (the script sees
    // an empty string).
    virtual QString inputBox(const QString &prompt, const QString &title,
                             const QString &defaultText, bool &cancelled)
    {
        (void)prompt;
        (void)title;
        (void)defaultText;
        cancelled = true;
        return QString();
    }
};

} // namespace vbs
