#pragma once
// The stock-take (库存盘点): start a count of one warehouse, record counted quantities as
// often as the user likes (暂存), and finish it (完成盘点) by posting the differences as one
// surplus bill and one loss bill through StockBillService, so stock, the goods ledger and
// every report see ordinary bills. A count may also be cancelled (作废) while open.
//
// The difference of a line is counted against its book quantity (the stock when the goods
// came on the count) and applied to the stock as it stands when the count is finished, so
// sales and receipts saved while the count was open are kept.
//
// Every action is one transaction; a refusal comes back as its message with nothing
// written. DbError is thrown when a statement fails; then nothing is written either.
#include "bills/stocktake/stock_take.h"
#include "spreadsheet/sheet_table.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

class StockTakeService
{
public:
    static QString openState();        // "盘点中"
    static QString doneState();        // "已完成"
    static QString cancelledState();   // "已作废"
    static QString surplusLedgerType();   // "盘点报溢"
    static QString lossLedgerType();      // "盘点报损"

    struct Start
    {
        QString ware;
        QString handler;
        QString remark;
        QStringList categories;   // empty: every category
        // A further filter on the goods' own columns (theNum, theName, thePY, theStand,
        // theUnit, Remark), as " AND (...)" fragments with "?" placeholders, and its values.
        QString goodsWhere;
        QVariantList goodsValues;
        QString scope;            // the choice in words, kept with the count
    };

    // Puts every goods item in use that matches on a new count of the warehouse with its
    // stock there now (0 without a stock row) and its cost price, and records the moment.
    // Refused when a matching item is already on an open count of the same warehouse.
    // Returns the new count's number ("PD" + date + sequence); empty when refused.
    static QString start(const Start &start, QString *refusal);

    static StockTakeHeader header(const QString &num);   // throws DbError when there is none
    static StockTakeLines lines(const QString &num);     // in sheet order
    // The open counts of the given warehouses (all when empty), oldest first.
    static QList<StockTakeHeader> openCounts(const QStringList &wares = {});

    // Adds a goods item that is not on the count yet, with its stock and cost now. Refused
    // when the count is not open or the goods is on another open count of the warehouse.
    // Returns the new line (id 0 when refused).
    static StockTakeLine addGoods(const QString &num, qint64 goodsId, QString *refusal);

    // Counted quantities by line id; none: back to not counted.
    using Counts = QList<QPair<qint64, std::optional<double>>>;

    // 暂存: writes the counted quantities. Refused when the count is not open or a quantity
    // is negative.
    static bool saveCounts(const QString &num, const Counts &counts, QString *refusal);

    struct Finished
    {
        QString surplusNum;   // empty when nothing was found over the book
        QString lossNum;      // empty when nothing was missing
    };
    // 完成盘点: writes `pending`, then takes the lines not counted as unchanged or, with
    // `uncountedAsZero`, as counted 0, and posts the gains as one surplus bill and the
    // losses as one loss bill (ledger types "盘点报溢" / "盘点报损"), dated the working date,
    // with the count's warehouse and handler; marks the count done with the bills' numbers.
    // A refusal (the count not open, the stock bill's own checks) writes nothing.
    static Finished finish(const QString &num, const Counts &pending, bool uncountedAsZero, QString *refusal);

    // 作废: an open count is marked cancelled; nothing is posted.
    static bool cancel(const QString &num, QString *refusal);

    // Counts read from a spreadsheet with the columns 商品编码 and 实盘数量: every row is
    // checked first (a bad quantity names its row, unknown codes are listed) and nothing is
    // applied when one is wrong. A goods item not on the count yet is added; an item listed
    // twice gets the sum of its rows. Returns how many goods items got a count.
    struct SheetResult
    {
        bool ok = false;
        QString message;
        int applied = 0;
    };
    static const QStringList &sheetTitles();   // 商品编码, 实盘数量
    static SheetResult importCounts(const QString &num, const SheetTable &table);

    // The goods found by a scanned or typed code: the goods in use whose code is exactly
    // the text (blind to case); 0 when none.
    static qint64 goodsByCode(const QString &code);
};
