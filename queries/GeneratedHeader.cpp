#include "GeneratedHeader.h"

#include "ScriptQuotedStr.h"
#include "TLineList.h"

using namespace Qt::StringLiterals;

void insertGeneratedHeader(TLineList &lines, const FileNameParts &chosen)
{
    lines.insert(0, u"APath  = "_s + ScriptQuotedStr(chosen.folder));
    lines.insert(1, u"AName  = "_s + ScriptQuotedStr(chosen.name));
    lines.insert(2, generatedCallStatement());
    lines.insert(3, QString());
}

QString generatedCallStatement()
{
    return u"RetStr = FileType(APath, AName)"_s;
}
