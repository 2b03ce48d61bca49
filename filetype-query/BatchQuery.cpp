#include "BatchQuery.h"

#include "FileNameParts.h"
#include "GeneratedHeader.h"
#include "ResultText.h"
#include "TLineList.h"

#include "scripthost/Failure.h"
#include "scripthost/HostMessages.h"

#include "vbscript/engine.h"
#include "vbscript/error.h"
#include "vbscript/locale.h"

#include <QDir>
#include <QImageReader>

#include <array>

using namespace Qt::StringLiterals;

QString chosenFullName(const QString &path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

BatchQuery::BatchQuery(const QString &scriptPath, QueryForm form)
    : scriptPath_(scriptPath)
    , form_(form)
{
    try {
        TLineList lines;
        lines.loadFromFile(scriptPath);
        code_ = lines.text();
        TLineList generated = lines;
        const QString statements[] = {QString(), QString(), generatedCallStatement(), QString()};
        static_assert(std::size(statements) == kGeneratedHeaderLines);
        for (int i = 0; i < kGeneratedHeaderLines; ++i)
            generated.insert(i, statements[i]);
        statementsTemplate_ = generated.text();
        lines_ = std::move(lines);
    } catch (const Failure &failure) {
        loadError_ = failure.message();
    }
}

BatchQuery::~BatchQuery() = default;

namespace {

// vbsrun's form, with the line in the script file itself: the generated header's lines are
// not the user's.
QString scriptFailure(const vbs::ScriptError &e, const QString &scriptPath, int headerLines)
{
    const QString ownSource = vbs::runtimeErrorSource();
    QString kind = e.kind == vbs::ScriptError::Kind::Compile ? vbs::compileErrorSource()
        : e.source.isEmpty() || e.source == ownSource        ? ownSource
                                                             : e.source;
    const QString text = scriptErrorText(e);
    if (e.line <= 0)
        return u"%1: %2: %3"_s.arg(scriptPath, kind, text);
    if (e.line <= headerLines)
        return u"%1 (generated line %2): %3: %4"_s.arg(scriptPath).arg(e.line).arg(kind, text);
    return u"%1(%2, %3) %4: %5"_s.arg(scriptPath)
        .arg(e.line - headerLines)
        .arg(e.column)
        .arg(kind, text);
}

// What the window's host answers without a user: image sizes as the window reads them, so
// that a script asking Shell.Application about an image gets the window's answer; message
// boxes answer OK and input boxes Cancel, as nobody is there to see them.
class BatchHost : public vbs::Host
{
public:
    QSize imageSize(const QString &path) override { return QImageReader(path).size(); }
};

// Nobody is there to answer the long-script question; the run goes on.
std::unique_ptr<vbs::Engine> newEngine()
{
    static BatchHost host;
    auto engine = std::make_unique<vbs::Engine>();
    engine->setHost(&host);
    engine->setTimeout(0);
    return engine;
}

} // namespace

QString BatchQuery::statementsAnswer(const FileNameParts &chosen) const
{
    const std::pair<QString, vbs::Value> assignments[]
        = {{u"APath"_s, vbs::Value(chosen.folder)}, {u"AName"_s, vbs::Value(chosen.name)}};
    if (!compileEachFile_) {
        if (!engine_) {
            engine_ = newEngine();
            try {
                // Its run with APath and AName still Empty answers nothing; the restart below
                // runs the module again for the file.
                engine_->addCode(statementsTemplate_);
            } catch (const vbs::ScriptError &e) {
                if (e.kind == vbs::ScriptError::Kind::Compile) {
                    engine_.reset();
                    throw;
                }
            }
        }
        if (engine_->restart(assignments))
            return lenientResultText(engine_->eval(u"RetStr"_s));
        compileEachFile_ = true;
        engine_.reset();
    }
    const auto engine = newEngine();
    TLineList lines = *lines_;
    insertGeneratedHeader(lines, chosen);
    engine->executeStatement(lines.text());
    return lenientResultText(engine->eval(u"RetStr"_s));
}

std::optional<QString> BatchQuery::answer(const QString &path, QString &error) const
{
    if (!lines_) {
        error = loadError_;
        return std::nullopt;
    }
    const FileNameParts chosen = splitFileName(chosenFullName(path));
    // Every file starts where a new query would: a script's SetLocale does not carry over.
    vbs::setCurrentLcid(0);
    const int headerLines = form_ == QueryForm::Statements ? kGeneratedHeaderLines : 0;
    try {
        if (form_ == QueryForm::Call) {
            if (!engine_ || !engine_->restart()) {
                engine_ = newEngine();
                engine_->addCode(code_);
            }
            const std::array<vbs::Value, 2> arguments {vbs::Value(chosen.folder),
                                                       vbs::Value(chosen.name)};
            return strictResultText(engine_->run(u"FileType"_s, arguments));
        }
        return statementsAnswer(chosen);
    } catch (const vbs::ScriptError &e) {
        error = scriptFailure(e, scriptPath_, headerLines);
    } catch (const Failure &failure) {
        error = failure.message();
    }
    return std::nullopt;
}
