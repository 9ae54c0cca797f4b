#pragma once
// The front desk (零售收银): the goods a scanned code names, a line priced for the sale,
// the money check of 结账 and the posting of the sale as an ordinary sales issue, fully
// paid, with one settlement row per payment method; held sales (挂单) kept in the
// database until they are resumed and paid.
#include "bills/retail/retail_sale.h"
#include "masterdata/goods_units.h"

#include <QStringList>
#include <QVariantList>

// A line of a sale as a refund at the till sees it: one per goods item, at the price the
// customer paid for one (after the line discount).
struct RefundLine
{
    qint64 goodsId = 0;
    QString code, name, unit;
    double price = 0;
    double sold = 0;
    double returned = 0;   // already taken back at the till
    double quantity = 0;   // to take back now
    double amount() const;
};

struct RefundSale
{
    QString num;          // the sale's bill number
    qint64 unitId = 0;
    QString unitName;
    QString ware;
    QList<RefundLine> lines;
    double total() const;   // the refund of the quantities to take back now
};

class RetailService
{
public:
    // "现金": the method that gives change and opens the drawer.
    static QString cashMethod();
    // "零售客户": the unit a sale without a member is saved to, made on first use.
    static QString walkInName();

    // The payment methods in use, 现金 first, the others in register order.
    static QStringList paymentMethods();

    // The goods in use that the scanned or typed text names: a barcode of any of its units
    // (GoodsUnits::findBarcode; *unit gets the unit it marks), else its goods code exactly
    // (*unit: the base unit, name empty). 0 when none.
    static qint64 goodsByCode(const QString &code, GoodsUnit *unit = nullptr);
    // A line of one of goods `goodsId` in `unit` (name empty: the base unit) for `member`:
    // at the member's level price of that unit when it is set, else the unit's sales
    // price; at the goods' discount, or the member's when that is lower. False when the
    // goods is not in use.
    static bool lineFor(qint64 goodsId, RetailLine *line, const RetailMember &member = {}, const GoodsUnit &unit = {});
    // The member (F8) whose card or phone is `key`; false with the message in *refusal
    // when none is found or the card may not be used.
    static bool findMember(const QString &key, RetailMember *member, QString *refusal);

    // The checks of a typed quantity, price or discount; empty when the value may be used,
    // else the message. The value read is written to *value.
    static QString checkQuantity(const QString &text, double *value);
    static QString checkPrice(const QString &text, double *value);
    static QString checkDiscount(const QString &text, double *value);

    // The check of the money at 结账: some lines, each method once and not negative, the
    // methods other than cash not more than the amount due, and everything handed over
    // covering it (else the shortfall is named). Empty when the sale may be posted.
    static QString checkPayment(const RetailSale &sale);

    // Posts the sale in one transaction: the sales issue to the member or to 零售客户
    // (made when missing) with its stock, ledger, cost, daily totals and the settlement
    // rows by method; the till's record of the cash handed over and the change; the held
    // sale it came from is removed; the sale joins the cashier's open shift (交班), which it
    // opens with the sale's opening float when there is none. Returns the bill number; a refusal (the money check,
    // or the sales issue's own checks such as the stock) comes back in *refusal with an
    // empty number. Throws DbError when a statement fails; then nothing is written.
    static QString checkout(const RetailSale &sale, QString *refusal);

    // True when the text has the form of a sales issue's number ("XS240305-0001").
    static bool looksLikeSaleNumber(const QString &text);
    // The posted, live sales issue `num` with what each of its goods may still take back;
    // false when there is none.
    static bool saleForRefund(const QString &num, RefundSale *sale);
    // Takes back the quantities of `sale` in one transaction: a sales return to the sale's
    // unit and warehouse, paid back in cash, and the till's record of what came back of
    // which sale. Refused when nothing comes back, or more than a goods item has left (the
    // quantities already returned are read again inside the transaction). Returns the
    // return's bill number; a refusal comes back in *refusal. Throws DbError.
    // The return joins the cashier's open shift (opened with `openingFloat` when none is).
    static QString refund(const RefundSale &sale, const QString &handler, QString *refusal, double openingFloat = 0);

    // Holds: writes the sale (replacing the held sale it was resumed from) and returns the
    // held sale's key. Posts nothing. Throws DbError.
    static qint64 hold(const RetailSale &sale);
    // The held sale's lines and member, with holdId set; false when it is gone.
    static bool resume(qint64 holdId, RetailSale *sale);
    // Throws the held sale away.
    static void dropHold(qint64 holdId);
    // The held sales by time, but `except`: 挂单时间, 数量, 金额, 会员, 收银员, ID.
    static QString holdsStatement();
    static QVariantList holdsValues(qint64 except);
};
