#include "TOpenDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

TOpenDialog::TOpenDialog(QWidget *owner)
    : QObject(owner)
    , owner_(owner)
{ }

namespace {

// Qt's own chooser reads a typed double quote as the start of a list of quoted names, so that
// a/quo"te.txt comes back as te.txt. A typed name that names an existing file is taken as it
// stands.
class Chooser : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    // The typed name, when it was taken literally; empty otherwise.
    QString literalName;

protected:
    void accept() override
    {
        if (const auto *edit = findChild<QLineEdit *>(u"fileNameEdit"_s)) {
            QString typed = edit->text();
            if (typed.contains(u'"')) {
                if (typed == u"~"_s || typed.startsWith(u"~/"_s))
                    typed.replace(0, 1, QDir::homePath());
                const QFileInfo info(QDir(directory().absolutePath()).absoluteFilePath(typed));
                if (info.exists() && !info.isDir()) {
                    literalName = QDir::cleanPath(info.absoluteFilePath());
                    QDialog::accept();
                    return;
                }
            }
        }
        QFileDialog::accept();
    }
};

} // namespace

bool TOpenDialog::Execute()
{
    Chooser dialog(owner_);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name of a missing file comes back like any other.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setSizeGripEnabled(true);
    if (!InitialDir.isEmpty())
        dialog.setDirectory(InitialDir);
    if (!FileName.isEmpty()) {
        // selectFile() would move the chooser to the last file's folder; the chooser must open
        // in the initial folder with the full name typed in. The system's own chooser has no
        // name field to fill, so there the name is selected the ordinary way.
        if (auto *nameEdit = dialog.findChild<QLineEdit *>(u"fileNameEdit"_s))
            nameEdit->setText(FileName);
        else
            dialog.selectFile(FileName);
    }
    active_ = &dialog;
    QTimer::singleShot(0, this, [this] {
        if (active_)
            emit shown(active_);
    });
    const bool chosen = dialog.exec() == QDialog::Accepted
        && (!dialog.literalName.isEmpty() || !dialog.selectedFiles().isEmpty());
    active_ = nullptr;
    if (!chosen)
        return false;
    FileName
        = dialog.literalName.isEmpty() ? dialog.selectedFiles().constFirst() : dialog.literalName;
    return true;
}
