// The steps both queries share: the update bracket on the text box, the chooser, the host and
// the line list that live for one query, the script file, and the report block.
//
// Every failure leaves the query as it arises; whatever happens, the line list and then the
// host are released and the update bracket is closed, exactly once.
#pragma once

#include "FileNameParts.h"
#include "ScriptFile.h"
#include "TLineList.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <utility>

class IScriptControl;
class QPlainTextEdit;
class QWidget;
class TOpenDialog;
class TScriptControl;

// The window parts a query works on.
struct QueryForm
{
    QPlainTextEdit *memo;
    TOpenDialog *openDialog;
    QWidget *owner; // owns the host while the query runs
};

// Deletes what it holds when it goes; the pointer is cleared before the object is destroyed.
template<class T>
class QueryOwned
{
public:
    QueryOwned() = default;
    QueryOwned(const QueryOwned &) = delete;
    QueryOwned &operator=(const QueryOwned &) = delete;
    ~QueryOwned() { reset(); }
    void reset(T *object = nullptr) { delete std::exchange(object_, object); }
    T *get() const { return object_; }

private:
    T *object_ = nullptr;
};

// Stops the widget repainting while it lives.
class UpdateBracket
{
public:
    explicit UpdateBracket(QWidget *widget);
    UpdateBracket(const UpdateBracket &) = delete;
    UpdateBracket &operator=(const UpdateBracket &) = delete;
    ~UpdateBracket();

private:
    QPointer<QWidget> widget_;
    bool wasEnabled_;
};

class QueryContext
{
public:
    explicit QueryContext(const QueryForm &form);
    QueryContext(const QueryContext &) = delete;
    QueryContext &operator=(const QueryContext &) = delete;
    ~QueryContext();

    // The chosen file's folder part and name part.
    const FileNameParts &chosen() const { return chosen_; }
    IScriptControl &host();
    // Creates the query's line list; it lives until the query ends.
    TLineList &createLineList();
    // Loads the script file beside the executable into the line list.
    void loadScript(TLineList &lines) const;
    // Replaces the text box's text.
    void showText(const QString &text) const;
    // Appends one line, ending with a line break, on a line of its own; the cursor is left at
    // the end, in view.
    void appendLine(const QString &line) const;
    // Report lines 1 to 4: empty line, heading, empty line, the name part.
    void appendReportHead() const;
    // Report line 5: the type.
    void appendTypeLine(const QString &type) const;

private:
    friend void runQuery(const QueryForm &form, const std::function<void(QueryContext &)> &steps);
    void createHost();

    QueryForm form_;
    UpdateBracket bracket_;
    FileNameParts chosen_;
    QueryOwned<TScriptControl> host_;
    QueryOwned<TLineList> lines_;
};

// Opens the update bracket, sets the chooser's initial folder once, asks for the file (a
// cancel ends the query changing nothing), creates the host with the language VBScript and
// then runs the query's own steps.
void runQuery(const QueryForm &form, const std::function<void(QueryContext &)> &steps);
