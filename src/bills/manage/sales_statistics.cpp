#include "bills/manage/sales_statistics.h"
#include "storage/globals.h"
#include "storage/sql.h"

#include <QHash>
#include <functional>
#include <QSqlQuery>

namespace {

const QString kJoin = QStringLiteral(
    " from (UXS_List INNER JOIN (UXS INNER JOIN SUnits ON UXS.UID = SUnits.ID) ON UXS_List.theNum = UXS.theNum)"
    " INNER JOIN SShop ON UXS_List.SID = SShop.ID Where (UXS.theDel='否') ");
const QString kRowGroups = QStringLiteral("SUnits.theName,thePro,thePho,theAdd,UID,WName,UName");
const QString kGoodsGroups = QStringLiteral("SShop.theNum,SShop.theName,theStand,theUnit,thePrice,SID");

struct Group
{
    QString name, contact, phone, address;
    qint64 unit;
    double quantity, amount;
    QString ware, handler;
};

struct Goods
{
    QString name;
    qint64 id;
};

QString key(qint64 unit, const QString &ware, const QString &handler)
{
    return QString::number(unit) + QLatin1Char('\x1f') + ware.toLower() + QLatin1Char('\x1f') + handler.toLower();
}

QList<Group> groups(const SalesStatistics::Input &in)
{
    QSqlQuery q = Sql::exec(QStringLiteral("select SUnits.theName,thePro,thePho,theAdd,UID,SUM(UXS_List.theCount),"
                                           "SUM(theSum),WName,UName")
                                + kJoin + in.where + QStringLiteral(" Group by ") + kRowGroups
                                + QStringLiteral(" Order by ") + kRowGroups,
                            in.values);
    QList<Group> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toLongLong(), q.value(5).toDouble(), q.value(6).toDouble(), q.value(7).toString(),
                    q.value(8).toString()});
    return out;
}

QList<Goods> goods(const SalesStatistics::Input &in)
{
    QSqlQuery q = Sql::exec(QStringLiteral("select SShop.theName,SID") + kJoin + in.where + QStringLiteral(" Group by ")
                                + kGoodsGroups + QStringLiteral(" Order by ") + kGoodsGroups,
                            in.values);
    QList<Goods> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toLongLong()});
    return out;
}

// The received and receivable sums of the customer's sales issues, dated by the pickers
// when the date box is ticked.
QString moneyCondition(const SalesStatistics::Input &in, QVariantList *values)
{
    if (!in.dateTicked)
        return {};
    *values << in.from << in.to;
    return QStringLiteral(" AND (myDate Between ? AND ?)");
}

SalesStatSheet sheet(const QList<Group> &gs, const QList<Goods> &goods,
                     const std::function<double(const Group &, const Goods &)> &cell,
                     const std::function<QPair<double, double>(const Group &)> &money)
{
    SalesStatSheet s;
    s.goodsColumns = int(goods.size());
    s.header = {QStringLiteral("序号"), QStringLiteral("客户名称"), QStringLiteral("联系人"), QStringLiteral("联系电话"),
                QStringLiteral("地址")};
    for (const Goods &g : goods)
        s.header.append(g.name);
    s.header += {QStringLiteral("合计数量"), QStringLiteral("合计金额"), QStringLiteral("收款金额"),
                 QStringLiteral("应收金额"), QStringLiteral("仓库名称"), QStringLiteral("经手人")};
    int n = 0;
    for (const Group &g : gs) {
        QVariantList row = {++n, g.name, g.contact, g.phone, g.address};
        for (const Goods &goodsItem : goods)
            row.append(cell(g, goodsItem));
        const QPair<double, double> m = money(g);
        row << g.quantity << g.amount << m.first << m.second << g.ware << g.handler;
        s.rows.append(row);
    }
    return s;
}

} // namespace

namespace SalesStatistics {

SalesStatSheet build(const Input &in)
{
    const QList<Group> gs = groups(in);
    const QList<Goods> gd = goods(in);

    // Quantity per customer, warehouse, handler and goods, over every price of the goods.
    QHash<QString, QHash<qint64, double>> cells;
    QSqlQuery q = Sql::exec(QStringLiteral("select UID,WName,UName,SID,SUM(UXS_List.theCount)") + kJoin + in.where
                                + QStringLiteral(" Group by UID,WName,UName,SID"),
                            in.values);
    while (q.next())
        cells[key(q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString())][q.value(3).toLongLong()] +=
            q.value(4).toDouble();

    QVariantList mv;
    const QString dates = moneyCondition(in, &mv);
    QHash<QString, QPair<double, double>> money;
    QSqlQuery m = Sql::exec(QStringLiteral("select UID,WName,UName,SUM(theSJ),SUM(theYS) from UXS Where (theDel='否')")
                                + dates + QStringLiteral(" Group by UID,WName,UName"),
                            mv);
    while (m.next()) {
        QPair<double, double> &sum = money[key(m.value(0).toLongLong(), m.value(1).toString(), m.value(2).toString())];
        sum.first += m.value(3).toDouble();
        sum.second += m.value(4).toDouble();
    }

    return sheet(
        gs, gd,
        [&cells](const Group &g, const Goods &goodsItem) {
            return cells.value(key(g.unit, g.ware, g.handler)).value(goodsItem.id, 0.0);
        },
        [&money](const Group &g) { return money.value(key(g.unit, g.ware, g.handler), {0.0, 0.0}); });
}

SalesStatSheet buildCellByCell(const Input &in)
{
    const QString one = QStringLiteral(" AND (UID = ?) AND (WName=?) AND (UName=?)");
    const auto sum = [](const QString &statement, const QVariantList &values) {
        return Sql::scalar(statement, values).toDouble();   // an empty sum is 0
    };
    return sheet(
        groups(in), goods(in),
        [&](const Group &g, const Goods &goodsItem) {
            return sum(QStringLiteral("select SUM(UXS_List.theCount)") + kJoin + in.where + one
                           + QStringLiteral(" AND (SID = ?)"),
                       in.values + QVariantList{g.unit, g.ware, g.handler, goodsItem.id});
        },
        [&](const Group &g) {
            QVariantList values;
            const QString dates = moneyCondition(in, &values);
            values += QVariantList{g.unit, g.ware, g.handler};
            const QString tail = QStringLiteral(" from UXS Where (theDel='否')") + dates + one;
            return QPair<double, double>(sum(QStringLiteral("select SUM(theSJ)") + tail, values),
                                         sum(QStringLiteral("select SUM(theYS)") + tail, values));
        });
}

QString title() { return myShopName + QStringLiteral("销售出库统计表"); }

} // namespace SalesStatistics
