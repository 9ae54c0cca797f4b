#pragma once
// The goods ledger ("商品流动记录"): the card of one goods item and its stock movements
// (SList), in all warehouses or in one.
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace GoodsLedger {

// Captions of the card, in order: "商品编码：" … "备       注：".
const QStringList &cardCaptions();
// The eight card values of goods `id` (deleted goods too), numbers as windows show them;
// empty when there is no such goods item.
QStringList card(qint64 id);

// The movements in the order they were posted, so each row's stock follows from the one
// before; `ware` empty: every warehouse. A stock correction ("修改库存") is valued at the
// stock row's cost price: with `hideCost` that price is left empty.
// `withBatch`: a 批号 column after the bill number (goods kept by batch); `oneBatch`: only
// the rows of the batch values() binds (rows without a batch are the batch without number),
// with 批次结存 the batch's own stock after each row.
QString statement(const QString &ware, bool hideCost = false, bool withBatch = false, bool oneBatch = false);
// The ledger column that repeats 库存数量 for showing it in the goods' units ("3箱5瓶").
QString unitsCountCaption();   // "多单位库存"
QVariantList values(qint64 id, const QString &ware, const QString &batch = {}, bool oneBatch = false);

} // namespace GoodsLedger
