// What the engine asks of whoever runs it: UI and the long-script decision, nothing else.
// The library and the objects reach the host through this header alone, not the engine's.
#pragma once

#include "vbscript/refcounted.h"

#include <QSize>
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
    // WScript.Shell's Popup: a message box like msgBox that, left alone for seconds (> 0),
    // closes by itself and gives -1.
    virtual int popup(const QString &prompt, int seconds, const QString &title, int buttons)
    {
        (void)seconds;
        return msgBox(prompt, buttons, title);
    }
    // The size in pixels of the image in a file, read from its header without decoding it;
    // invalid when the file holds no image the host can read. The engine itself links no
    // image library.
    virtual QSize imageSize(const QString &path)
    {
        (void)path;
        return QSize();
    }
};

// The host as the objects a script creates reach it. The engine points it at its host and
// clears it when it ends, so an object that outlives its engine finds no host, not a freed one.
class HostLink : public RefCounted
{
public:
    Host *host = nullptr;
};

} // namespace vbs
