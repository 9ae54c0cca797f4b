#include "posting/stock_posting.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <QSqlQuery>

void StockPosting::addStock(const QString &ware, qint64 goodsId, double delta)
{
    // The look-up and the write belong together: a guard makes them one transaction
    // when the caller has none, and joins the caller's otherwise. The new count is
    // computed here and rounded like the ledger's quantities, so that repeated
    // fractional movements leave no floating-point residue in the stock.
    TransactionGuard guard;
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT ID, theCount FROM UKC WHERE WName = ? AND SID = ?"),
                            {ware, goodsId});
    if (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        const double count = Sql::money(q.value(1).toDouble() + delta);
        q.finish();
        Sql::exec(QStringLiteral("UPDATE UKC SET theCount = ? WHERE ID = ?"), {count, id});
    } else {
        q.finish();
        Sql::exec(QStringLiteral("INSERT INTO UKC (WName, SID, theCount) VALUES (?, ?, ?)"),
                  {ware, goodsId, Sql::money(delta)});
    }
    guard.commit();
}

void StockPosting::KC_Up(const QString &ware, qint64 goodsId, double quantity)
{
    addStock(ware, goodsId, quantity);
}

void StockPosting::KC_Do(const QString &ware, qint64 goodsId, double quantity)
{
    addStock(ware, goodsId, -quantity);
}

double StockPosting::myRetKC(const QString &ware, qint64 goodsId)
{
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT theCount FROM UKC WHERE WName = ? AND SID = ?"),
                            {ware, goodsId});
    if (!q.next())
        return 0.0;
    const double count = q.value(0).toDouble();
    return q.next() ? 0.0 : count;   // only an unambiguous row counts
}

void StockPosting::SaveSList(const QString &type, const QString &billNum, const QString &ware,
                             qint64 goodsId, double quantityIn, double quantityOut, double price)
{
    // WCount is the stock after the movement the caller has just posted.
    TransactionGuard guard;
    const double stock = myRetKC(ware, goodsId);
    Sql::exec(QStringLiteral("INSERT INTO SList (theDate, theType, theNum, WName, SID, ICount, OCount,"
                             " SPrice, WCount, UName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {myWorkDate, type, billNum, ware, goodsId, Sql::money(quantityIn),
               Sql::money(quantityOut), Sql::money(price), Sql::money(stock), myUserName});
    guard.commit();
}
