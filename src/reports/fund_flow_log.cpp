/*
 * Builds the SQL for the UList money journal: the type list for the filter, the date condition,
 * the listing statement and the totals query. The window composes one `where` from fragments such
 * as datesCondition() and passes the same text to listStatement() and totals(). Only totals()
 * receives the bound values here.
 */
#include "reports/fund_flow_log.h"
#include "storage/sql.h"

#include <QSqlQuery>

namespace FundFlowLog {

const QStringList &types()
{
    static const QStringList t = {
        QStringLiteral("采购入库录入"), QStringLiteral("采购入库删除"), QStringLiteral("采购入库付款"),
        QStringLiteral("采购退货录入"), QStringLiteral("采购退货删除"), QStringLiteral("采购退货收款"),
        QStringLiteral("销售出库录入"), QStringLiteral("销售出库删除"), QStringLiteral("销售出库收款"),
        QStringLiteral("销售退货录入"), QStringLiteral("销售退货删除"), QStringLiteral("销售退货付款"),
        QStringLiteral("付款单录入"),   QStringLiteral("付款单删除"),   QStringLiteral("收款单录入"),
        QStringLiteral("收款单删除")};
    return t;
}

QString datesCondition() { return QStringLiteral(" AND (theDate Between ? AND ?)"); }

QString listStatement(const QString &where)
{
    // When the date condition is present, the sort key becomes "+ID". The unary plus keeps the ID
    // index from serving the ORDER BY, so the planner can find the period's rows through the date
    // index and then sort them.
    return QStringLiteral("select theDate as 营业日期,theType as 日志类型, theNum as 单号,theIn as 收入金额,"
                          "theOut as 支出金额,MName as 收付款方式,UName as 收付款人,IName as 录入人 from UList "
                          "Where (ID > 0) ")
        + where + (where.contains(datesCondition()) ? QStringLiteral(" order by +ID desc") : QStringLiteral(" order by ID desc"));
}

Totals totals(const QString &where, const QVariantList &values)
{
    QSqlQuery q = Sql::exec(QStringLiteral("select count(*), sum(theIn), sum(theOut) from UList Where (ID > 0) ") + where,
                            values);
    Totals t;
    if (q.next()) {
        t.rows = q.value(0).toLongLong();
        t.in = q.value(1).toDouble();
        t.out = q.value(2).toDouble();
    }
    return t;
}

} // namespace FundFlowLog
