// The window's two queries without the window: the script is read and decoded once, and each
// file gets the fresh module state a new query has, the same folder and name split, the same
// generated header and the same result text. The call form compiles the script once and
// restarts its module for each file; the generated statements differ from file to file and
// are compiled for each.
#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace vbs {
class Engine;
}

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
    QString scriptPath_;
    QueryForm form_;
    std::optional<TLineList> lines_; // nullopt when the script could not be read
    QString code_; // the joined script text, for the call form
    QString loadError_;
    // The call form's engine, kept while restart() can renew it.
    mutable std::unique_ptr<vbs::Engine> engine_;
};

// The full name the chooser would give for a path typed on the command line: absolute, with
// "." and ".." taken out, links left as they are.
QString chosenFullName(const QString &path);
