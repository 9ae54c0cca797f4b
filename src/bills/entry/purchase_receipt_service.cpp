/*
 * Saves and reloads purchase receipts on top of the shared EntrySave routines, supplying the UJH
 * table set, the payment settlement, its messages and a per-line writer. save prepares the batch
 * lines on a copy of the bill and re-checks it through prepareAndCheck. It then lets
 * EntrySave::saveBill write the header and settlement and pass each line to writeLine. A
 * pre-stored bill writes its lines and goods updates but no stock, ledger or cost postings.
 */
#include "bills/entry/purchase_receipt_service.h"
#include "bills/entry/batch_lines.h"
#include "bills/entry/entry_numbers.h"
#include "bills/entry/entry_save_support.h"
#include "bills/entry/entry_totals.h"
#include "posting/tfrm_dm.h"
#include "storage/globals.h"
#include "storage/sql.h"

namespace {

const EntrySave::HeaderTable kHeader = {QStringLiteral("UJH"), QStringLiteral("UJH_List"), QStringLiteral("CG"),
                                         QStringLiteral("theYF"), QStringLiteral("采购入库单")};
const EntrySave::Settlement kSettlement = {QStringLiteral("UJH_FK"), QStringLiteral("theFKR"), QStringLiteral("FKDate"),
                                           QStringLiteral("采购入库录入"), false, &TfrmDM::YF_Up};
const EntrySave::MoneyTexts kMoneyTexts = {QStringLiteral("付款金额 不能为空，请录入 付款金额！"), QStringLiteral("付款金额"),
                                           QStringLiteral("付款金额 不能大于合计金额，请重新录入 付款金额！"),
                                           QStringLiteral("请选择 付款方式！"), QStringLiteral("请选择 付款人！")};
const EntrySave::HeaderAliases kLoadAliases = {QStringLiteral("采购日期"), QStringLiteral("供应商"),
                                               QStringLiteral("付款方式")};

} // namespace

EntryCheck PurchaseReceiptService::check(const EntryBill &bill)
{
    if (bill.unitId == 0)
        return EntryCheck::fail(QStringLiteral("供应商不能为空！ 请在供应商处 按回车 选择 供应商！"), QStringLiteral("unit"));
    EntryCheck c = EntrySave::checkWareHandlerLines(bill, {5, -1, 6, 7});
    // Batch checks run only once the shared checks pass, and the money check comes last, so the
    // user meets the first problem in the order the checks run.
    if (c.ok())
        c = BatchLines::checkIn(EntrySave::goodsLines(bill), QStringLiteral("grid"), 6);
    if (!c.ok())
        return c;
    return EntrySave::checkMoney(bill, kMoneyTexts);
}

QString PurchaseReceiptService::save(const EntryBill &bill, EntryCheck *refusal)
{
    // writeLine captures this flag; a pre-stored receipt is saved without stock, ledger or cost
    // postings.
    const bool posted = !bill.preStore;
    // This is a copy because prepareIn rewrites its lines before the check and the write, which
    // leaves the caller's bill untouched.
    EntryBill b = bill;
    // One goods line with its postings.
    const auto writeLine = [&](const QString &num, const EntryLine &l, int bh) {
        // Stock, ledger and cost in the base unit; the line also keeps what was keyed.
        const double price = EntryTotals::basePrice(l);
        const double quantity = EntryTotals::baseQuantity(l);
        TfrmDM::mySQL(QStringLiteral("insert into UJH_List(theNum,SID,thePrice,theCount,theSum,Remark,theBH%1) "
                                     "Values(?,?,?,?,?,?,?%2)")
                          .arg(EntrySave::keyedColumns(), EntrySave::keyedMarks()),
                      QVariantList{num, l.goodsId, price, quantity, EntrySave::value(l.amount), l.remark, bh}
                          + EntrySave::keyedValues(l));
        // Stock and the goods ledger move only for a final bill. The ledger gets the quantity in
        // its first quantity argument and 0 in the second, the reverse of the outgoing purchase
        // return.
        if (posted) {
            TfrmDM::KC_Up(bill.ware, l.goodsId, quantity, BatchLines::batchOf(l));
            TfrmDM::SaveSList(QStringLiteral("采购入库"), num, bill.ware, l.goodsId, quantity, 0, price, l.batch);
        }
        // Every line, final or pre-stored, records the supplier name on the goods row, and with
        // myJH set it also records the line's base price as theJH.
        TfrmDM::mySQL(QStringLiteral("Update SShop Set MName=? Where ID=?"), {bill.unitName, l.goodsId});
        if (myJH)
            TfrmDM::mySQL(QStringLiteral("Update SShop Set theJH=? Where ID=?"), {price, l.goodsId});
        // The cost changes once, when the receipt posts its stock: a pre-stored receipt
        // leaves it alone, or saving it final later would count its goods twice.
        if (posted)
            TfrmDM::myShopCB(l.goodsId, quantity, bill.ware, price, true);
    };
    // prepareIn replaces b.lines before check runs, so the check sees the prepared lines, not the
    // keyed ones.
    const auto prepareAndCheck = [&b] {
        b.lines = BatchLines::prepareIn(b.lines);
        return check(b);
    };
    return EntrySave::saveBill(kHeader, kSettlement, b, prepareAndCheck, refusal, writeLine);
}

// Both statements bind only billNum. kLoadAliases names the captions that hold the date, supplier
// and payment method, and the lines come back in the theBH order that the save gave them.
bool PurchaseReceiptService::load(const QString &billNum, EntryBill *bill)
{
    return EntrySave::loadBill(
        QStringLiteral("select myDate as 采购日期,theNum as 单号,theName as 供应商,thePro as 联系人,"
                       "thePho as 联系电话,theAdd as 地址,AName as 付款方式,WName as 仓库名称,"
                       "UName as 经手人,UJH.Remark as 备注,UID from UJH INNER JOIN SUnits "
                       "ON UJH.UID=SUnits.ID Where (theNum = ?)"),
        kLoadAliases,
        QStringLiteral("select SShop.theNum as 商品编码,theName as 商品名称,theStand as 规格型号,%1,"
                       "theSum as 金额,UJH_List.Remark as 备注,UJH_List.SID as SID "
                       "from UJH_List INNER JOIN SShop ON UJH_List.SID = SShop.ID where UJH_List.theNum=? "
                       "order by UJH_List.theBH")
            .arg(EntrySave::keyedSelect(QStringLiteral("UJH_List"))),
        billNum, bill);
}
