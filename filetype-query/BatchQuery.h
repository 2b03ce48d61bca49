// The window's two queries without the window: the script is read and decoded once, then
// each file gets a new engine (the fresh module state a new query has), the same folder and
// name split, the same generated header and the same result text.
#pragma once

#include <QString>

#include <optional>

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
};

// The full name the chooser would give for a path typed on the command line: absolute, with
// "." and ".." taken out, links left as they are.
QString chosenFullName(const QString &path);
