#include "reports/batch_stock.h"
#include "reports/stock_query.h"
#include "storage/globals.h"
#include "storage/sql.h"

#include <QDate>
#include <QSqlQuery>

namespace BatchStock {

namespace {

const QString kDate = QStringLiteral("yyyy-MM-dd");

// The stock row's cost is read per batch, not joined, so that the search panel's bare
// column names (WName, theName, ...) name one table only. The batches lead the join (a
// CROSS JOIN keeps them the outer table on the file), read through their own indexes: a
// file whose goods have statistics and whose batches have none yet would otherwise be
// planned goods by goods through each item's whole batch history.
const QString kFrom = QStringLiteral(
    " FROM UBatch CROSS JOIN SShop"
    " WHERE (SShop.ID = UBatch.SID) AND (SShop.theDel = '否') AND (SShop.theBatch = 1) AND (UBatch.theCount <> 0)");
const QString kCost = QStringLiteral(
    "coalesce((SELECT k.theCB FROM UKC k WHERE k.WName = UBatch.WName AND k.SID = UBatch.SID), 0)");

} // namespace

QString listStatement(const QString &where)
{
    return QStringLiteral("SELECT UBatch.WName as 仓库名称, SShop.theNum as 商品编码, SShop.theType as 商品分类,"
                          " SShop.theName as 商品名称, SShop.theStand as 规格型号, SShop.theUnit as 单位,"
                          " UBatch.thePH as 批号, UBatch.theMade as 生产日期, UBatch.theExpire as 有效期至,"
                          " UBatch.theExpire as 剩余天数, UBatch.theCount as 库存数量, %1 as 成本单价,"
                          " round(UBatch.theCount * %1, 2) as 金额, UBatch.SID as SID")
               .arg(kCost)
           + kFrom + StockQuery::scope() + where
           + QStringLiteral(" ORDER BY CASE WHEN UBatch.theExpire = '' THEN 1 ELSE 0 END, UBatch.theExpire,"
                            " SShop.theName, UBatch.WName, UBatch.thePH");
}

QString nearExpiryCondition()
{
    return QStringLiteral(" AND (UBatch.theExpire <> '') AND (UBatch.theExpire <= ?) AND (UBatch.theCount > 0)");
}

QVariantList nearExpiryValues()
{
    const QDate today = QDate::fromString(myWorkDate, kDate);
    return {today.isValid() ? today.addDays(myExpDays).toString(kDate) : myWorkDate};
}

bool due()
{
    return Sql::exists(QStringLiteral("SELECT UBatch.ID") + kFrom + StockQuery::scope() + nearExpiryCondition(),
                       StockQuery::scopeValues() + nearExpiryValues());
}

QString daysLeftText(const QString &expiry)
{
    const QDate today = QDate::fromString(myWorkDate, kDate);
    const QDate end = QDate::fromString(expiry, kDate);
    if (!today.isValid() || !end.isValid())
        return {};
    return QString::number(today.daysTo(end));
}

QString daysLeftCaption() { return QStringLiteral("剩余天数"); }

StockQuery::Totals totals(const QString &where, const QVariantList &filterValues)
{
    return StockQuery::totalsOf(QStringLiteral("SELECT count(*), sum(UBatch.theCount), sum(round(UBatch.theCount * %1, 2))")
                                        .arg(kCost)
                                    + kFrom + StockQuery::scope() + where,
                                StockQuery::scopeValues() + filterValues);
}

} // namespace BatchStock
