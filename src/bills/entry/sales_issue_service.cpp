#include "bills/entry/sales_issue_service.h"
#include "bills/entry/batch_lines.h"
#include "bills/entry/entry_numbers.h"
#include "bills/entry/entry_save_support.h"
#include "bills/entry/entry_totals.h"
#include "bills/entry/stock_check.h"
#include "posting/num_text.h"
#include "posting/price_levels.h"
#include "posting/tfrm_dm.h"
#include "storage/globals.h"
#include "storage/sql.h"

namespace {

const EntrySave::HeaderTable kHeader = {QStringLiteral("UXS"), QStringLiteral("UXS_List"), QStringLiteral("XS"),
                                         QStringLiteral("theYS"), QStringLiteral("销售出库单")};
const EntrySave::Settlement kSettlement = {QStringLiteral("UXS_SK"), QStringLiteral("theSKR"), QStringLiteral("SKDate"),
                                           QStringLiteral("销售出库录入"), true, &TfrmDM::YS_Up};
const EntrySave::MoneyTexts kMoneyTexts = {QStringLiteral("收款金额 不能为空，请录入 收款金额！"), QStringLiteral("收款金额"),
                                           QStringLiteral("实收金额 不能大于 合计金额，请重新录入 实收金额！"),
                                           QStringLiteral("请选择 收款方式！"), QStringLiteral("请选择 收款人！")};
const EntrySave::HeaderAliases kLoadAliases = {QStringLiteral("销售日期"), QStringLiteral("客户名称"),
                                               QStringLiteral("收款方式")};

// The sales line with its unit cost at the time of sale, read by the insert itself: the
// cost of the goods' stock row in the warehouse (one per warehouse and goods; a cost left
// empty counts 0), else the purchase price the line carries, else 0.
const QString &lineInsert()
{
    static const QString statement =
        QStringLiteral("insert into UXS_List(theNum,SID,thePrice,theCount,theSum,theJJ,Remark,theBH,theZK%1) "
                       "Values(?,?,?,?,?,coalesce((SELECT coalesce(theCB, 0) FROM UKC WHERE WName = ? AND SID = ?), ?),"
                       "?,?,?%2)")
            .arg(EntrySave::keyedColumns(), EntrySave::keyedMarks());
    return statement;
}

} // namespace

EntryCheck SalesIssueService::check(const EntryBill &bill)
{
    if (bill.unitId == 0)
        return EntryCheck::fail(QStringLiteral("客户名称不能为空！ 请在单位名称处 按回车 选择 单位名称！"), QStringLiteral("unit"));
    const EntryCheck c = EntrySave::checkWareHandlerLines(bill, {5, 6, 7, 8});
    if (!c.ok())
        return c;
    // The goods may stand on several lines in different units: their base quantities add up.
    const EntryCheck stock = StockCheck::firstShort(bill.ware, EntrySave::goodsLines(bill), QStringLiteral("grid"), 7);
    if (!stock.ok())
        return stock;
    const EntryCheck batches = BatchLines::checkOut(bill.ware, EntrySave::goodsLines(bill), bill.expiredConfirmed, true,
                                                    QStringLiteral("grid"), 7);
    if (!batches.ok())
        return batches;
    return EntrySave::checkMoney(bill, kMoneyTexts);
}

QString SalesIssueService::save(const EntryBill &bill, EntryCheck *refusal)
{
    const bool posted = !bill.preStore;
    // A customer buying at a price level pays that level's prices: they are no sales price
    // for the goods' list.
    const bool updateList = myXS && PriceLevels::levelOf(bill.unitId).isEmpty();
    EntryBill b = bill;
    // One goods line with its postings.
    const auto writeLine = [&](const QString &num, const EntryLine &l, int bh) {
        // Stock, ledger and the cost of sale in the base unit; the line also keeps what was keyed.
        const double price = EntryTotals::basePrice(l);
        const double quantity = EntryTotals::baseQuantity(l);
        TfrmDM::mySQL(lineInsert(),
                      QVariantList{num, l.goodsId, price, quantity, EntrySave::value(l.amount), bill.ware, l.goodsId,
                                   EntrySave::value(l.purchasePrice), l.remark, bh, EntrySave::value(l.discount)}
                          + EntrySave::keyedValues(l));
        if (posted) {
            TfrmDM::KC_Do(bill.ware, l.goodsId, quantity, BatchLines::batchOf(l));
            TfrmDM::SaveSList(QStringLiteral("销售出库"), num, bill.ware, l.goodsId, 0, quantity, price, l.batch);
        }
        if (updateList)
            TfrmDM::mySQL(QStringLiteral("Update SShop Set theXS=? Where ID=?"), {price, l.goodsId});
    };
    // Batch lines are taken from their batches (split earliest expiry first) before the checks.
    const auto prepareAndCheck = [&b] {
        b.lines = BatchLines::prepareOut(b.ware, b.lines);
        return check(b);
    };
    return EntrySave::saveBill(kHeader, kSettlement, b, prepareAndCheck, refusal, writeLine);
}

bool SalesIssueService::load(const QString &billNum, EntryBill *bill)
{
    return EntrySave::loadBill(
        QStringLiteral("select myDate as 销售日期,theNum as 单号,theName as 客户名称,thePro as 联系人,"
                       "thePho as 联系电话,theAdd as 地址,WName as 仓库名称,AName as 收款方式,"
                       "UName as 经手人,UXS.Remark as 备注,UID from UXS INNER JOIN SUnits "
                       "ON UXS.UID=SUnits.ID Where (UXS.theDel='否') AND (theNum=?)"),
        kLoadAliases,
        QStringLiteral("select SShop.theNum as 商品编码,theName as 商品名称,theStand as 规格型号,%1,"
                       "UXS_List.theZK as 折扣,theSum as 金额,UXS_List.Remark as 备注,"
                       "UXS_List.SID as SID from UXS_List INNER JOIN SShop ON UXS_List.SID = SShop.ID "
                       "where UXS_List.theNum=? order by UXS_List.theBH")
            .arg(EntrySave::keyedSelect(QStringLiteral("UXS_List"))),
        billNum, bill);
}
