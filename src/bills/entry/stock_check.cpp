#include "bills/entry/stock_check.h"
#include "bills/entry/entry_totals.h"
#include "storage/globals.h"
#include "storage/sql.h"

#include <QHash>

namespace StockCheck {

EntryCheck firstShort(const QString &ware, const EntryLines &lines, const QString &field, int column)
{
    if (myFKC)
        return EntryCheck::pass();
    // The stock of every goods item of the bill, read at once (the stock row is unique per
    // warehouse and goods; none: 0); then what is not yet taken by earlier lines, per goods.
    QList<qint64> goods;
    for (const EntryLine &l : lines)
        if (l.goodsId != 0 && !goods.contains(l.goodsId))
            goods.append(l.goodsId);
    QHash<qint64, double> left;
    for (qint64 id : goods)
        left.insert(id, 0.0);
    Sql::forKeys(QStringLiteral("SELECT SID, theCount FROM UKC WHERE WName = ? AND SID IN (%1)"), {ware}, goods,
                 [&left](const QSqlQuery &q) { left[q.value(0).toLongLong()] = q.value(1).toDouble(); });
    for (const EntryLine &l : lines) {
        if (l.goodsId == 0)
            continue;
        const auto it = left.find(l.goodsId);
        *it = Sql::money(*it - EntryTotals::baseQuantity(l));
        if (*it < 0)
            return EntryCheck::fail(QStringLiteral("商品 ") + l.code + QLatin1Char(' ') + l.name
                                        + QStringLiteral(" 库存不足，不能出库！"),
                                    field, l.row, column);
    }
    return EntryCheck::pass();
}

} // namespace StockCheck
