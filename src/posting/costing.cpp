#include "posting/costing.h"
#include "posting/num_text.h"
#include "posting/price_levels.h"
#include "storage/db_error.h"
#include "storage/dialect.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <QSqlQuery>
#include <algorithm>
#include <utility>

namespace {

const QString kMovingAverage = QStringLiteral("移动加权平均");
const QString kFifo = QStringLiteral("先进先出");
const QString kLifo = QStringLiteral("后进先出");
const QString kHighest = QStringLiteral("最高单价");
const QString kLowest = QStringLiteral("最低单价");
const QString kPurchasePrice = QStringLiteral("采购单价");

// The single value of a query that must return exactly one row; invalid otherwise.
QVariant onlyValue(const QString &statement, const QVariantList &values)
{
    QSqlQuery q = Sql::exec(statement, values);
    if (!q.next())
        return {};
    const QVariant v = q.value(0);
    return q.next() ? QVariant() : v;
}

// Price of the goods' price column, or the newest live line of that unit when recall is on.
QString recallPrice(const QString &listPriceColumn, bool recall, const QString &header,
                    const QString &lines, qint64 goodsId, qint64 unitId)
{
    QString price = QStringLiteral("0");
    const QVariant listPrice =
        onlyValue(QStringLiteral("SELECT %1 FROM SShop WHERE ID = ?").arg(listPriceColumn), {goodsId});
    if (listPrice.isValid())
        price = numText(listPrice.toDouble());
    // No supplier or customer chosen yet: no bill of theirs to recall a price from.
    if (!recall || unitId <= 0)
        return price;
    QSqlQuery q = Sql::exec(
        QStringLiteral("SELECT L.thePrice FROM %1 H INNER JOIN %2 L ON H.theNum = L.theNum"
                       " WHERE H.theDel = ? AND L.SID = ? AND H.UID = ? ORDER BY L.ID DESC")
                .arg(header, lines) + Sql::limit1(),
        {QStringLiteral("否"), goodsId, unitId});
    if (q.next())
        return numText(q.value(0).toDouble());
    return price;
}

DbError unknownMethod(const QString &method)
{
    return DbError(QStringLiteral("成本计算方法“%1”无效，成本价未更新。请在系统设置中选择成本计算方法。")
                       .arg(method));
}

} // namespace

const QStringList &Costing::methods()
{
    static const QStringList m = {kMovingAverage, kFifo, kLifo, kHighest, kLowest, kPurchasePrice};
    return m;
}

double Costing::newCost(const QString &method, const QList<double> &history, double stockCount,
                        double stockCost, double quantity, double price, bool alreadyInStock)
{
    double first = price, last = price, highest = price, lowest = price;
    if (history.size() == 1) {
        first = last = highest = lowest = history.first();
    } else if (history.size() > 1) {
        first = history.first();
        last = history.last();
        // The true extremes, also when every price is negative or very large.
        const auto [lo, hi] = std::minmax_element(history.cbegin(), history.cend());
        highest = *hi;
        lowest = *lo;
    }

    if (method == kFifo)
        return first;
    if (method == kLifo)
        return last;
    if (method == kHighest)
        return highest;
    if (method == kLowest)
        return lowest;
    if (method == kPurchasePrice)
        return price;
    if (method == kMovingAverage) {
        // A stock row that never had a cost takes the receipt price.
        const double cost = stockCost == 0.0 ? price : stockCost;
        const double before = alreadyInStock ? stockCount - quantity : stockCount;
        if (before + quantity > 0.0)
            return (before * cost + quantity * price) / (before + quantity);
        return cost;
    }
    throw unknownMethod(method);
}

void Costing::myShopCB(qint64 goodsId, double quantity, const QString &ware, double price,
                       bool alreadyInStock)
{
    if (!methods().contains(myCB))
        throw unknownMethod(myCB);   // before anything is read or written

    TransactionGuard guard;
    QList<double> history;
    if (myCB != kMovingAverage && myCB != kPurchasePrice) {
        QSqlQuery q = Sql::exec(
            QStringLiteral("SELECT UJH_List.thePrice FROM UJH_List INNER JOIN UJH"
                           " ON UJH_List.theNum = UJH.theNum"
                           " WHERE UJH.theDel = ? AND UJH.theYC = ? AND UJH_List.SID = ? AND UJH.WName = ?"
                           " ORDER BY UJH_List.ID"),
            {QStringLiteral("否"), QStringLiteral("否"), goodsId, ware});
        while (q.next())
            history.append(q.value(0).toDouble());
    }

    // Read after the line's own stock change (Sql::rows: on the server in the same round
    // trip as the writes before it).
    double count = 0.0, cost = 0.0;
    const QList<QVariantList> stock = Sql::rows(
        QStringLiteral("SELECT theCount, theCB FROM UKC WHERE WName = ? AND SID = ?") + Dialect::forUpdate(), {ware, goodsId});
    if (!stock.isEmpty()) {
        count = stock.first().at(0).toDouble();
        cost = stock.first().at(1).toDouble();
    }

    // The cost is stored as its shortest decimal text would read, to the four decimals
    // of the money columns.
    const double r = Sql::money(
        newCost(myCB, history, count, cost, quantity, price, alreadyInStock));
    Sql::write(QStringLiteral("UPDATE SShop SET theCB = ? WHERE ID = ?"), {r, goodsId});
    Sql::write(QStringLiteral("UPDATE UKC SET theCB = ? WHERE WName = ? AND SID = ?"), {r, ware, goodsId});
    guard.commit();
}

