// The window's two queries without the window: the script is read and decoded once, and each
// file gets the fresh module state a new query has, the same folder and name split, the same
// generated header and the same result text. Both forms compile once and restart the module
// for each file: the generated statements' two assignments become assignments made as the
// restart begins, which is the same wherever APath and AName are plain module variables; a
// script that makes them anything else gets the generated text compiled for each file.
#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace vbs {
class Engine;
}

#include "FileNameParts.h"
#include "TLineList.h"

enum class QueryForm {
    Call, // Button1: AddCode, then Run FileType with the folder and the name
    Statements, // Button2: the generated header before the script, then Eval RetStr
};

class BatchQuery
{
public:
    // Reads the script now. A script that cannot be read is not fatal: every file then fails
    // with the message the window shows for it.
    BatchQuery(const QString &scriptPath, QueryForm form);
    ~BatchQuery();

    // The type for a file, or nullopt with `error` holding the message.
    std::optional<QString> answer(const QString &path, QString &error) const;

private:
    QString statementsAnswer(const FileNameParts &chosen) const;
    QString scriptPath_;
    QueryForm form_;
    std::optional<TLineList> lines_; // nullopt when the script could not be read
    QString code_; // the joined script text, for the call form
    // The generated text with empty lines for the two assignments, for the statement form.
    QString statementsTemplate_;
    QString loadError_;
    // The engine compiled once, kept while restart() can renew it.
    mutable std::unique_ptr<vbs::Engine> engine_;
    // The statement form's script makes APath or AName more than a variable.
    mutable bool compileEachFile_ = false;
};

// The full name the chooser would give for a path typed on the command line: absolute, with
// "." and ".." taken out, links left as they are.
QString chosenFullName(const QString &path);
