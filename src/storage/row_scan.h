#pragma once
// Reads the rows of a long statement one by one, with as little work per value as the
// engine allows: on the file straight from SQLite, making no QVariant or QString for a
// value unless asked for one; on the server through QSqlQuery. Meant for reads of millions
// of rows (the consistency check reads the whole goods ledger). It runs on the program's
// connection, inside whatever transaction is open there, or on a connection given, which
// may belong to another thread (see shared_read.h).
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <memory>

class QSqlDatabase;

class RowScan
{
public:
    // Throws DbError when the statement cannot run.
    explicit RowScan(const QString &statement);
    // The same on the connection `db`, used in the thread that opened it.
    RowScan(const QSqlDatabase &db, const QString &statement);
    ~RowScan();
    RowScan(const RowScan &) = delete;
    RowScan &operator=(const RowScan &) = delete;

    // Steps to the next row; false after the last. Throws DbError on a read error.
    bool next();

    bool isNull(int column) const;
    qint64 integer(int column) const;       // 0 for NULL
    double real(int column) const;          // 0 for NULL
    QByteArrayView utf8(int column) const;  // the text as UTF-8, valid until next(); empty for NULL
    QString text(int column) const;         // empty for NULL
    QVariant value(int column) const;

private:
    struct Native;
    std::unique_ptr<Native> m_native;        // on the file
    struct Generic;
    std::unique_ptr<Generic> m_generic;      // elsewhere
};
