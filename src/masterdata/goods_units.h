#pragma once
// The units of a goods item (SShopUnit): besides its base unit (SShop.theUnit, in which
// stock, cost and every report stay) up to four more, each holding a number of base units,
// with its own barcode and prices; and the base unit's own barcode. Barcodes are unique
// among the live goods and their codes; a barcode shaped like EAN-8, UPC-A, EAN-13 or
// ITF-14 must carry the right check digit.
#include "masterdata/save_result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

// One more unit as the goods window holds it: the texts as typed.
struct GoodsUnitInput
{
    QString name;
    QString factor;     // how many base units it holds
    QString barcode;
    QString purchase;   // own purchase price; empty: the base price times the factor
    QString sales;      // own sales price; likewise
    QString wholesale;  // own 批发价; empty: the base 批发价 times the factor
    QString member;     // own 会员价; likewise
};
using GoodsUnitInputs = QList<GoodsUnitInput>;

// One unit of an item as it is stored; the base unit has factor 1.
struct GoodsUnit
{
    QString name;
    double factor = 1;
    QString barcode;
    bool ownPurchase = false, ownSales = false;
    double purchase = 0, sales = 0;   // the own prices when set

    // The unit's price from the base unit's list price: its own, else base × factor.
    double purchasePrice(double basePurchase) const { return ownPurchase ? purchase : basePurchase * factor; }
    double salesPrice(double baseSales) const { return ownSales ? sales : baseSales * factor; }
};
using GoodsUnitList = QList<GoodsUnit>;

namespace GoodsUnits {

constexpr int MaxUnits = 4;
constexpr int BarcodeMax = 30;

// The refusal of a barcode: not printable ASCII, or a wrong check digit for its shape;
// empty when it is fine.
QString barcodeFault(const QString &barcode);

// Checks the item's base barcode and more units (texts as typed) and, inside the caller's
// transaction, that no other live item holds one of the barcodes; `goodsId` 0 for a new
// item. The refusal names the field "theCode" (the base barcode) or "units".
SaveResult check(qint64 goodsId, const QString &baseUnit, const QString &baseBarcode, const GoodsUnitInputs &units);
// Replaces the item's rows by the checked input (caller's transaction).
void write(qint64 goodsId, const QString &baseUnit, const QString &baseBarcode, const GoodsUnitInputs &units);

// The item's units: the base unit first (named by SShop.theUnit, with its own barcode),
// then the others in their order.
GoodsUnitList of(qint64 goodsId);
// The more units of an item as the goods window shows them (texts).
GoodsUnitInputs inputsOf(qint64 goodsId);
// The base unit's own barcode, empty when none.
QString baseBarcode(qint64 goodsId);

// What a scanned barcode stands for: the live, active item holding it, the unit it marks
// with how many base units that holds, and the unit's list prices (its own, else the base
// price times the rate). goodsId 0: nobody holds the barcode.
struct BarcodeHit
{
    qint64 goodsId = 0;
    QString code, name, spec, remark;   // the item's
    QString baseUnit;                   // SShop.theUnit
    QString discount;                   // the item's sales discount (theZK)
    double basePurchase = 0, baseSales = 0;
    GoodsUnit unit;                     // the barcode's unit, with its own prices if any

    double factor() const { return unit.factor; }
    double purchasePrice() const { return unit.purchasePrice(basePurchase); }
    double salesPrice() const { return unit.salesPrice(baseSales); }
};
// One statement, on the barcode's index: what every scan in a bill, the stock-take or the
// till starts from.
BarcodeHit findBarcode(const QString &barcode);

// A base quantity in the item's larger units, largest first, the rest in the base unit:
// 77 with 箱 = 24 and 瓶 as base gives "3箱5瓶"; "0瓶" for nothing; a negative quantity
// gets a "-" before the whole.
QString quantityText(double baseQuantity, const GoodsUnitList &units);
// The units of every live item that has more than its base unit, by SShop.ID, read in one
// statement (for a list's quantities in units).
QHash<qint64, GoodsUnitList> allWithMoreUnits();

// The more units as one text: "箱=24瓶 6901234567892；件=6瓶".
QString listText(const GoodsUnitList &units);
// Two columns for a list statement over SShop: the base unit's barcode "条码" and the more
// units "多单位" ("箱=24瓶；件=6瓶").
QString listColumns();

} // namespace GoodsUnits
