// Keeps a window manager's close request that arrives while a query runs. Qt drops a close
// request for a window that a modal dialog blocks (the chooser, a script's MsgBox, the
// question whether to stop a long script), so the request is taken before Qt sees it and the
// window closes once the query has ended.
#pragma once

#include <QAbstractNativeEventFilter>

class TForm1;

class CloseRequestFilter : public QAbstractNativeEventFilter
{
public:
    explicit CloseRequestFilter(TForm1 *form);
    ~CloseRequestFilter() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    TForm1 *form_;
    uint32_t protocols_ = 0; // WM_PROTOCOLS
    uint32_t deleteWindow_ = 0; // WM_DELETE_WINDOW
};
