#include "TScriptHostUi.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <chrono>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// MsgBox return values.
constexpr int vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7;

struct ButtonChoice
{
    QMessageBox::StandardButton button;
    int result;
};

std::vector<ButtonChoice> buttonsFor(int style)
{
    switch (style & 7) {
    case 1: return {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
    case 2:
        return {{QMessageBox::Abort, vbAbort},
                {QMessageBox::Retry, vbRetry},
                {QMessageBox::Ignore, vbIgnore}};
    case 3:
        return {
            {QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
    case 4: return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
    case 5: return {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
    default: return {{QMessageBox::Ok, vbOK}};
    }
}

QMessageBox::Icon iconFor(int style)
{
    switch (style & 0x70) {
    case 16: return QMessageBox::Critical;
    case 32: return QMessageBox::Question;
    case 48: return QMessageBox::Warning;
    case 64: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

QString TScriptHostUi::stopQuestion()
{
    return u"スクリプトの実行に時間がかかっています。スクリプトを停止しますか？"_s;
}

QString TScriptHostUi::caption(const QString &title) const
{
    if (!title.isEmpty())
        return title;
    if (owner_)
        return owner_->window()->windowTitle();
    return QCoreApplication::applicationName();
}

bool TScriptHostUi::shouldStop()
{
    const auto answer = QMessageBox::question(owner_, caption(QString()), stopQuestion(),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

int TScriptHostUi::msgBox(const QString &prompt, int buttons, const QString &title)
{
    return messageBox(prompt, buttons, title, 0);
}

int TScriptHostUi::popup(const QString &prompt, int seconds, const QString &title, int buttons)
{
    return messageBox(prompt, buttons, title, seconds);
}

QSize TScriptHostUi::imageSize(const QString &path)
{
    return QImageReader(path).size();
}

int TScriptHostUi::messageBox(const QString &prompt, int buttons, const QString &title, int seconds)
{
    QMessageBox box(iconFor(buttons), caption(title), prompt, QMessageBox::NoButton, owner_);
    const std::vector<ButtonChoice> choices = buttonsFor(buttons);
    std::vector<std::pair<QAbstractButton *, int>> added;
    for (const ButtonChoice &choice : choices)
        added.emplace_back(box.addButton(choice.button), choice.result);
    const std::size_t defaultIndex = static_cast<std::size_t>((buttons >> 8) & 3);
    box.setDefaultButton(
        static_cast<QPushButton *>(added[defaultIndex < added.size() ? defaultIndex : 0].first));
    bool timedOut = false;
    if (seconds > 0)
        QTimer::singleShot(std::chrono::seconds(seconds), &box, [&box, &timedOut] {
            timedOut = true;
            box.done(0);
        });
    box.exec();
    if (timedOut && !box.clickedButton())
        return -1;
    QAbstractButton *clicked = box.clickedButton();
    for (const auto &[button, result] : added)
        if (button == clicked)
            return result;
    // Closed without a button: Cancel where there is one, else the only choice there was.
    for (const ButtonChoice &choice : choices)
        if (choice.result == vbCancel)
            return vbCancel;
    return choices.front().result;
}

QString TScriptHostUi::inputBox(const QString &prompt, const QString &title,
                                const QString &defaultText, bool &cancelled)
{
    QInputDialog dialog(owner_);
    dialog.setWindowTitle(caption(title));
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    cancelled = dialog.exec() != QDialog::Accepted;
    return cancelled ? QString() : dialog.textValue();
}
