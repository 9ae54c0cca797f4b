#include "ui/lock_wait_cursor.h"
#include "storage/transaction_guard.h"

#include <QApplication>

namespace LockWaitCursor {

void install()
{
    TransactionGuard::setWaitObserver([](bool waiting) {
        if (waiting) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            QGuiApplication::sync();   // shown now: the wait blocks the event loop
        } else {
            QApplication::restoreOverrideCursor();
        }
    });
}

} // namespace LockWaitCursor
