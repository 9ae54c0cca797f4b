#pragma once
#include <QString>
#include <stdexcept>

// A statement that failed. Services throw it; the window that started the user action
// shows text() through the message layer. Transaction guards roll back as it unwinds.
class DbError : public std::runtime_error
{
public:
    // What the failure means for the action: most are plain faults; a unique-index
    // conflict and a server-side conflict with another workstation may succeed when the
    // whole action runs again. Busy: another workstation held the write lock longer than a
    // save waits (the user may try again later). Replaced: a restore or a data reset on
    // another workstation replaced the books since this one opened them; nothing more may
    // be saved until the program starts again. Disconnected: the connection to the database
    // server was lost; nothing of the action was written, and the next action connects again.
    enum class Kind { Other, Unique, Conflict, Busy, Replaced, Disconnected };

    explicit DbError(const QString &text, Kind kind = Kind::Other)
        : std::runtime_error(text.toStdString()), m_text(text), m_kind(kind) {}
    const QString &text() const { return m_text; }
    Kind kind() const { return m_kind; }

private:
    QString m_text;
    Kind m_kind;
};
