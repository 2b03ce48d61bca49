// The user scripts' test: a GUI application under the offscreen platform, with the locale and
// the time zone fixed before anything reads them, for children (vbsrun, filetype-query) too.
#include <QApplication>

#include <gtest/gtest.h>

#include <ctime>

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray locale = qgetenv("CORPUS_LOCALE");
    qputenv("LC_ALL", locale.isEmpty() ? QByteArray("C.UTF-8") : locale);
    qputenv("TZ", "UTC");
    tzset();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
