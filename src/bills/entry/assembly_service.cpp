/*
 * Checks and saves an assembly bill, whose outgoing lines leave one warehouse and whose incoming
 * lines enter another. check tests the outgoing side, then the incoming side, then the header
 * fields, and returns the first failure with the field to focus. save retries once through
 * TransactionGuard::retryOnce. Inside the transaction it prepares both sides' batches, checks the
 * prepared lines again, takes a new number and writes lines, postings and header.
 */
#include "bills/entry/assembly_service.h"
#include "bills/entry/batch_lines.h"
#include "bills/entry/entry_save_support.h"
#include "bills/entry/entry_numbers.h"
#include "bills/entry/entry_totals.h"
#include "bills/entry/stock_check.h"
#include "posting/tfrm_dm.h"
#include "storage/globals.h"
#include "storage/transaction_guard.h"

namespace {

// The number check of one side's lines, its refusal focused on that side's grid.
EntryCheck checkNumbers(const EntryLines &lines, const QString &field)
{
    EntryCheck c = EntryNumbers::checkLines(lines, {5, -1, 6, 7});
    // Only a failure gets this side's grid as its field; a passing check is returned unchanged.
    if (!c.ok())
        c.field = field;
    return c;
}

} // namespace

EntryCheck AssemblyService::check(const StockBill &bill)
{
    const QString out = QStringLiteral("grid");
    const QString in = QStringLiteral("gridIn");
    if (bill.lines.isEmpty())
        return EntryCheck::fail(QStringLiteral("出库商品信息 不能为空！ 请重新选择！"), out);
    EntryCheck c = checkNumbers(bill.lines, out);
    if (c.ok())
        c = StockCheck::firstShort(bill.ware, bill.lines, out, 6);
    if (c.ok())
        c = BatchLines::checkOut(bill.ware, bill.lines, bill.expiredConfirmed, true, out, 6);
    if (!c.ok())
        return c;
    if (bill.linesIn.isEmpty())
        return EntryCheck::fail(QStringLiteral("入库商品信息 不能为空！ 请重新选择！"), in);
    c = checkNumbers(bill.linesIn, in);
    if (c.ok())
        c = BatchLines::checkIn(bill.linesIn, in, 6);
    if (!c.ok())
        return c;
    if (bill.ware.isEmpty())
        return EntryCheck::fail(QStringLiteral("请选择 出库仓库！"), QStringLiteral("ware"));
    if (bill.wareIn.isEmpty())
        return EntryCheck::fail(QStringLiteral("请选择 入库名称！"), QStringLiteral("wareIn"));
    if (bill.handler.isEmpty())
        return EntryCheck::fail(QStringLiteral("请选择 经手人！"), QStringLiteral("handler"));
    return EntryCheck::pass();
}

QString AssemblyService::save(const StockBill &bill, EntryCheck *refusal)
{
    return TransactionGuard::retryOnce([&]() -> QString {
        TransactionGuard guard;
        // The prepared copy is checked rather than the caller's bill, so the check sees the batch
        // split and the stock read in this same transaction.
        StockBill b = bill;
        b.lines = BatchLines::prepareOut(bill.ware, bill.lines);
        b.linesIn = BatchLines::prepareIn(bill.linesIn);
        const EntryCheck c = check(b);
        if (!c.ok()) {
            // A refusal returns an empty number without committing; refusal may be null when the
            // caller wants only the number.
            if (refusal)
                *refusal = c;
            return {};
        }
        // The bill number is taken only after the checks pass, inside the transaction.
        const QString num = TfrmDM::NewDJNum(QStringLiteral("UCZ"), QStringLiteral("CZ"), QStringLiteral("-"));
        const auto writeLine = [&num](const QString &table, const EntryLine &l, int bh) {
            TfrmDM::mySQL(QStringLiteral("insert into %1(theNum,SID,thePrice,theCount,theSum,Remark,theBH%2) "
                                         "Values(?,?,?,?,?,?,?%3)")
                              .arg(table, EntrySave::keyedColumns(), EntrySave::keyedMarks()),
                          QVariantList{num, l.goodsId, EntryTotals::basePrice(l), EntryTotals::baseQuantity(l),
                                       EntryTotals::number(l.amount), l.remark, bh}
                              + EntrySave::keyedValues(l));
        };
        int bh = 0;
        for (const EntryLine &l : b.lines) {
            const double price = EntryTotals::basePrice(l);
            const double count = EntryTotals::baseQuantity(l);
            writeLine(QStringLiteral("UCZ_O_List"), l, ++bh);
            TfrmDM::KC_Do(bill.ware, l.goodsId, count, BatchLines::batchOf(l));
            // SaveSList gets 0 then count here and count then 0 on the incoming side, so the two
            // sides fill opposite quantity positions.
            TfrmDM::SaveSList(QStringLiteral("拆装出库"), num, bill.ware, l.goodsId, 0, count, price, l.batch);
        }
        bh = 0;
        for (const EntryLine &l : b.linesIn) {
            const double price = EntryTotals::basePrice(l);
            const double count = EntryTotals::baseQuantity(l);
            writeLine(QStringLiteral("UCZ_I_List"), l, ++bh);
            TfrmDM::KC_Up(bill.wareIn, l.goodsId, count, BatchLines::batchOf(l));
            TfrmDM::SaveSList(QStringLiteral("拆装入库"), num, bill.wareIn, l.goodsId, count, 0, price, l.batch);
            TfrmDM::myShopCB(l.goodsId, count, bill.wareIn, price, true);
        }
        // The header row is written after all lines and postings; theDel starts as 否 and IName
        // records the signed-in user.
        TfrmDM::mySQL(QStringLiteral("Insert Into UCZ(theDate,theNum,theDel,DName,WName,UName,IName,Remark,myDate) "
                                     "Values(?,?,?,?,?,?,?,?,?)"),
                      {myWorkDate, num, QStringLiteral("否"), bill.ware, bill.wareIn, bill.handler, myUserName,
                       bill.remark, bill.billDate});
        guard.commit();
        // The number comes back only after the commit, and retryOnce passes it on to the caller.
        return num;
    });
}
