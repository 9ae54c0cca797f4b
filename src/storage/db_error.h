#pragma once
#include <QString>
#include <stdexcept>

// A statement that failed. Services throw it; the window that started the user action
// shows text() through the message layer. Transaction guards roll back as it unwinds.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &text)
        : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};
