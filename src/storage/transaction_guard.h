#pragma once
// One user action, one transaction. The guard begins a transaction, commits only when
// commit() is called, and rolls back when it is destroyed otherwise (an exception, an
// early return). Guards nest: an inner guard joins the outermost one, its commit() does
// nothing, and an inner guard left without commit() makes the whole action roll back.

#include "storage/db_error.h"

#include <QString>
#include <functional>

class TransactionGuard
{
public:
    TransactionGuard();
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    void commit();               // throws DbError when the outermost COMMIT fails

    // Runs a user action that writes in one transaction of its own. When the database
    // refuses it because another workstation changed the same rows at the same moment (the
    // server ended the transaction, or a unique number was taken in between), nothing of
    // it was written and the action runs once more; a second such failure is reported with
    // conflictText() before the database's reason. Inside a caller's transaction the
    // action runs once: the caller's own action is the one to repeat.
    template <typename F>
    static auto retryOnce(F &&action) -> decltype(action());
    static QString conflictText();
    // A failure after which running the same action again normally succeeds.
    static bool mayRepeat(const DbError &e)
    {
        return e.kind() == DbError::Kind::Unique || e.kind() == DbError::Kind::Conflict;
    }
    static bool active();        // a transaction is open on the connection
    // Told when a transaction starts waiting for another workstation's write lock (true)
    // and when the wait ends (false): the windows show a busy cursor meanwhile.
    static void setWaitObserver(std::function<void(bool waiting)> observer);
    static int depth();

private:
    bool m_done = false;
    bool m_outer = false;
};

template <typename F>
auto TransactionGuard::retryOnce(F &&action) -> decltype(action())
{
    if (active())
        return action();
    try {
        return action();
    } catch (const DbError &e) {
        if (!mayRepeat(e))
            throw;
    }
    try {
        return action();
    } catch (const DbError &e) {
        if (!mayRepeat(e))
            throw;
        throw DbError(conflictText() + e.text(), e.kind());
    }
}
