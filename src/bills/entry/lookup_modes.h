#pragma once
// What the goods and trading-unit lookups do for each mode tag of their opener: the
// statements the opener runs (with every typed text bound as a LIKE value), how a picked
// goods row fills a grid line, and which unit fields a picked unit fills.
//
// Goods tags: "jh" purchase receipt, "cgth" purchase return, "xs" sales issue, "xsth"
// sales return, "db" transfer, "bs" loss, "by" surplus, "cz" / "czrk" the outgoing and
// incoming grids of an assembly bill. Unit tags: "jh", "cgth", "xs", "xsth", "fk", "sk".
#include "masterdata/goods_units.h"

#include <QMap>
#include <QString>
#include <QVariantList>
#include <QtGlobal>

struct LookupStatement
{
    QString text;
    QVariantList values;
};

// A goods row of the goods lookup (or a goods item just added), as the line fill reads it.
struct GoodsPick
{
    qint64 id = 0;
    QString code, name, spec, unit, remark;
    QString purchase;   // theJH as window text
    QString sales;      // theXS
    QString discount;   // theZK
};

// A trading-unit row of the unit lookup.
struct UnitPick
{
    qint64 id = 0;
    QString name, contact, phone, address;
};

namespace LookupModes {

bool isGoodsTag(const QString &tag);
bool isUnitTag(const QString &tag);

// Goods offered for the text typed in a line's code cell: active, not deleted, matching
// name, pinyin initials, code and (except "cgth") spec; `excluded` are the goods already
// on the grid being filled. Columns: 商品编码, 商品分类, 商品名称, 规格型号, the three
// custom-field captions, 单位, 采购单价 or 销售单价 (sales tags), 备注, ID, theZK and the
// other price (theXS or theJH); then 条码 and 多单位 (GoodsUnits::listColumns).
LookupStatement goodsQuery(const QString &tag, const QString &text, const QList<qint64> &excluded);
// Keys of the goods matching name, pinyin initials, code or spec, without any exclusion:
// the search every goods bill uses to find goods already on it.
LookupStatement goodsKeysQuery(const QString &text);
// Caption of the column holding the price shown for the tag: "采购单价" or "销售单价".
QString priceColumn(const QString &tag);
// Reads one row of a goods query result into a pick.
GoodsPick goodsPickFrom(const QMap<QString, QString> &row, const QString &tag);
// The goods of a scanned barcode in their base unit, at their list prices.
GoodsPick goodsPickFrom(const GoodsUnits::BarcodeHit &hit);

// Cells of a grid line filled from a goods pick, by column number. `unitId` is the
// opener's trading unit, for the price recall of "jh" and "xs"; `recall` false writes
// the list price without recall (goods just created have no history).
QMap<int, QString> goodsLineCells(const QString &tag, const GoodsPick &goods, qint64 unitId,
                                  bool recall = true);
// Cells of a grid line keyed in another unit of its goods: the unit, its price for the tag
// (as goodsLineCells: recalled for "jh" and "xs" when recall is on, else the unit's own
// list price or the base price times its factor) and its rate. The caller recomputes the
// amount.
QMap<int, QString> unitCells(const QString &tag, qint64 goodsId, const GoodsUnit &unit, qint64 unitId);
// The same from the goods' base prices already at hand (a scanned barcode brings them).
QMap<int, QString> unitCells(const QString &tag, qint64 goodsId, const GoodsUnit &unit, double basePurchase,
                             double baseSales, qint64 unitId);
// Whether a single hit of the opener's own lookup fills the line remark from the goods
// ("jh", "xs"); the other bills leave it empty (a pick in the lookup dialog fills it).
bool singleHitFillsRemark(const QString &tag);
// Whether the opener's totals are recomputed after a goods pick ("cz"/"czrk": no).
bool goodsPickUpdatesTotals(const QString &tag);

// Units offered for the texts of the opener's unit boxes: active, not deleted, not of the
// excluded type, name or pinyin matching `name`, and for the bill tags also contact, phone
// and address. Columns: 单位名称, 联系人, 联系电话, 地址, 备注, ID.
LookupStatement unitQuery(const QString &tag, const QString &name, const QString &contact = {},
                          const QString &phone = {}, const QString &address = {});
// The active units of exactly the opener's own type ("供应商" or "客户"), for the
// pre-selection of a single unit.
LookupStatement singleUnitQuery(const QString &tag);
// Whether a unit pick fills contact, phone and address besides name and key.
bool unitPickFillsContact(const QString &tag);
// Whether the focus goes to the line grid after a unit pick (else to the amount box).
bool unitPickFocusesGrid(const QString &tag);

} // namespace LookupModes
