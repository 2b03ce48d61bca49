#include "Queries.h"

#include "GeneratedHeader.h"
#include "QueryFrame.h"
#include "ResultText.h"

#include "scripthost/IScriptControl.h"

#include <array>

using namespace Qt::StringLiterals;

void runDirectCallQuery(QPlainTextEdit *memo, TOpenDialog *openDialog, QWidget *owner)
{
    runQuery({memo, openDialog, owner}, [](QueryContext &query) {
        IScriptControl &host = query.host();
        const std::array<vbs::Value, 2> arguments {vbs::Value(query.chosen().folder),
                                                   vbs::Value(query.chosen().name)};
        TLineList &lines = query.createLineList();
        query.loadScript(lines);
        const QString code = lines.text();
        host.AddCode(code);
        const QString type = strictResultText(host.Run(u"FileType"_s, arguments));
        query.showText(code);
        query.appendReportHead();
        query.appendTypeLine(type);
    });
}

void runGeneratedStatementQuery(QPlainTextEdit *memo, TOpenDialog *openDialog, QWidget *owner)
{
    runQuery({memo, openDialog, owner}, [](QueryContext &query) {
        IScriptControl &host = query.host();
        TLineList &lines = query.createLineList();
        query.loadScript(lines);
        insertGeneratedHeader(lines, query.chosen());
        const QString code = lines.text();
        host.ExecuteStatement(code);
        query.showText(code);
        query.appendReportHead();
        query.appendTypeLine(lenientResultText(host.Eval(u"RetStr"_s)));
    });
}
