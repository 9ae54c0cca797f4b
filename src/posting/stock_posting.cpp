#include "posting/stock_posting.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <QSqlQuery>

void StockPosting::addStock(const QString &ware, qint64 goodsId, double delta)
{
    // One statement adds to the stock row, or makes it when the goods item has none in
    // the warehouse yet, so that two workstations moving the same goods at once never
    // overwrite each other's change. The new count is rounded like the ledger's
    // quantities, so that repeated fractional movements leave no floating-point residue.
    Sql::exec(QStringLiteral("INSERT INTO UKC (WName, SID, theCount) VALUES (?, ?, ?)"
                             " ON CONFLICT (WName, SID) DO UPDATE SET theCount = round(UKC.theCount + ?, 4)"),
              {ware, goodsId, Sql::money(delta), delta});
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
