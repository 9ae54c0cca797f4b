/*
 * Records settlements against the open amount of trading bills. One KindDef row per kind names the
 * tables, columns, direction and balance function, and every method reaches it through def.
 * canSettle lets a dialog refuse a bill before anything is typed, and check validates the typed
 * texts. settle repeats check, then reads the bill again inside a transaction and applies the same
 * bill refusals. Only then does it write the settlement row, the balance, the fund flow and the
 * header, and commit. Every refusal returns before any statement writes.
 */
#include "bills/entry/settlement_service.h"
#include "bills/entry/entry_numbers.h"
#include "posting/num_text.h"
#include "posting/tfrm_dm.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <QSqlQuery>

namespace {

struct KindDef
{
    QString header;        // header table
    QString openColumn;    // theYF / theYS
    QString table;         // settlement table
    QString personColumn;  // theFKR / theSKR
    QString dateColumn;    // FKDate / SKDate
    QString flowType;      // fund-flow type
    bool paying;           // money out
    bool hasPreStore;      // the header has theYC
    // settle calls this with the bill's unit and the settled amount; each of the four kinds uses a
    // different TfrmDM function.
    void (*balance)(qint64 unitId, double amount);
};

const KindDef &def(SettlementService::Kind kind)
{
    // Indexed by the enum value, so the rows must stay in the order of SettlementService::Kind.
    static const KindDef defs[] = {
        {QStringLiteral("UJH"), QStringLiteral("theYF"), QStringLiteral("UJH_FK"), QStringLiteral("theFKR"),
         QStringLiteral("FKDate"), QStringLiteral("采购入库付款"), true, true, &TfrmDM::YF_Do},
        {QStringLiteral("UCG_O"), QStringLiteral("theYS"), QStringLiteral("UCG_O_SK"), QStringLiteral("theSKR"),
         QStringLiteral("SKDate"), QStringLiteral("采购退货收款"), false, false, &TfrmDM::YF_Up},
        {QStringLiteral("UXS"), QStringLiteral("theYS"), QStringLiteral("UXS_SK"), QStringLiteral("theSKR"),
         QStringLiteral("SKDate"), QStringLiteral("销售出库收款"), false, true, &TfrmDM::YS_Do},
        {QStringLiteral("UXS_O"), QStringLiteral("theYF"), QStringLiteral("UXS_O_FK"), QStringLiteral("theFKR"),
         QStringLiteral("FKDate"), QStringLiteral("销售退货付款"), true, false, &TfrmDM::YS_Up},
    };
    return defs[kind];
}

// "付" or "收": the texts of a paying and a receiving settlement differ by this word.
QString word(const KindDef &d)
{
    return d.paying ? QStringLiteral("付") : QStringLiteral("收");
}

// The open amount's name: "应付金额" / "应收金额".
QString openName(const KindDef &d)
{
    return QStringLiteral("应%1金额").arg(word(d));
}

bool readBill(const KindDef &d, qint64 billId, SettlementService::Bill *bill)
{
    // theYC is selected only where hasPreStore is set, so it is column 5 only then; for the other
    // kinds preStored stays false without reading it.
    QSqlQuery q = Sql::exec(QStringLiteral("select ID, theNum, UID, %1, theDel%2 from %3 Where (ID = ?)")
                                .arg(d.openColumn, d.hasPreStore ? QStringLiteral(", theYC") : QString(), d.header),
                            {billId});
    if (!q.next())
        return false;
    bill->id = q.value(0).toLongLong();
    bill->num = q.value(1).toString();
    bill->unitId = q.value(2).toLongLong();
    // Rounded here, so that isZero and the amount-above-open test in settle both compare the value
    // as the books hold it.
    bill->open = Sql::money(q.value(3).toDouble());
    bill->deleted = q.value(4).toString() == QStringLiteral("是");
    bill->preStored = d.hasPreStore && q.value(5).toString() == QStringLiteral("是");
    return true;
}

// Refusals about the bill itself; `zeroOpen` also refuses a bill with nothing open.
EntryCheck billState(const KindDef &d, const SettlementService::Bill &b, bool found, qint64 billId, bool zeroOpen)
{
    const QString w = word(d);
    // The order decides which message wins: missing, then deleted, then pre-stored, then nothing
    // open. A missing bill is named by its key because b then holds no number.
    if (!found)
        return EntryCheck::fail(QStringLiteral("单据 %1 不存在，不能%2款！").arg(billId).arg(w), QString());
    if (b.deleted)
        return EntryCheck::fail(QStringLiteral("单号 %1 已删除，不能%2款！").arg(b.num, w), QString());
    if (b.preStored)
        return EntryCheck::fail(QStringLiteral("单号 %1 是预存单据，不能%2款！").arg(b.num, w), QString());
    if (zeroOpen && SettlementService::isZero(b.open))
        return EntryCheck::fail(QStringLiteral("单号 %1 %2 为零，不能%3款！").arg(b.num, openName(d), w), QString());
    return EntryCheck::pass();
}

} // namespace

