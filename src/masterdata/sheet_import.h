#pragma once
// Goods and trading units created from the rows of a spreadsheet's sheet "Sheet1" (row 1
// the column titles, found by title in any order). Every row is checked before anything
// is written, and the whole import is one transaction: a bad number names its row and
// nothing is imported.
#include "spreadsheet/sheet_table.h"

#include <QString>
#include <QStringList>
#include <functional>

struct ImportResult
{
    bool ok = false;
    QString message;    // the refusal or the closing message
    QString field;      // "ware" when the warehouse is missing
    int created = 0;    // goods or units created
};

using ImportProgress = std::function<void(int done, int total)>;

namespace SheetImport {

// What "打开" tells: empty when the file holds a sheet "Sheet1" with every title, else the
// message naming what is wrong.
QString checkOpened(const QString &file, const SheetReadResult &read, const QStringList &titles);
int dataRows(const SheetTable &table);   // rows below the titles

} // namespace SheetImport

class ShopImport
{
public:
    static const QStringList &titles();    // 商品编码 … 备注, as the hint lists them
    // Columns a file may have besides: the base unit's barcode "条码", the level prices
    // "批发价" and "会员价", and for up to four more units n = 1..4 "单位n", "换算数量n",
    // "条码n", "采购单价n", "销售单价n", "批发价n", "会员价n".
    static const QStringList &unitTitles();
    static QString hint();

    // saveStock: book each row's 库存数量 into `ware` as opening stock. The unit columns
    // (unitTitles) give a new item its units and barcodes; a row whose units are refused
    // (GoodsUnits::check) names its row and nothing is imported.
    static ImportResult run(const SheetTable &table, bool saveStock, const QString &ware,
                            const ImportProgress &progress = {});
};

class UnitsImport
{
public:
    static const QStringList &titles();    // 单位类型 … 备注
    // Columns a file may have besides: "会员卡号", "价格等级", "会员折扣" (a row whose
    // member fields are refused names its row, and nothing is imported).
    static const QStringList &memberTitles();
    static QString hint();

    // Stops at the first row without a unit name: the rows above it are imported.
    static ImportResult run(const SheetTable &table, const ImportProgress &progress = {});
};
