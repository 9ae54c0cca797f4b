/*
 * Each data-module routine forwards its arguments unchanged to the class that holds its body:
 * StockPosting, RegisterState, BillNumbering, Costing, or the free NumToChar function. TfrmDM adds
 * no checks, no state and no transaction of its own. Defaults, results and thrown DbError pass
 * through exactly as the callee produces them, and every statement runs on whatever transaction
 * the caller holds.
 */
#include "posting/tfrm_dm.h"
#include "storage/database.h"
#include "posting/bill_numbering.h"
#include "posting/costing.h"
#include "posting/num_to_char.h"
#include "posting/register_state.h"
#include "posting/stock_posting.h"
#include "storage/sql.h"

#include <QSqlDatabase>

QSqlDatabase TfrmDM::connection() { return Database::connection(); }

void TfrmDM::mySQL(const QString &statement, const QVariantList &values) { Sql::write(statement, values); }

void TfrmDM::KC_Up(const QString &ware, qint64 goodsId, double quantity, const StockBatch &batch)
{
    // The stock row moves first and the batch row second; for goods not kept by batch, the batch
    // step changes no row.
    StockPosting::KC_Up(ware, goodsId, quantity, batch);
}

void TfrmDM::KC_UpFillingCost(const QString &ware, qint64 goodsId, double quantity, const StockBatch &batch)
{
    // The quantity and the fallback cost (SShop.theCB, or 0 for unknown goods) go in one
    // insert-or-update, and the batch row follows.
    StockPosting::KC_UpFillingCost(ware, goodsId, quantity, batch);
}

void TfrmDM::KC_Do(const QString &ware, qint64 goodsId, double quantity, const StockBatch &batch)
{
    // StockPosting negates the quantity and reuses the adding path, so a missing row ends at
    // -quantity.
    StockPosting::KC_Do(ware, goodsId, quantity, batch);
}

double TfrmDM::myRetKC(const QString &ware, qint64 goodsId) { return StockPosting::myRetKC(ware, goodsId); }

void TfrmDM::SaveSList(const QString &type, const QString &billNum, const QString &ware,
                       qint64 goodsId, double quantityIn, double quantityOut, double price,
                       const QString &batch)
{
    // A null batch number is stored as an empty string.
    StockPosting::SaveSList(type, billNum, ware, goodsId, quantityIn, quantityOut, price, batch);
}

void TfrmDM::myState(const QString &table, const QString &state, qint64 id)
{
    // The table is matched against a fixed list before its name is put into the statement.
    RegisterState::myState(table, state, id);
}

QString TfrmDM::NewDJNum(const QString &table, const QString &prefix, const QString &separator)
{
    return BillNumbering::NewDJNum(table, prefix, separator);
}

QString TfrmDM::NewSPNum() { return BillNumbering::NewSPNum(); }

void TfrmDM::myShopCB(qint64 goodsId, double quantity, const QString &ware, double price,
                      bool alreadyInStock)
{
    Costing::myShopCB(goodsId, quantity, ware, price, alreadyInStock);
}

void TfrmDM::moveCost(const QString &from, const QString &to, qint64 goodsId, double quantity)
{
    Costing::moveCost(from, to, goodsId, quantity);
}


QString TfrmDM::myRetJHPrice(qint64 goodsId, qint64 unitId) { return Costing::myRetJHPrice(goodsId, unitId); }
QString TfrmDM::myRetXSPrice(qint64 goodsId, qint64 unitId) { return Costing::myRetXSPrice(goodsId, unitId); }
QString TfrmDM::myRetZK(const QString &category) { return Costing::myRetZK(category); }

// The leading :: calls the free NumToChar function rather than this static member, which would
// otherwise call itself.
QString TfrmDM::NumToChar(double amount) { return ::NumToChar(amount); }