double Costing::arrivalCost(double held, double heldCost, double quantity, double arrivingCost)
{
    if (quantity <= 0.0)
        return heldCost;
    if (held <= 0.0 || heldCost == 0.0)
        return arrivingCost;
    return (held * heldCost + quantity * arrivingCost) / (held + quantity);
}

void Costing::moveCost(const QString &from, const QString &to, qint64 goodsId, double quantity)
{
    QString sender = from, receiver = to;
    if (quantity < 0.0) {
        std::swap(sender, receiver);
        quantity = -quantity;
    }
    if (quantity == 0.0)
        return;
    TransactionGuard guard;
    // (count, cost) of the goods' stock rows in both warehouses, read at once after the
    // line's stock changes (Sql::rows: on the server in the same round trip as the writes
    // before it); (0, 0) for a warehouse without one. The rows are unique per warehouse
    // and goods; names compare without case, as the database compares them.
    const auto isSender = [&](const QString &ware) {
        return ware == sender || (ware != receiver && ware.compare(sender, Qt::CaseInsensitive) == 0);
    };
    std::pair<double, double> sendingRow{0.0, 0.0}, receivingRow{0.0, 0.0};
    for (const QVariantList &r : Sql::rows(QStringLiteral("SELECT WName, theCount, theCB FROM UKC WHERE SID = ? AND WName IN (?, ?)")
                                               + Dialect::forUpdate(),
                                           {goodsId, sender, receiver}))
        (isSender(r.at(0).toString()) ? sendingRow : receivingRow) = {r.at(1).toDouble(), r.at(2).toDouble()};
    double sending = sendingRow.second;
    if (sending == 0.0)
        sending = onlyValue(QStringLiteral("SELECT theCB FROM SShop WHERE ID = ?"), {goodsId}).toDouble();
    const auto [count, cost] = receivingRow;
    // The receiving row already holds the quantity moved.
    const double r = Sql::money(arrivalCost(count - quantity, cost, quantity, sending));
    if (r != cost)
        Sql::write(QStringLiteral("UPDATE UKC SET theCB = ? WHERE WName = ? AND SID = ?"), {r, receiver, goodsId});
    guard.commit();
}

QString Costing::myRetJHPrice(qint64 goodsId, qint64 unitId)
{
    return recallPrice(QStringLiteral("theJH"), myJH1, QStringLiteral("UJH"),
                       QStringLiteral("UJH_List"), goodsId, unitId);
}

QString Costing::myRetXSPrice(qint64 goodsId, qint64 unitId)
{
    // A customer with a price level buys at the goods' price of that level when it is set.
    double level = 0;
    if (PriceLevels::basePrice(goodsId, PriceLevels::levelOf(unitId), &level))
        return numText(level);
    return recallPrice(QStringLiteral("theXS"), myXS1, QStringLiteral("UXS"),
                       QStringLiteral("UXS_List"), goodsId, unitId);
}

bool Costing::lastUnitPrice(const QString &header, const QString &lines, qint64 goodsId, qint64 unitId,
                            const QString &unitName, double factor, double *price)
{
    if (unitId <= 0)
        return false;
    QSqlQuery q = Sql::exec(
        QStringLiteral("SELECT L.thePrice, L.theUName, L.theRate, L.theUPrice FROM %1 H INNER JOIN %2 L ON H.theNum = L.theNum"
                       " WHERE H.theDel = ? AND L.SID = ? AND H.UID = ? ORDER BY L.ID DESC")
                .arg(header, lines) + Sql::limit1(),
        {QStringLiteral("否"), goodsId, unitId});
    if (!q.next())
        return false;
    const bool sameUnit = q.value(2).toDouble() > 0 && q.value(1).toString().compare(unitName, Qt::CaseInsensitive) == 0;
    *price = sameUnit ? q.value(3).toDouble() : q.value(0).toDouble() * factor;
    return true;
}

QString Costing::myRetZK(const QString &category)
{
    if (category.isEmpty())
        return QStringLiteral("100");
    const QVariant zk = onlyValue(QStringLiteral("SELECT theZK FROM SType WHERE theName = ?"), {category});
    return zk.isValid() ? numText(zk.toDouble()) : QStringLiteral("100");
}
