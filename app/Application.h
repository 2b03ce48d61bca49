// The application object. Event handlers that bypass the dispatch helper still must not let
// a failure take the process down: the last resort catches it where Qt delivers the event.
#pragma once

#include <QApplication>

class QTranslator;

class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Qt's own texts (dialog buttons, the chooser) in the user's language, where Qt has them.
    // Returns the translator installed, or nullptr.
    static QTranslator *loadQtTranslations();
};
