/*
 * Builds the SQL text for the receivables and payables lists over SUnits. The side picks the
 * balance column (theYS or theYF), its alias and the excluded unit type. The caller's where text
 * is appended directly after the fixed Where clause, so it must be empty or continue that clause.
 */
#include "reports/units_balance.h"

namespace UnitsBalance {

namespace {
QString condition(Side side)
{
    return side == Receivable ? QStringLiteral(" Where (theType <> '供应商') AND (theDel='否') ")
                              : QStringLiteral(" Where (theDel = '否') AND (theType <> '客户') ");
}
QString column(Side side)
{
    return side == Receivable ? QStringLiteral("theYS") : QStringLiteral("theYF");
}
} // namespace

QString amountAlias(Side side)
{
    return side == Receivable ? QStringLiteral("应收金额") : QStringLiteral("应付金额");
}

QString listStatement(Side side, const QString &where)
{
    return QStringLiteral("select theType as 单位类型,theName as 单位名称,thePro as 联系人,thePho as 联系电话,"
                          "theAdd as 地址,Remark as 备注,%1 as %2,ID from SUnits")
               .arg(column(side), amountAlias(side))
           + condition(side) + where + QStringLiteral(" order by ID desc");
}

QString totalStatement(Side side, const QString &where)
{
    // No order by is needed here, because the aggregate returns a single row.
    return QStringLiteral("select count(*) as 数量, sum(%1) as %2 from SUnits").arg(column(side), amountAlias(side)) + condition(side)
           + where;
}

} // namespace UnitsBalance
