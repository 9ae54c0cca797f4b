/*
 * Builds the stock-list statements over UKC joined to SShop and performs single-row corrections.
 * Each list and totals statement is kJoin, then scope() for the user's warehouses, then the
 * caller's conditions, so the bound values are scopeValues() followed by the filter's values.
 * changeCount() posts its difference through TfrmDM so that the stock and the SList ledger move
 * together in one transaction. changePrice() touches only UKC; remove() touches UKC and UBatch.
 */
#include "reports/stock_query.h"
#include "masterdata/field_text.h"
#include "masterdata/goods_service.h"
#include "posting/tfrm_dm.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <QSqlQuery>
#include <QStringList>

namespace StockQuery {

namespace {
// Only stock rows of goods not deleted are listed. Every later fragment starts with AND so that it
// extends this WHERE.
const QString kJoin = QStringLiteral(" from UKC INNER JOIN SShop ON UKC.SID=SShop.ID Where (SShop.theDel = '否') ");

QStringList scopeNames()
{
    if (myCKList.isEmpty())
        return {};
    // Splitting on the quoted separator yields plain names to bind as values instead of splicing
    // myCKList into the SQL text.
    return myCKList.split(QStringLiteral("','"));
}

struct Row
{
    QString ware;
    qint64 goods = 0;
    double count = 0;
    double cost = 0;
};

Row readRow(qint64 id)
{
    QSqlQuery q = Sql::exec(QStringLiteral("select WName, SID, theCount, theCB from UKC where ID = ?"), {id});
    // A row removed since the list was fetched throws DbError before anything is written, leaving
    // the guard uncommitted.
    if (!q.next())
        throw DbError(QStringLiteral("库存记录已不存在，请重新查询！"));
    return {q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toDouble(), q.value(3).toDouble()};
}
} // namespace

QString showCondition(Show show)
{
    switch (show) {
    case Negative:
        return QStringLiteral(" AND (theCount < 0)");
    case Zero:
        return QStringLiteral(" AND (theCount = 0)");
    case Positive:
        return QStringLiteral(" AND (theCount > 0)");
    case Unsold:
        // Goods on no sales issue line at all (lines of deleted and pre-stored bills count).
        return QStringLiteral(" AND (NOT EXISTS (SELECT 1 FROM UXS_List WHERE UXS_List.SID = UKC.SID))");
    case All:
        break;
    }
    return {};
}

QString alarmCondition() { return QStringLiteral(" AND ((theCount < theKCMin) OR (theCount > theKCMax))"); }

QString scope()
{
    const QStringList names = scopeNames();
    if (names.isEmpty())
        return {};
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks.append(QStringLiteral("?"));
    // One placeholder per name; for example, three warehouses give " AND (WName IN (?,?,?)) ".
    return QStringLiteral(" AND (WName IN (%1)) ").arg(marks.join(QLatin1Char(',')));
}

QVariantList scopeValues()
{
    QVariantList v;
    for (const QString &n : scopeNames())
        v.append(n);
    return v;
}

QString listStatement(const QString &where)
{
    return QStringLiteral("select WName as 仓库名称,theNum as 商品编码,theType as 商品分类,theName as 商品名称,"
                          "theStand as 规格型号,%1,theUnit as 单位,theCount as 库存数量,theCount as 多单位数量,"
                          "UKC.theCB as 成本单价,"
                          "theCount*UKC.theCB as 金额,theXS as 销售单价,MName as 供应商,Remark as 备注,"
                          "UKC.ID as ID, UKC.SID as SID")
               .arg(GoodsService::customColumns())
        + kJoin + scope() + where;
}

QString unitsCountCaption() { return QStringLiteral("多单位数量"); }

Totals totals(const QString &where, const QVariantList &filterValues)
{
    // scopeValues() come first because scope() precedes `where` in the statement.
    return totalsOf(QStringLiteral("select count(*), sum(theCount), sum(theCount*UKC.theCB)") + kJoin + scope() + where,
                    scopeValues() + filterValues);
}

Totals totalsOf(const QString &statement, const QVariantList &values)
{
    QSqlQuery q = Sql::exec(statement, values);
    Totals t;
    if (q.next()) {
        t.rows = q.value(0).toLongLong();
        t.count = q.value(1).toDouble();
        t.amount = q.value(2).toDouble();
    }
    return t;
}

SaveResult changeCount(qint64 id, const QString &text)
{
    double value = 0;
    // A non-empty result is the refusal text for input that is not a signed decimal. The refused
    // result names theCount as the field concerned.
    const QString refused = FieldText::number(text, FieldText::SignedDecimal, countCaption(), &value);
    if (!refused.isEmpty())
        return SaveResult::refused(refused, QStringLiteral("theCount"));
    // The entered value is rounded before the difference is taken, so the ledger and the stock use
    // the same figure.
    value = Sql::money(value);
    TransactionGuard guard;
    // The difference is taken against the stored quantity, so the ledger explains the stock
    // even when a bill moved it since the list was fetched.
    const Row row = readRow(id);
    // Example: with 12 stored and 10 entered, d = -2 is posted as 0 in and 2 out. With 15 entered,
    // d = 3 is posted as 3 in and 0 out.
    const double d = Sql::money(value - row.count);
    // Through the stock posting, so that goods kept by batch change the batch without a
    // number with it.
    TfrmDM::KC_Up(row.ware, row.goods, d);
    // The ledger row is priced at the stock row's cost as read inside this transaction.
    TfrmDM::SaveSList(QStringLiteral("修改库存"), QString(), row.ware, row.goods, d > 0 ? d : 0.0,
                      d > 0 ? 0.0 : -d, row.cost);
    guard.commit();
    return SaveResult::done();
}

SaveResult changePrice(qint64 id, const QString &text)
{
    double value = 0;
    const QString refused = FieldText::number(text, FieldText::Decimal, priceCaption(), &value);
    if (!refused.isEmpty())
        return SaveResult::refused(refused, QStringLiteral("theCB"));
    // This is a single UPDATE, so no guard is used. An ID that no longer exists changes no row.
    Sql::exec(QStringLiteral("UPDATE UKC SET theCB = ? WHERE (ID = ?)"), {Sql::money(value), id});
    return SaveResult::done();
}

void remove(qint64 id)
{
    // The batches of a goods item kept by batch go with its stock row.
    TransactionGuard guard;
    // UBatch rows are matched through the stock row's warehouse and goods. They must be deleted
    // before the UKC row the subquery reads from is gone.
    Sql::exec(QStringLiteral("Delete From UBatch Where EXISTS (SELECT 1 FROM UKC k WHERE k.ID = ?"
                             " AND k.WName = UBatch.WName AND k.SID = UBatch.SID)"),
              {id});
    Sql::exec(QStringLiteral("Delete From UKC Where (ID = ?)"), {id});
    guard.commit();
}

QString countCaption() { return QStringLiteral("库存数量"); }
QString priceCaption() { return QStringLiteral("成本单价"); }
QString nonZeroWarning() { return QStringLiteral("库存数量 不为零，请谨慎删除！"); }

} // namespace StockQuery
