#include "CloseRequestFilter.h"

#include "Unit1.h"

#include <QCoreApplication>
#include <QGuiApplication>

#if FILETYPE_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace {

#if FILETYPE_HAVE_XCB
uint32_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    const uint32_t value = reply ? reply->atom : 0;
    std::free(reply);
    return value;
}
#endif

} // namespace

CloseRequestFilter::CloseRequestFilter(TForm1 *form)
    : form_(form)
{
#if FILETYPE_HAVE_XCB
    // Other platforms (offscreen among them) may offer the interface without a connection.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() == u"xcb" && x11 && x11->connection()) {
        protocols_ = atom(x11->connection(), "WM_PROTOCOLS");
        deleteWindow_ = atom(x11->connection(), "WM_DELETE_WINDOW");
    }
#endif
    if (deleteWindow_ != 0)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

CloseRequestFilter::~CloseRequestFilter()
{
    if (deleteWindow_ != 0 && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool CloseRequestFilter::nativeEventFilter(const QByteArray &eventType, void *message,
                                           qintptr *result)
{
    Q_UNUSED(result);
#if FILETYPE_HAVE_XCB
    if (eventType != "xcb_generic_event_t" || !form_->queryRunning())
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *client = static_cast<const xcb_client_message_event_t *>(message);
    if (client->format != 32 || client->type != protocols_
        || client->data.data32[0] != deleteWindow_ || client->window != form_->winId())
        return false;
    form_->deferClose();
    return true;
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
    return false;
#endif
}
