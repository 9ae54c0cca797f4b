#pragma once
// Goods (SShop): save from the entry and quick-add dialogs, state switch, soft delete and
// the list statement. Goods are never removed: deletion marks theDel.
#include "masterdata/goods_units.h"
#include "masterdata/save_result.h"

#include <QString>

struct GoodsInput
{
    QString code;       // 16
    QString category;   // SType name, may be empty
    QString name;       // 50
    QString spec;       // 20
    QString custom1, custom2, custom3;  // 20 each
    QString unit;       // 10
    QString purchase;   // 采购单价, text as typed
    QString sales;      // 销售单价
    QString remark;     // 100
    QString stockMin;   // 最低库存
    QString stockMax;   // 最高库存
    // The code the window drew for a new item (GoodsService::newCode), empty when none.
    // Saved unchanged while another item already carries it, it is drawn again.
    QString drawnCode;
    QString barcode;          // the base unit's own barcode, may be empty
    GoodsUnitInputs units;    // the more units, in their order
    QString wholesale;        // 批发价, may be empty (the sales price serves)
    QString member;           // 会员价, likewise
    bool batch = false;       // 批次管理: stock kept by batch with expiry dates
    QString life;             // 保质期天数, digits as typed; empty: none
};

class GoodsService
{
public:
    static constexpr int CodeMax = 16, NameMax = 50, SpecMax = 20, CustomMax = 20, UnitMax = 10,
                         NumberMax = 10, RemarkMax = 100;

    // id 0: a new item, refused when a live item with the same code, name, spec, unit and
    // category exists; the result carries the new key. A drawn code that another item
    // took since it was drawn (another workstation saved first) is replaced by a free one;
    // a typed code is kept as typed. Otherwise the item to update: the
    // discount is reset to the category's, cost, state and creation date are kept. The
    // units and barcodes are checked (GoodsUnits::check) and replaced in the same
    // transaction.
    static SaveResult save(int id, const GoodsInput &input);

    // The item's 批发价 and 会员价 as typed (empty: not set): the check refuses a text that
    // is no number, naming the field (thePF / theHY); the write replaces the item's level
    // prices in the caller's transaction.
    static SaveResult checkLevelPrices(const GoodsInput &input);
    static void writeLevelPrices(qint64 id, const GoodsInput &input);

    // Inserts a new live item dated the working date, as the entry dialog and the import
    // create them (pinyin from the name, cost = purchase price); returns its key.
    static int insertItem(const GoodsInput &in, double purchase, double sales, double stockMin, double stockMax,
                          int discount, const QString &supplier);

    // Keeps the item's stock by batch or stops doing so, in one transaction (or the caller's).
    // Marked, the stock it holds in each warehouse becomes the batch without a number;
    // unmarked, its batch rows go (refused while a numbered batch holds stock).
    static SaveResult setBatchKept(int id, bool batch, int life);
    static constexpr int LifeMax = 5;   // digits of the shelf life

    static QString newCode();                      // a goods code of the working date no item carries
    static void setState(int id, const QString &state);
    static bool hasStock(int id);                  // rows in UKC, whatever their quantity
    static void remove(int id);                    // soft delete
    // One item's sales discount (one to three digits).
    static SaveResult setDiscount(int id, const QString &discount);
    // A hand-made pinyin code, stored as typed (at most 50); the next save of the item
    // computes it from the name again.
    static SaveResult setPinyin(int id, const QString &code);
    static constexpr int PinyinMax = 50;

    // The list with the custom field captions as column titles.
    static QString listStatement(const QString &where);
    // Column titles of the three custom fields as the list shows them.
    static QString customCaption(int n);
    // "theCS1 AS <title 1>,theCS2 AS <title 2>,theCS3 AS <title 3>" for a list statement.
    static QString customColumns();
    // "批发价" and "会员价" of the item (NULL when not set) for a list statement over SShop.
    static QString levelColumns();
};
