/*
 * Lets a box trigger a lookup. install parents a new filter to the box, so the filter lives and
 * dies with it. The filter consumes Return, Enter and double-clicks to run the stored action, and
 * every other event passes on.
 */
#include "ui/lookup_key_filter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

LookupKeyFilter::LookupKeyFilter(std::function<void()> action, QObject *parent)
    : QObject(parent), m_action(std::move(action))
{
}

void LookupKeyFilter::install(QWidget *box, std::function<void()> action)
{
    box->installEventFilter(new LookupKeyFilter(std::move(action), box));
}

bool LookupKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            m_action();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        m_action();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
