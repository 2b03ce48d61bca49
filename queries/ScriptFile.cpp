#include "ScriptFile.h"

#include "FileNameParts.h"

#include <QCoreApplication>

QString scriptFilePath()
{
    return splitFileName(QCoreApplication::applicationFilePath()).folder
        + QString::fromUtf16(kScriptFileName);
}

QString executableFolder()
{
    return folderWithoutDelimiter(splitFileName(QCoreApplication::applicationFilePath()).folder);
}
