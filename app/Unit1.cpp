#include "Unit1.h"

#include "CloseRequestFilter.h"
#include "Dispatch.h"
#include "Queries.h"
#include "TOpenDialog.h"
#include "WindowPlacement.h"
#include "ui_Unit1.h"

#include <QCloseEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QIcon>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QWindow>

#include <utility>

using namespace Qt::StringLiterals;

TForm1 *Form1 = nullptr;

namespace {

// The fonts the form asks for come first; the CJK families behind them are what Debian ships
// (fonts-noto-cjk), so that the Japanese caption and script texts render where the first
// choices are missing.
QFont formFont()
{
    QFont font;
    font.setFamilies({u"Tahoma"_s, u"Noto Sans CJK JP"_s});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

QFont memoFont()
{
    QFont font;
    font.setFamilies({u"ＭＳ ゴシック"_s, u"MS Gothic"_s, u"Noto Sans Mono CJK JP"_s});
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(12);
    return font;
}

QIcon formIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 256})
        icon.addFile(u":/icons/filetype-%1.png"_s.arg(size), QSize(size, size));
    return icon;
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
    , ui_(std::make_unique<Ui::TForm1>())
{
    Q_INIT_RESOURCE(filetype);
    ui_->setupUi(this);
    Memo1 = ui_->Memo1;
    Panel1 = ui_->Panel1;
    Button1 = ui_->Button1;
    OpenDialog1 = new TOpenDialog(this);
    Button2 = ui_->Button2;

    setFont(formFont());
    Memo1->setFont(memoFont());
    // Tab stops every 8 character cells, as in a terminal or the original's edit box.
    Memo1->setTabStopDistance(8 * QFontMetricsF(Memo1->font()).horizontalAdvance(u' '));
    setWindowIcon(formIcon());
    Memo1->setFocus();

    connectQuery(Button1, &TForm1::Button1Click);
    connectQuery(Button2, &TForm1::Button2Click);
    closeRequests_ = std::make_unique<CloseRequestFilter>(this);
}

void TForm1::connectQuery(QPushButton *button, void (TForm1::*handler)(QObject *))
{
    // Enter presses a focused button, as Space does.
    button->installEventFilter(this);
    // Slots run in the order connected: the count brackets the handler and its failure box.
    connect(button, &QPushButton::clicked, this, [this] { ++queriesRunning_; });
    dispatch(button, &QPushButton::clicked, this, handler);
    connect(button, &QPushButton::clicked, this, [this] {
        if (--queriesRunning_ == 0 && std::exchange(closeDeferred_, false))
            close();
    });
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == Button1 || watched == Button2)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && modifiers == Qt::NoModifier) {
            if (!key->isAutoRepeat())
                static_cast<QPushButton *>(watched)->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (queryRunning()) {
        // The script (or its chooser or box) still holds the thread; closing now would pull
        // the window away under it.
        deferClose();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

TForm1::~TForm1() = default;

void TForm1::Button1Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    runDirectCallQuery(Memo1, OpenDialog1, this);
}

void TForm1::Button2Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    runGeneratedStatementQuery(Memo1, OpenDialog1, this);
}

namespace {

QMargins frameMarginsOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

} // namespace

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!placed_ && !event->spontaneous()) {
        placed_ = true;
        centreOnPrimaryScreen(this);
        placedMargins_ = frameMarginsOf(this);
        placedAt_.start();
    }
}

bool TForm1::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // On X11 the frame exists only once the window manager has mapped the window, so the outer
    // size used at the first show may lack it. Centring again as soon as it appears keeps the
    // rule about the outer size; later frame changes (the user moving or resizing) do not count.
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
    case QEvent::UpdateRequest:
        if (placedAt_.isValid()) {
            if (placedAt_.elapsed() > 2000 || windowState() != Qt::WindowNoState) {
                placedAt_.invalidate();
            } else if (frameMarginsOf(this) != placedMargins_) {
                placedAt_.invalidate();
                centreOnPrimaryScreen(this);
            }
        }
        break;
    default: break;
    }
    return handled;
}
