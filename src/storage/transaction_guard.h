#pragma once
// One user action, one transaction. The guard begins a transaction, commits only when
// commit() is called, and rolls back when it is destroyed otherwise (an exception, an
// early return). Guards nest: an inner guard joins the outermost one, its commit() does
// nothing, and an inner guard left without commit() makes the whole action roll back.

class TransactionGuard
{
public:
    TransactionGuard();
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    void commit();               // throws DbError when the outermost COMMIT fails
    static bool active();        // a transaction is open on the connection
    static int depth();

private:
    bool m_done = false;
    bool m_outer = false;
};
