/*
 * Builds the SQL text of the four settlement queries from one table of per-kind data. def picks
 * the kind's row and body supplies the shared joins and fixed condition. listStatement and
 * totalStatement each put their own column list in front of body, so the list and its totals
 * always filter the same rows. The caller's where text is appended as given after the fixed
 * condition.
 */
#include "bills/entry/settlement_query.h"

namespace SettlementQuery {

namespace {

// Only these two kinds filter out pre-stored bills by theYC, matching the hasPreStore flags in the
// settlement service's table.
bool hasPreStore(SettlementService::Kind kind)
{
    return kind == SettlementService::PurchasePayment || kind == SettlementService::SalesReceipt;
}

// FROM and WHERE of both statements.
QString body(SettlementService::Kind kind, const QString &where)
{
    const Def &d = def(kind);
    // %1 is the header table and %2 the settlement table. Each settlement row is joined to its
    // bill by theNum and to the unit by the header's UID, so a settlement whose bill or unit row
    // is missing is not listed.
    return QStringLiteral(" FROM (%1 INNER JOIN SUnits ON %1.UID = SUnits.ID) INNER JOIN %2 ON %1.theNum = %2.theNum "
                          "Where (%1.theDel='否') %3")
               .arg(d.header, d.table, hasPreStore(kind) ? QStringLiteral("AND (theYC='否') ") : QString())
           + where;
}

} // namespace

const Def &def(SettlementService::Kind kind)
{
    static const Def defs[] = {
        {QStringLiteral("采购入库付款查询"), QStringLiteral("UJH"), QStringLiteral("UJH_FK"), QStringLiteral("采购日期"),
         QStringLiteral("供  应  商"), QStringLiteral("供应商"), QStringLiteral("theFKR"), QStringLiteral("FKDate"),
         QStringLiteral("付"), QStringLiteral("采购入库付款数量：")},
        {QStringLiteral("采购退货收款查询"), QStringLiteral("UCG_O"), QStringLiteral("UCG_O_SK"),
         QStringLiteral("退货日期"), QStringLiteral("供  应  商"), QStringLiteral("供应商"), QStringLiteral("theSKR"),
         QStringLiteral("SKDate"), QStringLiteral("收"), QStringLiteral("采购退货收款数量：")},
        {QStringLiteral("销售出库收款查询"), QStringLiteral("UXS"), QStringLiteral("UXS_SK"), QStringLiteral("销售日期"),
         QStringLiteral("客户名称"), QStringLiteral("客户名称"), QStringLiteral("theSKR"), QStringLiteral("SKDate"),
         QStringLiteral("收"), QStringLiteral("销售出库收款数量：")},
        {QStringLiteral("销售退货付款查询"), QStringLiteral("UXS_O"), QStringLiteral("UXS_O_FK"),
         QStringLiteral("退货日期"), QStringLiteral("客户名称"), QStringLiteral("客户名称"), QStringLiteral("theFKR"),
         QStringLiteral("FKDate"), QStringLiteral("付"), QStringLiteral("销售退货付款数量：")},
    };
    // The array is indexed by the enum's value, so its rows must stay in the enum's order:
    // PurchasePayment, PurchaseReturnReceipt, SalesReceipt, SalesReturnPayment.
    return defs[kind];
}

QString listStatement(SettlementService::Kind kind, const QString &where)
{
    const Def &d = def(kind);
    const QString w = d.word;
    // %7 is the kind's word, so a paying kind's captions read 付款日期, 付款金额, 付款方式 and 付款人. Rows sort
    // by bill number descending, then by settlement row ID within one bill.
    return QStringLiteral("select %1.myDate as %3,%1.theNum as 单号,SUnits.theName as %4, thePro as 联系人,"
                          "thePho as 联系电话,theAdd as 地址,WName as 仓库名称,UName as 经手人,IName as 录入人,"
                          "%5 AS %7款日期, theMoney AS %7款金额, %2.AName AS %7款方式, %6 AS %7款人,"
                          "%2.Remark as 备注")
               .arg(d.header, d.table, d.billDate, d.unitAlias, d.date, d.person, w)
           + body(kind, where) + QStringLiteral(" Order by %1.theNum desc, %2.ID ").arg(d.header, d.table);
}

QString totalStatement(SettlementService::Kind kind, const QString &where)
{
    return QStringLiteral("select count(*) AS 数量, sum(theMoney) AS %1款金额 ").arg(def(kind).word) + body(kind, where);
}

} // namespace SettlementQuery
