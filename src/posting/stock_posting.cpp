#include "posting/stock_posting.h"
#include "storage/globals.h"
#include "storage/sql.h"

#include <QSqlQuery>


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

namespace {

// A batch entering with dates takes them where its row has none (its dates stay those it
// first came with); changes no row otherwise, so the indexes on the expiry date are left
// alone. Goods leaving a batch never bring it dates.
void fillDates(const QString &ware, qint64 goodsId, double delta, const QString &number, const QString &made,
               const QString &expiry)
{
    if (delta <= 0 || (made.isEmpty() && expiry.isEmpty()))
        return;
    Sql::write(QStringLiteral("UPDATE UBatch SET theMade = CASE WHEN theMade = '' THEN ? ELSE theMade END,"
                             " theExpire = CASE WHEN theExpire = '' THEN ? ELSE theExpire END"
                             " WHERE WName = ? AND SID = ? AND thePH = ?"
                             " AND ((theMade = '' AND ? <> '') OR (theExpire = '' AND ? <> ''))"),
              {made, expiry, ware, goodsId, number, made, expiry});
}

} // namespace

void StockPosting::addBatch(const QString &ware, qint64 goodsId, double delta, const StockBatch &batch)
{
    // Only goods kept by batch have batch rows. A movement rewrites the batch's quantity
    // alone; its dates are filled apart (fillDates).
    const QString number = batch.number.isNull() ? QStringLiteral("") : batch.number;
    const QString made = batch.made.isNull() ? QStringLiteral("") : batch.made;
    const QString expiry = batch.expiry.isNull() ? QStringLiteral("") : batch.expiry;
    // A numbered batch mostly has its row already (an issue always takes from one): the
    // quantity is updated in place, and the insert below runs only when no row changed.
    if (!number.isEmpty()) {
        const QSqlQuery q = Sql::exec(QStringLiteral("UPDATE UBatch SET theCount = round(theCount + ?, 4)"
                                                     " WHERE WName = ? AND SID = ? AND thePH = ?"
                                                     " AND EXISTS (SELECT 1 FROM SShop WHERE ID = ? AND theBatch = 1)"),
                                      {delta, ware, goodsId, number, goodsId});
        if (q.numRowsAffected() > 0) {
            fillDates(ware, goodsId, delta, number, made, expiry);
            return;
        }
    }
    // The insert selects nothing for goods not kept by batch. The values are cast, as a
    // select list gives the server no column to type them by.
    Sql::write(QStringLiteral("INSERT INTO UBatch (WName, SID, thePH, theMade, theExpire, theCount)"
                             " SELECT CAST(? AS TEXT), ID, CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT),"
                             " CAST(? AS DOUBLE PRECISION) FROM SShop WHERE ID = ? AND theBatch = 1"
                             " ON CONFLICT (WName, SID, thePH) DO UPDATE SET theCount = round(UBatch.theCount + ?, 4)"),
              {ware, number, made, expiry, Sql::money(delta), goodsId, delta});
    fillDates(ware, goodsId, delta, number, made, expiry);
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
