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
    double price = 0;       // unit price before the line discount
    double discount = 100;  // percent
    double quantity = 1;
    double purchase = 0;    // the goods' purchase price, the cost of last resort

    // price × quantity × discount, to the four decimals of the money columns.
    double amount() const;
};

struct RetailPayment
{
    QString method;     // a payment method (SAccount)
    double amount = 0;
};

struct RetailSale
{
    qint64 holdId = 0;     // the held sale this one was resumed from; 0: none
    qint64 memberId = 0;   // SUnits.ID of the member; 0: sold to "零售客户"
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
