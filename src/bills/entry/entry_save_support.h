#pragma once
// What the saves of the goods bills share: the lines that hold goods, the money figures
// derived from the lines and the paid box, the header, the settlement on the spot, and
// reading a bill back.
#include "bills/entry/entry_bill.h"
#include "bills/entry/entry_check.h"
#include "bills/entry/entry_numbers.h"

#include <functional>

namespace EntrySave {

// The lines with goods, in grid order.
EntryLines goodsLines(const EntryBill &bill);

// Each figure rounded to the four decimals of the money columns.
struct Money
{
    double total = 0;        // sum of the line amounts
    double quantity = 0;     // sum of the line quantities
    double paid = 0;         // paid / received now
    double outstanding = 0;  // total - paid
};
Money money(const EntryBill &bill);

// The checks that follow the unit's: a warehouse, a handler, some goods, and numbers in
// the line cells (`columns` as EntryNumbers::checkLines takes them).
EntryCheck checkWareHandlerLines(const EntryBill &bill, const EntryNumbers::Columns &columns);

// The texts of the settlement checks, which name payment or receipt.
struct MoneyTexts
{
    QString paidEmpty;   // the paid box is empty
    QString paidName;    // the paid box's caption, named when it is not a number
    QString paidOver;    // paid more than the total
    QString noMethod;    // no payment / receipt method
    QString noPerson;    // no payer / payee
};
// The settlement checks, in this order: paid box empty, not a number, over the total,
// then the method and the person.
EntryCheck checkMoney(const EntryBill &bill, const MoneyTexts &texts);

// A number text of a window as a value to bind; empty counts as 0.
double value(const QString &text);

// A line's table keeps thePrice and theCount in the goods' base unit (EntryTotals::basePrice,
// baseQuantity) and, in these columns after the specified ones, the line as keyed: its
// unit, the unit's rate, the quantity and the price in it; then its batch (BatchLines).
QString keyedColumns();                        // ",theUName,theRate,theUCount,theUPrice,thePH,theMade,theExpire"
QString keyedMarks();                          // ",?,?,?,?,?,?,?"
QVariantList keyedValues(const EntryLine &line);

// How a goods bill names its header table and the columns that differ between kinds.
struct HeaderTable
{
    QString table;         // "UJH", "UXS"
    QString linesTable;    // "UJH_List", "UXS_List"
    QString numPrefix;     // bill number prefix: "CG", "XS"
    QString balanceColumn; // what is left to settle: "theYF" (payable), "theYS" (receivable)
    QString billName;      // "采购入库单", named when a re-edit is refused
    bool preStore = true;  // the header has theYC (pre-store); return bills have none
};

// A re-edit (bill.editNum set) is allowed only for a pre-stored bill that is not deleted;
// passes for a new bill.
EntryCheck checkEditable(const HeaderTable &t, const EntryBill &bill);

// Inside the caller's transaction: numbers a new bill and inserts its header, or rewrites
// the header of the re-edited one and deletes its old lines. Returns the bill number.
QString writeHeader(const HeaderTable &t, const EntryBill &bill, const Money &m);

// The settlement on the spot of a final bill: the payment / receipt row, the unit's
// payable / receivable balance by the open amount and the fund-flow row.
struct Settlement
{
    QString table;          // "UJH_FK", "UXS_SK"
    QString personColumn;   // "theFKR", "theSKR"
    QString dateColumn;     // "FKDate", "SKDate"
    QString flowType;       // fund-flow type: "采购入库录入"
    bool moneyIn = false;   // the fund-flow row books the amount as money in (else out)
    // Posts the open amount: TfrmDM::YF_Up / YS_Up for a receipt or issue, YF_Do / YS_Do
    // for a return (what the unit is owed shrinks).
    void (*balance)(qint64 unitId, double amount) = nullptr;
};
void postSettlement(const Settlement &s, const QString &billNum, const EntryBill &bill, const Money &m);

// Aliases of the header statement of a bill read back that differ between kinds; the others
// are 联系人, 联系电话, 地址, 仓库名称, 经手人, 备注 and UID.
struct HeaderAliases
{
    QString date;     // "采购日期"
    QString unit;     // "供应商"
    QString method;   // "付款方式"
};

// The save of a goods bill, in one transaction: `check` (run inside it, so that what it
// reads cannot change before the postings) and the re-edit check, then the header
// (writeHeader), each goods line in grid order through `writeLine` with its line number
// 1, 2, ..., and for a final bill the settlement (postSettlement). Returns the bill
// number; a refused check comes back in *refusal with an empty number. Throws DbError
// when a statement fails; then nothing is written.
using LineWriter = std::function<void(const QString &billNum, const EntryLine &line, int lineNumber)>;
QString saveBill(const HeaderTable &t, const Settlement &s, const EntryBill &bill,
                 const std::function<EntryCheck()> &check, EntryCheck *refusal, const LineWriter &writeLine);

// A pre-stored bill for re-editing: `headerStatement` and `linesStatement` (see readLines)
// with the bill number bound. False when the header statement finds no row.
bool loadBill(const QString &headerStatement, const HeaderAliases &aliases, const QString &linesStatement,
              const QString &billNum, EntryBill *bill);

// Lines of a bill read back for re-editing, ordered by their line number. `statement`
// selects 商品编码, 商品名称, 规格型号, 单位, 单价, [折扣,] 数量, 金额, 备注, SID with the
// bill number bound, the figures as keyed (see keyedSelect), 换算 the unit's rate, and
// 批号, 生产日期, 有效期至 the batch (empty: goods not kept by batch, or no number).
// keyedSelect(L, S): those columns for the lines table aliased L joined with SShop S.
EntryLines readLines(const QString &statement, const QString &billNum);
QString keyedSelect(const QString &lines);

} // namespace EntrySave
