#pragma once
// A sale at the front desk as the till holds it while the cashier scans: its lines, the
// member it is sold to and, at 结账, the money taken by method.
#include <QList>
#include <QString>
#include <QtGlobal>

struct RetailLine
{
    qint64 goodsId = 0;
    QString code, name, unit;
    double factor = 1;      // base units in `unit`: 1 for the base unit, 24 for a carton of 24
    double price = 0;       // price of one `unit` before the line discount
    double discount = 100;  // percent
    double quantity = 1;
    double purchase = 0;    // the goods' purchase price, the cost of last resort

    // price × quantity × discount, rounded to cents (halves away from zero): the lines of
    // a sale add up to what the customer pays.
    double amount() const;
};

// The member a sale is made to (F8): the unit it is saved to, the price level its lines
// are priced at and the member's discount.
struct RetailMember
{
    qint64 unitId = 0;   // SUnits.ID; 0: no member, the sale goes to "零售客户"
    QString name, card;
    QString level;       // 批发价 or 会员价; empty: the sales price
    int discount = 100;  // percent
};

struct RetailPayment
{
    QString method;     // a payment method (SAccount)
    double amount = 0;
};

struct RetailSale
{
    qint64 holdId = 0;     // the held sale this one was resumed from; 0: none
    RetailMember member;
    QString ware;
    QString handler;
    QList<RetailLine> lines;
    // At 结账: the money handed over by method, each method once. Only cash may exceed what
    // is due; the excess is the change.
    QList<RetailPayment> payments;
    double openingFloat = 0;         // the float of the shift this sale opens, if it opens one

    double total() const;       // the sum of the line amounts
    double quantity() const;    // the sum of the quantities
    double handed() const;      // the sum of the payments
    double cashHanded() const;  // the cash handed over
    double change() const;      // handed() − total(), never below 0
    // What each method pays of the sale: as handed, but cash less the change; methods that
    // pay nothing left out.
    QList<RetailPayment> settled() const;
};