bool SettlementService::paying(Kind kind) { return def(kind).paying; }

QString SettlementService::captionSuffix(Kind kind)
{
    return QStringLiteral(" %1款").arg(word(def(kind)));
}

bool SettlementService::isZero(double amount) { return Sql::money(amount) == 0; }

EntryCheck SettlementService::canSettle(Kind kind, qint64 billId, Bill *bill)
{
    const KindDef &d = def(kind);
    Bill b;
    const bool found = readBill(d, billId, &b);
    // b is copied out even when the bill was not found, which leaves the defaults in *bill.
    if (bill)
        *bill = b;
    return billState(d, b, found, billId, true);
}

EntryCheck SettlementService::check(Kind kind, const Input &input)
{
    const KindDef &d = def(kind);
    const QString w = word(d);
    const QString amountName = QStringLiteral("%1款金额").arg(w);
    const QString amount = QStringLiteral("amount");
    // A blank amount is refused before parsing, so it gets its own message rather than the
    // number-format one.
    if (input.amount.trimmed().isEmpty())
        return EntryCheck::fail(QStringLiteral("%1 不能为空，请录入 %1！").arg(amountName), amount);
    double value = 0;
    if (!parseNumber(input.amount, &value))
        return EntryNumbers::checkBox(input.amount, amountName, amount);
    // Only digits and "." can be typed; a pasted "-" would settle backwards.
    if (Sql::money(value) < 0)
        return EntryCheck::fail(QStringLiteral("%1 不能小于零，请重新录入！").arg(amountName), amount);
    if (input.method.isEmpty())
        return EntryCheck::fail(QStringLiteral("请选择 %1款方式！").arg(w), QStringLiteral("method"));
    if (input.person.isEmpty())
        return EntryCheck::fail(QStringLiteral("请选择 %1款人！").arg(w), QStringLiteral("person"));
    return EntryCheck::pass();
}

bool SettlementService::settle(Kind kind, const Input &input, EntryCheck *refusal)
{
    const auto refuse = [refusal](const EntryCheck &c) {
        if (refusal)
            *refusal = c;
        return false;
    };
    EntryCheck c = check(kind, input);
    if (!c.ok())
        return refuse(c);
    const KindDef &d = def(kind);
    double keyed = 0;
    // check has already accepted this text, so the parse result is not tested again.
    parseNumber(input.amount, &keyed);
    const double amount = Sql::money(keyed);

    TransactionGuard guard;
    Bill b;
    const bool found = readBill(d, input.billId, &b);
    // zeroOpen is false here. A bill with nothing open is therefore refused only by the amount
    // test below, and only when the amount is above zero.
    c = billState(d, b, found, input.billId, false);
    if (!c.ok())
        return refuse(c);
    // Both sides are rounded. With 100 open, 100.00004 rounds to 100 and passes, while 100.0001 is
    // refused.
    if (amount > b.open)
        return refuse(EntryCheck::fail(QStringLiteral("%1款金额 大于 %2，请重新录入！").arg(word(d), openName(d)),
                                       QStringLiteral("amount")));

    TfrmDM::mySQL(QStringLiteral("Insert Into %1(theNum, theMoney, AName, %2, %3, Remark) Values (?, ?, ?, ?, ?, ?)")
                      .arg(d.table, d.personColumn, d.dateColumn),
                  {b.num, amount, input.method, input.person, input.date, input.remark});
    d.balance(b.unitId, amount);
    // The amount goes into the second money argument for a paying kind and into the first for a
    // receiving one, with the other argument left 0.
    TfrmDM::SaveList(d.flowType, b.num, d.paying ? 0 : amount, d.paying ? amount : 0, input.method, input.person,
                     myUserName);
    // The paid column is read inside the transaction. For example, with 100 open, 20 paid and an
    // amount of 30, the header ends with 70 open and 50 paid.
    const double paid = Sql::scalar(QStringLiteral("select theSJ from %1 Where (ID = ?)").arg(d.header), {b.id}).toDouble();
    QSqlQuery u = Sql::exec(QStringLiteral("Update %1 Set %2=?, theSJ=? Where (ID=?) AND (theDel='否')")
                                .arg(d.header, d.openColumn),
                            {Sql::money(b.open - amount), Sql::money(paid + amount), b.id});
    // The update skips a deleted header. If it does not change exactly one row, the throw comes
    // before commit, so the writes above are not committed.
    if (u.numRowsAffected() != 1)
        throw DbError(QStringLiteral("单号 %1 的单据头未能更新（%2 行），结算已撤销。").arg(b.num).arg(u.numRowsAffected()));
    guard.commit();
    return true;
}
