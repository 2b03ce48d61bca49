#include "messages.h"

#include <QByteArray>
#include <QtGlobal>

namespace vbs {

namespace {

bool fromEnvironment()
{
    // The first of the variables that is set decides, as for the C library's messages.
    for (const char *var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(var);
        if (value.isEmpty())
            continue;
        return value.startsWith("ja_") || value == "ja" || value.startsWith("ja.")
            || value.startsWith("ja@");
    }
    return false;
}

} // namespace

bool japaneseMessages()
{
    static const bool japanese = fromEnvironment();
    return japanese;
}

} // namespace vbs
