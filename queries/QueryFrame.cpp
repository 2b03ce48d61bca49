#include "QueryFrame.h"

#include "ScriptFile.h"
#include "TOpenDialog.h"

#include "scripthost/TScriptControl.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;

UpdateBracket::UpdateBracket(QWidget *widget)
    : widget_(widget)
    , wasEnabled_(widget->updatesEnabled())
{
    widget->setUpdatesEnabled(false);
}

UpdateBracket::~UpdateBracket()
{
    if (widget_)
        widget_->setUpdatesEnabled(wasEnabled_);
}

QueryContext::QueryContext(const QueryForm &form)
    : form_(form)
    , bracket_(form.memo)
{ }

QueryContext::~QueryContext()
{
    lines_.reset();
    host_.reset();
}

void QueryContext::createHost()
{
    host_.reset(new TScriptControl(form_.owner));
    host_.get()->setLanguage(u"VBScript"_s);
}

IScriptControl &QueryContext::host()
{
    return *host_.get();
}

TLineList &QueryContext::createLineList()
{
    lines_.reset(new TLineList);
    return *lines_.get();
}

void QueryContext::loadScript(TLineList &lines) const
{
    lines.loadFromFile(scriptFilePath());
}

void QueryContext::showText(const QString &text) const
{
    // The box keeps its lines as blocks: CR LF is one break.
    form_.memo->setPlainText(QString(text).replace(u"\r\n"_s, u"\n"_s));
}

void QueryContext::appendLine(const QString &line) const
{
    QTextDocument *document = form_.memo->document();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    if (!document->lastBlock().text().isEmpty())
        cursor.insertText(u"\n"_s);
    cursor.insertText(line + u'\n');
    // As the original's edit box leaves it after appending: the cursor at the end, the end in
    // view, so that the report block is what the user sees.
    form_.memo->setTextCursor(cursor);
    form_.memo->ensureCursorVisible();
}

void QueryContext::appendReportHead() const
{
    appendLine(QString());
    appendLine(u"  ---------- 結果 ----------"_s);
    appendLine(QString());
    appendLine(u" ファイル名 ： "_s + chosen_.name);
}

void QueryContext::appendTypeLine(const QString &type) const
{
    appendLine(u" 種類       ： "_s + type);
}

void runQuery(const QueryForm &form, const std::function<void(QueryContext &)> &steps)
{
    QueryContext query(form);
    if (form.openDialog->InitialDir.isEmpty())
        form.openDialog->InitialDir = executableFolder();
    if (!form.openDialog->Execute())
        return;
    query.chosen_ = splitFileName(form.openDialog->FileName);
    query.createHost();
    steps(query);
}
