/*
 * Filters key presses on a line edit; install parents a new filter to the edit. Each typed
 * character must be a digit or in the allowed set. With a limit, the text left after typing may
 * not exceed it.
 */
#include "ui/numeric_key_filter.h"

#include <QKeyEvent>
#include <QLineEdit>

NumericKeyFilter::NumericKeyFilter(const QString &allowed, QObject *parent, int maxTyped)
    : QObject(parent), m_allowed(allowed), m_maxTyped(maxTyped)
{
}

void NumericKeyFilter::install(QLineEdit *edit, const QString &allowed, int maxTyped)
{
    edit->installEventFilter(new NumericKeyFilter(allowed, edit, maxTyped));
}

bool NumericKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Returning false lets shortcuts through untouched, so pasting is not blocked here.
        if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
            return false;
        const QString text = key->text();
        if (text.isEmpty())
            return false;               // arrows, Home, End, ...
        int printable = 0;
        for (const QChar c : text) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                continue;               // Backspace, Enter, Tab, Delete
            // Non-ASCII digits, such as full-width ones, are treated like any other character and
            // must be in the allowed set.
            if (!c.isDigit() || c.unicode() > 0x7f) {
                if (!m_allowed.contains(c))
                    return true;        // discarded
            }
            ++printable;
        }
        if (m_maxTyped > 0 && printable > 0) {
            if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
                // Typing replaces the selection. With a limit of 5, "12.34" plus "5" gives 6 and
                // is discarded, but with "34" selected it gives 4 and passes.
                const qsizetype after = edit->text().size() - edit->selectedText().size() + printable;
                if (after > m_maxTyped)
                    return true;        // the box is full
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
