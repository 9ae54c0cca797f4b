#pragma once
// A stock-take (库存盘点) as the windows and the prints read it: the count of one warehouse,
// its lines with the book quantity (账面数量) when the goods came on the count, the counted
// quantity (实盘数量, none until counted) and the cost price that values the difference.
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

struct StockTakeLine
{
    qint64 id = 0;                   // UPD_List.ID
    qint64 goodsId = 0;              // SShop.ID
    QString code, name, spec, unit, category;
    double book = 0;                 // 账面数量
    std::optional<double> counted;   // 实盘数量; none: not counted yet
    double price = 0;                // cost price
    int bh = 0;                      // place on the sheet

    bool isCounted() const { return counted.has_value(); }
    // 盈亏数量: counted − book, 0 while not counted.
    double variance() const;
    // 盈亏金额: the variance at the cost price, to four decimals.
    double varianceAmount() const;
};

using StockTakeLines = QList<StockTakeLine>;

struct StockTakeHeader
{
    QString num;            // "PD240305-0001"
    QString workDate;       // the working date it was started on
    QString ware;
    QString handler;
    QString enteredBy;      // who started it
    QString remark;
    QString state;          // StockTakeService::openState() / doneState() / cancelledState()
    QString started;        // "yyyy-MM-dd hh:mm:ss"
    QString ended;          // when finished or cancelled
    QString endedBy;
    QString scope;          // which goods were put on it, as the user chose them
    QString surplusNum;     // the surplus bill (报溢单) it made, if any
    QString lossNum;        // the loss bill (报损单) it made, if any
};

// The footer of a count: gains and losses apart, and how many lines are not counted.
struct StockTakeVariance
{
    double gainQuantity = 0, gainAmount = 0;
    double lossQuantity = 0, lossAmount = 0;   // positive figures
    int lines = 0;
    int uncounted = 0;

    static StockTakeVariance of(const StockTakeLines &lines);
};
