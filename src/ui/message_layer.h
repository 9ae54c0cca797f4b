#pragma once
// Every message box of the program goes through here. A test installs a responder:
// then no box is shown, each message is recorded and the responder gives the answer.
#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>

namespace Msg {

struct Record
{
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

QString appTitle();   // "禾岚进销存软件", the caption of plain messages

// A plain message with an OK button, captioned with the program's title.
void show(QWidget *parent, const QString &text);
// Information / warning / error with a caption of the caller's.
void info(QWidget *parent, const QString &text, const QString &caption);
void warning(QWidget *parent, const QString &text, const QString &caption);
void error(QWidget *parent, const QString &text, const QString &caption = QStringLiteral("错误"));
// Yes/No question; true for Yes. defaultNo makes No the default button.
bool question(QWidget *parent, const QString &text, const QString &caption, bool defaultNo = false);
// The general form; returns the button pressed.
QMessageBox::StandardButton ask(QWidget *parent, const Record &record);

// Test support.
using Responder = std::function<QMessageBox::StandardButton(const Record &)>;
void setResponder(Responder responder);         // empty: real boxes again
void answerWith(QMessageBox::StandardButton b); // responder that always gives b
const QList<Record> &history();
void clearHistory();
QString lastText();

} // namespace Msg
