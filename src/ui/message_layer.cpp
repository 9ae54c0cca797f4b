/*
 * Routes every message through ask, which records it in a process-wide history and then either
 * hands it to the installed responder or runs a modal QMessageBox. The named helpers only fill a
 * Record with icon, buttons and default button; question turns the answer into a bool.
 */
#include "ui/message_layer.h"

namespace Msg {

namespace {
Responder g_responder;
QList<Record> g_history;
} // namespace

QString appTitle() { return QStringLiteral("禾岚进销存软件"); }

QMessageBox::StandardButton ask(QWidget *parent, const Record &record)
{
    // The message is recorded before the responder check, so the history also grows while real
    // boxes are shown, until clearHistory.
    g_history.append(record);
    if (g_responder)
        return g_responder(record);
    QMessageBox box(record.icon, record.caption, record.text, record.buttons, parent);
    // NoButton leaves the choice of default button to QMessageBox.
    if (record.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(record.defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void show(QWidget *parent, const QString &text)
{
    ask(parent, {text, appTitle(), QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok});
}

void info(QWidget *parent, const QString &text, const QString &caption)
{
    ask(parent, {text, caption, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok});
}

void warning(QWidget *parent, const QString &text, const QString &caption)
{
    ask(parent, {text, caption, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok});
}

void error(QWidget *parent, const QString &text, const QString &caption)
{
    ask(parent, {text, caption, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok});
}

bool question(QWidget *parent, const QString &text, const QString &caption, bool defaultNo)
{
    return ask(parent, {text, caption, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                        defaultNo ? QMessageBox::No : QMessageBox::Yes})
           == QMessageBox::Yes;
}

void setResponder(Responder responder) { g_responder = std::move(responder); }

void answerWith(QMessageBox::StandardButton b)
{
    // The button is captured by value, so every later message gets the same answer until
    // setResponder replaces the responder.
    g_responder = [b](const Record &) { return b; };
}

const QList<Record> &history() { return g_history; }
void clearHistory() { g_history.clear(); }
QString lastText() { return g_history.isEmpty() ? QString() : g_history.last().text; }

} // namespace Msg
