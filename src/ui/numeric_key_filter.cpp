#include "ui/numeric_key_filter.h"

#include <QKeyEvent>
#include <QLineEdit>

NumericKeyFilter::NumericKeyFilter(const QString &allowed, QObject *parent)
    : QObject(parent), m_allowed(allowed)
{
}

void NumericKeyFilter::install(QLineEdit *edit, const QString &allowed)
{
    edit->installEventFilter(new NumericKeyFilter(allowed, edit));
}

bool NumericKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
            return false;
        const QString text = key->text();
        if (text.isEmpty())
            return false;               // arrows, Home, End, ...
        for (const QChar c : text) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                continue;               // Backspace, Enter, Tab, Delete
            if (!c.isDigit() || c.unicode() > 0x7f) {
                if (!m_allowed.contains(c))
                    return true;        // discarded
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
