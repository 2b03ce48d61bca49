#include "HostMessages.h"

#include "vbscript/error.h"

using namespace Qt::StringLiterals;

QString trimMessage(QString text)
{
    qsizetype n = text.size();
    while (n > 0 && (text[n - 1].unicode() <= 32 || text[n - 1] == u'.'))
        --n;
    text.truncate(n);
    return text;
}

QString oleErrorText(uint32_t status)
{
    return u"OLE エラー "_s + QString::number(status, 16).rightJustified(8, u'0').toUpper();
}

QString scriptErrorText(const vbs::ScriptError &error)
{
    QString text = trimMessage(error.description);
    if (text.isEmpty())
        text = trimMessage(vbs::errorDescription(error.number));
    if (text.isEmpty())
        text = oleErrorText(error.hresult());
    return text;
}

QString scriptErrorMessage(const vbs::ScriptError &error)
{
    const QString text = scriptErrorText(error);
    if (error.line <= 0)
        return text;
    if (error.kind == vbs::ScriptError::Kind::Compile && error.column > 0)
        return u"%1 (行 %2, 列 %3)"_s.arg(text, QString::number(error.line),
                                          QString::number(error.column));
    return u"%1 (行 %2)"_s.arg(text, QString::number(error.line));
}
