#pragma once
// Settling the open amount of one trading bill, one part at a time: a purchase receipt
// paid (采购入库付款), a purchase return refunded (采购退货收款), a sales issue received
// (销售出库收款), a sales return paid back (销售退货付款). A settlement writes one
// settlement row, moves the amount from the header's open column to its paid column,
// moves the unit's balance and logs the money, all in one transaction.
//
// What was open is read again inside that transaction, so the amount is checked against
// the bill as it stands, not as a list showed it: a bill deleted or stored unposted
// ("预存") in the meantime is refused, and so is more than is still open. Amounts are
// compared as the books hold them, rounded to four decimals.
#include "bills/entry/entry_check.h"

#include <QString>

class SettlementService
{
public:
    enum Kind {
        PurchasePayment,        // TfrmJH_FK: UJH, theYF, UJH_FK
        PurchaseReturnReceipt,  // TfrmCG_O_SK: UCG_O, theYS, UCG_O_SK
        SalesReceipt,           // TfrmXS_SK: UXS, theYS, UXS_SK
        SalesReturnPayment      // TfrmXS_O_FK: UXS_O, theYF, UXS_O_FK
    };

    // The bill as the settlement reads it.
    struct Bill
    {
        qint64 id = 0;
        QString num;
        qint64 unitId = 0;
        double open = 0;        // the open amount, rounded to four decimals
        bool deleted = false;
        bool preStored = false; // only purchase receipts and sales issues can be
    };

    // What the dialog hands to the save; values are window texts.
    struct Input
    {
        qint64 billId = 0;      // header key (DJID)
        QString amount;
        QString method;
        QString person;
        QString date;           // "yyyy-MM-dd", the date of the settlement row
        QString remark;
    };

    // Money paid out (付款) rather than received (收款).
    static bool paying(Kind kind);
    // " 付款" / " 收款": what follows the bill number in the dialog's captions.
    static QString captionSuffix(Kind kind);

    // Zero as the books hold it: four decimals. The one test of "nothing open".
    static bool isZero(double amount);

    // Reads the bill with key `billId` into *bill. Refused (with the message to show)
    // when it does not exist, is deleted, is pre-stored or has nothing open.
    static EntryCheck canSettle(Kind kind, qint64 billId, Bill *bill);

    // The checks of the inputs, in order: amount empty, not a number, below zero, method,
    // person. Fields named: "amount", "method", "person".
    static EntryCheck check(Kind kind, const Input &input);

    // Checks, then in one transaction reads the bill again (canSettle, except that an
    // amount of 0 against nothing open passes), refuses an amount above the open amount,
    // and writes the settlement row, the unit's balance, the fund-flow row and the header
    // (which must change exactly one row). True when saved; a refusal in *refusal.
    // Throws DbError when a statement fails; then nothing is written.
    static bool settle(Kind kind, const Input &input, EntryCheck *refusal = nullptr);
};
