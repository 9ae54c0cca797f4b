#pragma once
// Cost price after a receipt, and the prices and discounts proposed to the bill windows.
#include <QString>
#include <QStringList>
#include <QtGlobal>

class Costing
{
public:
    // The six cost methods, as the shop settings store them.
    static const QStringList &methods();

    // New cost of a receipt line by `method`; see TfrmDM::myShopCB for the arguments.
    // `history`: the prices of the live, posted (not pre-stored) receipt lines of the goods
    // into the warehouse, oldest first; `stockCount` / `stockCost`: the stock row as it is now (0 / 0 when
    // missing). Throws DbError for an unknown method.
    static double newCost(const QString &method, const QList<double> &history, double stockCount,
                          double stockCost, double quantity, double price, bool alreadyInStock);

    static void myShopCB(qint64 goodsId, double quantity, const QString &ware, double price,
                         bool alreadyInStock);

    // Cost of a stock row that held `held` at `heldCost` after `quantity` (> 0) arrives at
    // `arrivingCost`: the quantity-weighted average; a row that held no stock (or less than
    // none) or had no cost (0) takes the arriving cost. Nothing arriving keeps the cost.
    static double arrivalCost(double held, double heldCost, double quantity, double arrivingCost);

    // See TfrmDM::moveCost.
    static void moveCost(const QString &from, const QString &to, qint64 goodsId, double quantity);

    static QString myRetJHPrice(qint64 goodsId, qint64 unitId);
    static QString myRetXSPrice(qint64 goodsId, qint64 unitId);
    static QString myRetZK(const QString &category);
    // The price of the newest live line of the goods on a bill of the trading unit
    // (`header`, `lines`: "UJH", "UJH_List"), in the unit `unitName` holding `factor` base
    // units: the keyed price when the line was keyed in that unit, else its base price
    // times the factor. False when there is no such line.
    static bool lastUnitPrice(const QString &header, const QString &lines, qint64 goodsId, qint64 unitId,
                              const QString &unitName, double factor, double *price);
};
