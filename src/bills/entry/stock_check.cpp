#include "bills/entry/stock_check.h"
#include "bills/entry/entry_totals.h"
#include "posting/tfrm_dm.h"
#include "storage/globals.h"
#include "storage/sql.h"

#include <QHash>

namespace StockCheck {

EntryCheck firstShort(const QString &ware, const EntryLines &lines, const QString &field, int column)
{
    if (myFKC)
        return EntryCheck::pass();
    QHash<qint64, double> left;   // stock not yet taken by earlier lines, per goods
    for (const EntryLine &l : lines) {
        if (l.goodsId == 0)
            continue;
        auto it = left.find(l.goodsId);
        if (it == left.end())
            it = left.insert(l.goodsId, TfrmDM::myRetKC(ware, l.goodsId));
        *it = Sql::money(*it - EntryTotals::baseQuantity(l));
        if (*it < 0)
            return EntryCheck::fail(QStringLiteral("商品 ") + l.code + QLatin1Char(' ') + l.name
                                        + QStringLiteral(" 库存不足，不能出库！"),
                                    field, l.row, column);
    }
    return EntryCheck::pass();
}

} // namespace StockCheck
