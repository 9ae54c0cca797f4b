/*
 * Reads one goods item's card from SShop and builds the parameterised movement query over SList.
 * The card comes back as eight texts aligned with cardCaptions(). statement() adds optional
 * columns and conditions by its flags, and values() produces the bound values in the order those
 * placeholders appear. Both must therefore be called with the same `ware` emptiness and the same
 * `oneBatch` flag.
 */
#include "reports/goods_ledger.h"
#include "posting/num_text.h"
#include "storage/sql.h"

#include <QSqlQuery>

namespace GoodsLedger {

const QStringList &cardCaptions()
{
    static const QStringList c = {QStringLiteral("商品编码："), QStringLiteral("商品分类："),
                                  QStringLiteral("商品名称："), QStringLiteral("规        格："),
                                  QStringLiteral("单        位："), QStringLiteral("采购单价："),
                                  QStringLiteral("销售单价："), QStringLiteral("备       注：")};
    return c;
}

QStringList card(qint64 id)
{
    QSqlQuery q = Sql::exec(QStringLiteral("select theNum as 商品编码,theType as 商品分类,theName as 商品名称,"
                                           "theStand as 规格,theUnit as 单位,theJH as 采购单价,theXS as 销售单价,"
                                           "Remark as 备注 from SShop Where ID=?"),
                            {id});
    if (!q.next())
        return {};
    QStringList out;
    // Columns 5 and 6 are the purchase and sales prices, formatted by numText(). The others are
    // taken as text. The count 8 matches both the select list and cardCaptions().
    for (int i = 0; i < 8; ++i)
        out.append(i == 5 || i == 6 ? numText(q.value(i).toDouble()) : q.value(i).toString());
    return out;
}

QString statement(const QString &ware, bool hideCost, bool withBatch, bool oneBatch)
{
    // With hideCost, only the price on stock-correction rows is nulled; bill rows keep SPrice.
    const QString price = hideCost ? QStringLiteral("CASE WHEN theType = '修改库存' THEN NULL ELSE SPrice END")
                                   : QStringLiteral("SPrice");
    // %1 is the price expression, %2 the optional batch column placed before 入库数量, and %3 the
    // running batch stock, whose text starts with its own comma. The window sum runs over the rows
    // left after the WHERE, so with a warehouse given, 批次结存 is the batch's stock in that
    // warehouse.
    return QStringLiteral("Select theDate as 营业日期,UName as 录入人, WName as 仓库名称, theType as 操作事件,"
                          "theNum as 单号,%2ICount as 入库数量,OCount as 出库数量,%1 as 单价,  WCount as 库存数量, "
                          "WCount as 多单位库存 %3"
                          "from SList  Where (SID = ?)")
               .arg(price, withBatch ? QStringLiteral("coalesce(thePH,'') as 批号,") : QString(),
                    // One batch: its own stock after each of its movements.
                    oneBatch ? QStringLiteral(", round(sum(ICount - OCount) OVER (ORDER BY ID), 4) as 批次结存 ")
                             : QString())
        + (ware.isEmpty() ? QString() : QStringLiteral(" and (WName = ?)"))
        + (oneBatch ? QStringLiteral(" and (coalesce(thePH,'') = ?)") : QString()) + QStringLiteral(" order by ID");
}

QString unitsCountCaption() { return QStringLiteral("多单位库存"); }

QVariantList values(qint64 id, const QString &ware, const QString &batch, bool oneBatch)
{
    QVariantList v{id};
    if (!ware.isEmpty())
        v.append(ware);
    if (oneBatch)
        v.append(batch.isNull() ? QStringLiteral("") : batch);
    return v;
}

} // namespace GoodsLedger
