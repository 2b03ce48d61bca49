// Program entry: the application object, the main window, the event loop until it closes.
#include "Application.h"
#include "Unit1.h"

#include <memory>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // The program reads no command line; Qt would otherwise obey its own options in it
    // (-reverse, -qwindowtitle, -platform, ...). The executable's name stays for the title.
    static char fallbackName[] = "filetype";
    static char *qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    static int qtArgc = 1;
    Application application(qtArgc, qtArgv);
    // Lets the desktop match the window to its entry (icon and name in the task switcher).
    QGuiApplication::setDesktopFileName(u"filetype"_s);

    auto form = std::make_unique<TForm1>();
    Form1 = form.get();
    QApplication::setWindowIcon(Form1->windowIcon());
    Form1->show();
    const int status = QApplication::exec();
    Form1 = nullptr;
    return status;
}
