// The main window: the text box, the button strip and the open-file dialog, with the two
// handlers that start the queries.
#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QWidget>

#include <memory>

class CloseRequestFilter;
class QFrame;
class QPlainTextEdit;
class QPushButton;
class TOpenDialog;

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    QPlainTextEdit *Memo1;
    QFrame *Panel1;
    QPushButton *Button1;
    TOpenDialog *OpenDialog1;
    QPushButton *Button2;

    // Virtual only so that tests can stand a throwing handler in on the real wiring.
    virtual void Button1Click(QObject *Sender);
    virtual void Button2Click(QObject *Sender);

    // True from a button's click until its query has ended, its failure shown.
    bool queryRunning() const { return queriesRunning_ > 0; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend class CloseRequestFilter;
    void connectQuery(QPushButton *button, void (TForm1::*handler)(QObject *));
    // A close asked for while a query runs waits for the query's end; then the window closes.
    void deferClose() { closeDeferred_ = true; }

    std::unique_ptr<Ui::TForm1> ui_;
    std::unique_ptr<CloseRequestFilter> closeRequests_;
    int queriesRunning_ = 0;
    bool closeDeferred_ = false;
    bool placed_ = false;
    // Frame margins at the first placement, and since when, to re-centre once when the window
    // manager's frame turns up just after the first show.
    QMargins placedMargins_;
    QElapsedTimer placedAt_;
};

extern TForm1 *Form1;
