/*
 * Saves purchase returns and sales returns through EntrySave::saveBill, with every difference
 * between the two gathered in one ReturnKind that kindOf picks. A purchase return takes goods out
 * of the warehouse, so its check adds a stock shortage test and the outgoing batch check, and its
 * lines lower stock. A sales return brings goods back in, runs the incoming batch check and raises
 * stock. Each return is saved as a new final bill, whatever edit number or pre-store flag the
 * caller passed.
 */
#include "bills/entry/return_bill_service.h"
#include "bills/entry/batch_lines.h"
#include "bills/entry/entry_save_support.h"
#include "bills/entry/entry_totals.h"
#include "bills/entry/stock_check.h"
#include "posting/tfrm_dm.h"

namespace {

// Everything in which the two returns differ.
struct ReturnKind
{
    EntrySave::HeaderTable header;
    EntrySave::Settlement settlement;
    EntrySave::MoneyTexts moneyTexts;
    QString noUnit;        // check 1
    QString ledgerType;    // SList.theType
    // This flag selects the stock and batch checks, the batch preparation, the stock routine, and
    // which ledger quantity argument gets the quantity.
    bool goodsOut;         // stock leaves the warehouse (purchase return)
};

const ReturnKind &kindOf(ReturnBillService::Kind kind)
{
    static const ReturnKind purchase = {
        {QStringLiteral("UCG_O"), QStringLiteral("UCG_O_List"), QStringLiteral("CT"), QStringLiteral("theYS"),
         QStringLiteral("采购退货单"), false},
        {QStringLiteral("UCG_O_SK"), QStringLiteral("theSKR"), QStringLiteral("SKDate"), QStringLiteral("采购退货录入"),
         true, &TfrmDM::YF_Do},
        {QStringLiteral("收款金额 不能为空，请录入 收款金额！"), QStringLiteral("收款金额"),
         QStringLiteral("收款金额 不能小于零，请重新录入 收款金额！"), QStringLiteral("请选择 收款方式！"),
         QStringLiteral("请选择 收款人！")},
        QStringLiteral("供应商 不能为空！ 请在供应商处 按回车 选择 供应商！"),
        QStringLiteral("采购退货"),
        true};
    static const ReturnKind sales = {
        {QStringLiteral("UXS_O"), QStringLiteral("UXS_O_List"), QStringLiteral("XT"), QStringLiteral("theYF"),
         QStringLiteral("销售退货单"), false},
        {QStringLiteral("UXS_O_FK"), QStringLiteral("theFKR"), QStringLiteral("FKDate"), QStringLiteral("销售退货录入"),
         false, &TfrmDM::YS_Do},
        {QStringLiteral("付款金额 不能为空，请录入 付款金额！"), QStringLiteral("付款金额"),
         QStringLiteral("付款金额 不能小于零，请重新录入 付款金额！"), QStringLiteral("请选择 付款方式！"),
         QStringLiteral("请选择 付款人！")},
        QStringLiteral("客户名称 不能为空！ 请在客户名称处 按回车 选择 客户名称！"),
        QStringLiteral("销售退货"),
        false};
    // Any kind other than Purchase gets the sales set.
    return kind == ReturnBillService::Kind::Purchase ? purchase : sales;
}

} // namespace

EntryCheck ReturnBillService::check(Kind kind, const EntryBill &bill)
{
    const ReturnKind &k = kindOf(kind);
    if (bill.unitId == 0)
        return EntryCheck::fail(k.noUnit, QStringLiteral("unit"));
    EntryCheck c = EntrySave::checkWareHandlerLines(bill, {5, -1, 6, 7});
    // For a purchase return the shortage test runs before the outgoing batch check, each only if
    // everything before it passed. A sales return runs the incoming batch check instead.
    if (c.ok() && k.goodsOut)
        c = StockCheck::firstShort(bill.ware, EntrySave::goodsLines(bill), QStringLiteral("grid"), 6);
    if (c.ok() && k.goodsOut)
        c = BatchLines::checkOut(bill.ware, EntrySave::goodsLines(bill), bill.expiredConfirmed, true, QStringLiteral("grid"), 6);
    else if (c.ok())
        c = BatchLines::checkIn(EntrySave::goodsLines(bill), QStringLiteral("grid"), 6);
    if (!c.ok())
        return c;
    // Money is checked last, with the kind's own settlement texts.
    return EntrySave::checkMoney(bill, k.moneyTexts);
}

QString ReturnBillService::save(Kind kind, const EntryBill &bill, EntryCheck *refusal)
{
    const ReturnKind &k = kindOf(kind);
    // A return is always a new, final bill.
    EntryBill b = bill;
    // Clearing editNum and preStore means saveBill never treats a return as a re-edit or a
    // pre-store; writeLine posts stock for every line without testing the flag.
    b.editNum.clear();
    b.preStore = false;
    const auto writeLine = [&](const QString &num, const EntryLine &l, int bh) {
        const double price = EntryTotals::basePrice(l);
        const double quantity = EntryTotals::baseQuantity(l);
        TfrmDM::mySQL(QStringLiteral("insert into %1(theNum,SID,thePrice,theCount,theSum,Remark,theBH%2) "
                                     "Values(?,?,?,?,?,?,?%3)")
                          .arg(k.header.linesTable, EntrySave::keyedColumns(), EntrySave::keyedMarks()),
                      QVariantList{num, l.goodsId, price, quantity, EntrySave::value(l.amount), l.remark, bh}
                          + EntrySave::keyedValues(l));
        if (k.goodsOut) {
            // For outgoing goods, stock is lowered and the ledger books 0 in and the quantity out.
            TfrmDM::KC_Do(b.ware, l.goodsId, quantity, BatchLines::batchOf(l));
            TfrmDM::SaveSList(k.ledgerType, num, b.ware, l.goodsId, 0, quantity, price, l.batch);
        } else {
            // Returned goods carry no cost of their own: a stock row without one takes
            // the goods' cost.
            TfrmDM::KC_UpFillingCost(b.ware, l.goodsId, quantity, BatchLines::batchOf(l));
            TfrmDM::SaveSList(k.ledgerType, num, b.ware, l.goodsId, quantity, 0, price, l.batch);
        }
    };
    // kind is captured by value, and k and b by reference. b is the same copy that saveBill hands
    // on, so the check runs on the prepared lines.
    const auto prepareAndCheck = [kind, &k, &b] {
        b.lines = k.goodsOut ? BatchLines::prepareOut(b.ware, b.lines) : BatchLines::prepareIn(b.lines);
        return check(kind, b);
    };
    return EntrySave::saveBill(k.header, k.settlement, b, prepareAndCheck, refusal, writeLine);
}

// These two entry points only fix the kind before calling save.
QString ReturnBillService::savePurchase(const EntryBill &bill, EntryCheck *refusal)
{
    return save(Kind::Purchase, bill, refusal);
}

QString ReturnBillService::saveSales(const EntryBill &bill, EntryCheck *refusal)
{
    return save(Kind::Sales, bill, refusal);
}
