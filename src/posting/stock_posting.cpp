#include "posting/stock_posting.h"
#include "storage/globals.h"
#include "storage/sql.h"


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

void StockPosting::KC_UpFillingCost(const QString &ware, qint64 goodsId, double quantity)
{
    // As addStock; a new stock row, or one without a cost, takes the goods' cost.
    Sql::exec(QStringLiteral("INSERT INTO UKC (WName, SID, theCount, theCB)"
                             " VALUES (?, ?, ?, coalesce((SELECT theCB FROM SShop WHERE ID = ?), 0))"
                             " ON CONFLICT (WName, SID) DO UPDATE SET theCount = round(UKC.theCount + ?, 4),"
                             " theCB = CASE WHEN UKC.theCB = 0 THEN excluded.theCB ELSE UKC.theCB END"),
              {ware, goodsId, Sql::money(quantity), goodsId, quantity});
}

void StockPosting::KC_Do(const QString &ware, qint64 goodsId, double quantity)
{
    addStock(ware, goodsId, -quantity);
}

double StockPosting::myRetKC(const QString &ware, qint64 goodsId)
{
    // The stock row is unique per warehouse and goods (UKC_Ware_SID).
    return Sql::scalar(QStringLiteral("SELECT theCount FROM UKC WHERE WName = ? AND SID = ?"), {ware, goodsId})
        .toDouble();
}

void StockPosting::SaveSList(const QString &type, const QString &billNum, const QString &ware,
                             qint64 goodsId, double quantityIn, double quantityOut, double price)
{
    // WCount is the stock after the movement the caller has just posted, read by the
    // insert itself (the stock row is unique per warehouse and goods; none: 0).
    Sql::exec(QStringLiteral("INSERT INTO SList (theDate, theType, theNum, WName, SID, ICount, OCount,"
                             " SPrice, WCount, UName) VALUES (?, ?, ?, ?, ?, ?, ?, ?,"
                             " coalesce((SELECT round(theCount, 4) FROM UKC WHERE WName = ? AND SID = ?), 0), ?)"),
              {myWorkDate, type, billNum, ware, goodsId, Sql::money(quantityIn),
               Sql::money(quantityOut), Sql::money(price), ware, goodsId, myUserName});
}
