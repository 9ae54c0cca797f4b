#include "posting/stock_posting.h"
#include "storage/globals.h"
#include "storage/sql.h"


void StockPosting::addStock(const QString &ware, qint64 goodsId, double delta)
{
    // One statement adds to the stock row, or makes it when the goods item has none in
    // the warehouse yet, so that two workstations moving the same goods at once never
    // overwrite each other's change. The new count is rounded like the ledger's
    // quantities, so that repeated fractional movements leave no floating-point residue.
    Sql::write(QStringLiteral("INSERT INTO UKC (WName, SID, theCount) VALUES (?, ?, ?)"
                             " ON CONFLICT (WName, SID) DO UPDATE SET theCount = round(UKC.theCount + ?, 4)"),
              {ware, goodsId, Sql::money(delta), delta});
}

void StockPosting::addBatch(const QString &ware, qint64 goodsId, double delta, const StockBatch &batch)
{
    // Only goods kept by batch have batch rows: the insert selects nothing for the others.
    // The values are cast, as a select list gives the server no column to type them by.
    // A batch received again adds to its row; its dates stay those it first came with,
    // and take the new ones only where it had none.
    Sql::write(QStringLiteral("INSERT INTO UBatch (WName, SID, thePH, theMade, theExpire, theCount)"
                             " SELECT CAST(? AS TEXT), ID, CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT),"
                             " CAST(? AS DOUBLE PRECISION) FROM SShop WHERE ID = ? AND theBatch = 1"
                             " ON CONFLICT (WName, SID, thePH) DO UPDATE SET theCount = round(UBatch.theCount + ?, 4),"
                             " theMade = CASE WHEN UBatch.theMade = '' THEN excluded.theMade ELSE UBatch.theMade END,"
                             " theExpire = CASE WHEN UBatch.theExpire = '' THEN excluded.theExpire ELSE UBatch.theExpire END"),
              {ware, batch.number.isNull() ? QStringLiteral("") : batch.number,
               batch.made.isNull() ? QStringLiteral("") : batch.made,
               batch.expiry.isNull() ? QStringLiteral("") : batch.expiry, Sql::money(delta), goodsId, delta});
}

void StockPosting::KC_Up(const QString &ware, qint64 goodsId, double quantity, const StockBatch &batch)
{
    addStock(ware, goodsId, quantity);
    addBatch(ware, goodsId, quantity, batch);
}

void StockPosting::KC_UpFillingCost(const QString &ware, qint64 goodsId, double quantity, const StockBatch &batch)
{
    // As addStock; a new stock row, or one without a cost, takes the goods' cost.
    Sql::write(QStringLiteral("INSERT INTO UKC (WName, SID, theCount, theCB)"
                             " VALUES (?, ?, ?, coalesce((SELECT theCB FROM SShop WHERE ID = ?), 0))"
                             " ON CONFLICT (WName, SID) DO UPDATE SET theCount = round(UKC.theCount + ?, 4),"
                             " theCB = CASE WHEN UKC.theCB = 0 THEN excluded.theCB ELSE UKC.theCB END"),
              {ware, goodsId, Sql::money(quantity), goodsId, quantity});
    addBatch(ware, goodsId, quantity, batch);
}

void StockPosting::KC_Do(const QString &ware, qint64 goodsId, double quantity, const StockBatch &batch)
{
    addStock(ware, goodsId, -quantity);
    addBatch(ware, goodsId, -quantity, batch);
}

double StockPosting::myRetKC(const QString &ware, qint64 goodsId)
{
    // The stock row is unique per warehouse and goods (UKC_Ware_SID).
    return Sql::scalar(QStringLiteral("SELECT theCount FROM UKC WHERE WName = ? AND SID = ?"), {ware, goodsId})
        .toDouble();
}

void StockPosting::SaveSList(const QString &type, const QString &billNum, const QString &ware,
                             qint64 goodsId, double quantityIn, double quantityOut, double price,
                             const QString &batch)
{
    // WCount is the stock after the movement the caller has just posted, read by the
    // insert itself (the stock row is unique per warehouse and goods; none: 0).
    Sql::write(QStringLiteral("INSERT INTO SList (theDate, theType, theNum, WName, SID, ICount, OCount,"
                             " SPrice, WCount, UName, thePH) VALUES (?, ?, ?, ?, ?, ?, ?, ?,"
                             " coalesce((SELECT round(theCount, 4) FROM UKC WHERE WName = ? AND SID = ?), 0), ?, ?)"),
              {myWorkDate, type, billNum, ware, goodsId, Sql::money(quantityIn),
               Sql::money(quantityOut), Sql::money(price), ware, goodsId, myUserName,
               batch.isNull() ? QStringLiteral("") : batch});
}
