/*
 * Builds grouped quantity and amount totals for the four kinds of purchase and sales bills.
 * Callers go kind, then grouping, then statement. kind gives one kind's titles and header and line
 * tables. groupingItems lists the grouping captions for the drop-down. grouping turns a chosen
 * caption into a column expression with that kind's table names filled in. statement joins the
 * lines, header, trading unit and goods, keeps headers not marked deleted, and sums quantity and
 * amount per value of the expression.
 */
#include "reports/bill_statistics.h"

namespace BillStatistics {

const Kind &kind(Which which)
{
    static const Kind kinds[] = {
        {QStringLiteral("采购入库统计"), QStringLiteral("采购日期"), QStringLiteral("供应商"), QStringLiteral("UJH"),
         QStringLiteral("UJH_List")},
        {QStringLiteral("采购退货统计"), QStringLiteral("退货日期"), QStringLiteral("供应商"), QStringLiteral("UCG_O"),
         QStringLiteral("UCG_O_List")},
        {QStringLiteral("销售出库统计"), QStringLiteral("销售日期"), QStringLiteral("客户名称"), QStringLiteral("UXS"),
         QStringLiteral("UXS_List")},
        {QStringLiteral("销售退货统计"), QStringLiteral("退货日期"), QStringLiteral("客户名称"), QStringLiteral("UXS_O"),
         QStringLiteral("UXS_O_List")},
    };
    // The array is indexed by the enum value, so the row order here must follow the order of
    // Which.
    return kinds[which];
}

namespace {
struct Known
{
    QString text;         // empty: the kind's date or unit label
    QString expression;   // %1: the header table, %2: the line table
};

// In the order of the drop-down; the last is not listed but may be typed.
QList<Known> known(const Kind &k)
{
    // Entry 2 is the trading-unit column that grouping falls back on, so the order cannot change
    // freely. The last entry, 录入人, is the one kept out of the drop-down.
    return {{k.dateLabel, QStringLiteral("%1.myDate")},
            {QStringLiteral("单号"), QStringLiteral("%1.theNum")},
            {k.unitLabel, QStringLiteral("SUnits.theName")},
            {QStringLiteral("联系人"), QStringLiteral("SUnits.thePro")},
            {QStringLiteral("联系电话"), QStringLiteral("SUnits.thePho")},
            {QStringLiteral("地址"), QStringLiteral("SUnits.theAdd")},
            {QStringLiteral("商品分类"), QStringLiteral("SShop.theType")},
            {QStringLiteral("商品编码"), QStringLiteral("SShop.theNum")},
            {QStringLiteral("商品名称"), QStringLiteral("SShop.theName")},
            {QStringLiteral("规格型号"), QStringLiteral("SShop.theStand")},
            {QStringLiteral("单位"), QStringLiteral("SShop.theUnit")},
            {QStringLiteral("单价"), QStringLiteral("%2.thePrice")},
            {QStringLiteral("仓库名称"), QStringLiteral("%1.WName")},
            {QStringLiteral("经手人"), QStringLiteral("%1.UName")},
            {QStringLiteral("录入人"), QStringLiteral("%1.IName")}};
}
} // namespace

QStringList groupingItems(const Kind &k)
{
    QStringList items;
    for (const Known &g : known(k))
        items.append(g.text);
    // Dropping the last caption hides 录入人 from the list, while grouping still accepts it when
    // typed.
    items.removeLast();
    return items;
}

Grouping grouping(const Kind &k, const QString &text)
{
    const QList<Known> all = known(k);
    // If no caption matches, the default stays. For example, "xyz" groups by SUnits.theName under
    // the caption 供应商 or 客户名称.
    Known chosen = all.at(2);   // the trading unit, also for any text not known
    for (const Known &g : all)
        if (g.text == text)
            chosen = g;
    QString expression = chosen.expression;
    // For the sales-issue kind, "%2.thePrice" becomes "UXS_List.thePrice" and "%1.myDate" becomes
    // "UXS.myDate".
    expression.replace(QStringLiteral("%1"), k.head).replace(QStringLiteral("%2"), k.lines);
    return {expression, chosen.text};
}

QString statement(const Kind &k, const Grouping &g, const QString &where)
{
    // The caption becomes a double-quoted SQL identifier with any inner quote doubled, so a
    // caption such as 销售日期 can serve as the column alias.
    const QString caption = QLatin1Char('"') + QString(g.caption).replace(QLatin1Char('"'), QStringLiteral("\"\""))
                            + QLatin1Char('"');
    // The caller's where text is appended after the deleted-flag test, so it must be empty or
    // begin with AND. GROUP BY repeats the expression itself rather than the caption alias.
    return QStringLiteral("select %1 as %2, sum(%4.theCount) as 数量,sum(%4.theSum) as 金额 from (%4 INNER JOIN "
                          "(%3 INNER JOIN SUnits ON %3.UID = SUnits.ID) ON %4.theNum = %3.theNum) INNER JOIN SShop "
                          "ON %4.SID = SShop.ID Where (%3.theDel='否') ")
               .arg(g.expression, caption, k.head, k.lines)
        + where + QStringLiteral(" GROUP BY ") + g.expression + QLatin1Char(' ');
}

} // namespace BillStatistics
