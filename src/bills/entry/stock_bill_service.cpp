#include "bills/entry/stock_bill_service.h"
#include "bills/entry/batch_lines.h"
#include "bills/entry/entry_numbers.h"
#include "bills/entry/entry_save_support.h"
#include "bills/entry/entry_totals.h"
#include "bills/entry/stock_check.h"
#include "posting/tfrm_dm.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

namespace {

// Everything in which the three stock bills differ.
struct StockKind
{
    QString table;       // header table; the lines are in <table>_List
    QString prefix;      // bill number prefix
    QString noWare;      // check 2
    QString outType;     // ledger type of the goods leaving the warehouse; empty: none leave
    QString inType;      // ledger type of the goods entering; empty: none enter
    bool transfer() const { return !outType.isEmpty() && !inType.isEmpty(); }
};

const StockKind &kindOf(StockBillService::Kind kind)
{
    static const StockKind transfer = {QStringLiteral("UDB"), QStringLiteral("DB"), QStringLiteral("请选择 调出仓库！"),
                                       QStringLiteral("调拨出库"), QStringLiteral("调拨入库")};
    static const StockKind loss = {QStringLiteral("UBS"), QStringLiteral("BS"), QStringLiteral("请选择 仓库名称！"),
                                   QStringLiteral("商品报损"), QString()};
    static const StockKind surplus = {QStringLiteral("UBY"), QStringLiteral("BY"), QStringLiteral("请选择 仓库名称！"),
                                      QString(), QStringLiteral("商品报溢")};
    switch (kind) {
    case StockBillService::Kind::Transfer: return transfer;
    case StockBillService::Kind::Loss: return loss;
    case StockBillService::Kind::Surplus: break;
    }
    return surplus;
}

// A loss or surplus bill made by another posting (a stock-take) writes that posting's
// ledger type; a transfer always writes its own two.
StockKind withLedgerType(StockKind k, const QString &ledgerType)
{
    if (ledgerType.isEmpty() || k.transfer())
        return k;
    (k.outType.isEmpty() ? k.inType : k.outType) = ledgerType;
    return k;
}

} // namespace

EntryCheck StockBillService::check(Kind kind, const StockBill &bill)
{
    const StockKind &k = kindOf(kind);
    if (bill.lines.isEmpty())
        return EntryCheck::fail(QStringLiteral("商品信息 不能为空！ 请重新选择！"), QStringLiteral("grid"));
    EntryCheck c = EntryNumbers::checkLines(bill.lines, {5, -1, 6, 7});
    if (!c.ok())
        return c;
    if (bill.ware.isEmpty())
        return EntryCheck::fail(k.noWare, QStringLiteral("ware"));
    if (k.transfer()) {
        if (bill.wareIn.isEmpty())
            return EntryCheck::fail(QStringLiteral("请选择 调入仓库！"), QStringLiteral("wareIn"));
        if (bill.wareIn == bill.ware)
            return EntryCheck::fail(QStringLiteral("不能在同一仓库里进行商品调拨！"), QStringLiteral("wareIn"));
    }
    if (!k.outType.isEmpty()) {
        c = StockCheck::firstShort(bill.ware, bill.lines, QStringLiteral("grid"), 6);
        // A loss bill writes off expired goods: their batches are not refused there.
        if (c.ok())
            c = BatchLines::checkOut(bill.ware, bill.lines, bill.expiredConfirmed, k.transfer(), QStringLiteral("grid"), 6);
    } else {
        c = BatchLines::checkIn(bill.lines, QStringLiteral("grid"), 6);
    }
    if (!c.ok())
        return c;
    if (bill.handler.isEmpty())
        return EntryCheck::fail(QStringLiteral("请选择 经手人！"), QStringLiteral("handler"));
    return EntryCheck::pass();
}

QString StockBillService::save(Kind kind, const StockBill &bill, EntryCheck *refusal)
{
    return TransactionGuard::retryOnce([&]() -> QString {
        const StockKind k = withLedgerType(kindOf(kind), bill.ledgerType);
        TransactionGuard guard;
        // Batch lines leaving are taken from their batches (a loss bill the expired ones
        // first); a transfer's batches enter the other warehouse with their dates.
        StockBill b = bill;
        b.lines = k.outType.isEmpty() ? BatchLines::prepareIn(bill.lines)
                                      : BatchLines::prepareOut(bill.ware, bill.lines, !k.transfer());
        const EntryCheck c = check(kind, b);
        if (!c.ok()) {
            if (refusal)
                *refusal = c;
            return {};
        }
        // The totals come from the lines, rounded like every money value.
        const EntryTotals t = EntryTotals::of(b.lines);
        const double total = Sql::money(t.amount);
        const double quantity = Sql::money(t.quantity);
        const QString num = TfrmDM::NewDJNum(k.table, k.prefix, QStringLiteral("-"));
        // A transfer names the outgoing warehouse DName and the incoming one WName.
        const QString wareIn = k.transfer() ? bill.wareIn : bill.ware;
        QVariantList values = {myWorkDate, num, QStringLiteral("否")};
        if (k.transfer())
            values.append(bill.ware);
        values << wareIn << bill.handler << myUserName << bill.remark << total << TfrmDM::NumToChar(total)
               << bill.billDate << quantity;
        TfrmDM::mySQL(QStringLiteral("Insert Into %1(theDate,theNum,theDel,%2WName,UName,IName,Remark,theSum,theDX,"
                                     "myDate,theCount) Values(?,?,?,%3?,?,?,?,?,?,?,?)")
                          .arg(k.table, k.transfer() ? QStringLiteral("DName,") : QString(),
                               k.transfer() ? QStringLiteral("?,") : QString()),
                      values);
        int bh = 0;
        for (const EntryLine &l : b.lines) {
            if (l.goodsId == 0)
                continue;
            const StockBatch batch = BatchLines::batchOf(l);
            const double price = EntryTotals::basePrice(l);
            const double count = EntryTotals::baseQuantity(l);
            TfrmDM::mySQL(QStringLiteral("insert into %1_List(theNum,SID,thePrice,theCount,theSum,Remark,theBH%2) "
                                         "Values(?,?,?,?,?,?,?%3)")
                              .arg(k.table, EntrySave::keyedColumns(), EntrySave::keyedMarks()),
                          QVariantList{num, l.goodsId, price, count, EntryTotals::number(l.amount), l.remark, ++bh}
                              + EntrySave::keyedValues(l));
            if (!k.outType.isEmpty()) {
                TfrmDM::KC_Do(bill.ware, l.goodsId, count, batch);
                TfrmDM::SaveSList(k.outType, num, bill.ware, l.goodsId, 0, count, price, l.batch);
            }
            if (!k.inType.isEmpty()) {
                // Transferred goods keep their cost; goods found in stock take the goods'
                // cost where the stock row has none.
                if (k.transfer())
                    TfrmDM::KC_Up(wareIn, l.goodsId, count, batch);
                else
                    TfrmDM::KC_UpFillingCost(wareIn, l.goodsId, count, batch);
                TfrmDM::SaveSList(k.inType, num, wareIn, l.goodsId, count, 0, price, l.batch);
                if (k.transfer())
                    TfrmDM::moveCost(bill.ware, wareIn, l.goodsId, count);
            }
        }
        guard.commit();
        return num;
    });
}
