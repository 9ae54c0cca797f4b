/*
 * Checks and saves payment and receipt bills. The two kinds differ only in the table, columns,
 * texts and balance routine held in a KindDef, which def selects by kind. check walks the unit,
 * amount, method and handler and stops at the first failure. save reruns that check inside
 * TransactionGuard::retryOnce, then under one guard draws a bill number, inserts the header row,
 * lowers the unit's balance and writes the fund-flow row before committing. Both steps read the
 * amount through amountOf, so a lone sign reads the same way in check and in save.
 */
#include "bills/entry/money_bill_service.h"
#include "bills/entry/entry_numbers.h"
#include "posting/num_text.h"
#include "posting/tfrm_dm.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <cmath>

namespace {

// There is one fixed instance per kind; the message fields are the texts that check hands back in
// its refusals.
struct KindDef
{
    QString table;          // "UFK"
    QString amountColumn;   // "theFK"
    QString prefix;         // bill number prefix "FK"
    QString flowType;       // fund-flow type
    bool moneyIn;           // the fund-flow row books money in (receipt) or out (payment)
    // This is called with the signed amount after the header insert: YF_Do for payments, YS_Do for
    // receipts.
    void (*balanceDown)(qint64 unitId, double amount);
    QString noUnit;
    QString amountName;     // caption of the amount box
    QString amountZero;
    QString noMethod;
};

const KindDef &def(MoneyBillService::Kind kind)
{
    static const KindDef payment{QStringLiteral("UFK"), QStringLiteral("theFK"), QStringLiteral("FK"),
                                 QStringLiteral("付款单录入"), false, &TfrmDM::YF_Do,
                                 QStringLiteral("供应商 不能为空！ 请在 供应商 处 按回车 选择 供应商！"),
                                 QStringLiteral("付款金额"), QStringLiteral("付款金额 不能等于零！"),
                                 QStringLiteral("请选择 付款方式！")};
    static const KindDef receipt{QStringLiteral("USK"), QStringLiteral("theSK"), QStringLiteral("SK"),
                                 QStringLiteral("收款单录入"), true, &TfrmDM::YS_Do,
                                 QStringLiteral("客户名称 不能为空！ 请在 客户名称 处 按回车 选择 客户名称！"),
                                 QStringLiteral("收款金额"), QStringLiteral("收款金额 不能等于零！"),
                                 QStringLiteral("请选择 收款方式！")};
    // Any kind other than Payment gets the receipt set.
    return kind == MoneyBillService::Payment ? payment : receipt;
}

// The amount as keyed: a lone sign ("-", ".-") or an empty box reads as zero. False when
// the text is no number at all.
bool amountOf(const QString &text, double *value)
{
    const QString t = text.trimmed();
    // A sign without digits counts as zero, so check refuses it as a zero amount rather than as a
    // non-number.
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String(".-")) {
        *value = 0;
        return true;
    }
    return parseNumber(t, value);
}

} // namespace

EntryCheck MoneyBillService::check(Kind kind, const MoneyBill &bill)
{
    const KindDef &d = def(kind);
    if (bill.unitId == 0)
        return EntryCheck::fail(d.noUnit, QStringLiteral("unit"));
    double amount = 0;
    // A text that is no number goes to EntryNumbers::checkBox for its message, which names the
    // amount box by its caption.
    if (!amountOf(bill.amount, &amount))
        return EntryNumbers::checkBox(bill.amount, d.amountName, QStringLiteral("amount"));
    // Zero as the books hold it: four decimals.
    if (Sql::money(std::fabs(amount)) == 0)
        return EntryCheck::fail(d.amountZero, QStringLiteral("amount"));
    if (bill.method.isEmpty())
        return EntryCheck::fail(d.noMethod, QStringLiteral("method"));
    if (bill.handler.isEmpty())
        return EntryCheck::fail(QStringLiteral("请选择 经手人！"), QStringLiteral("handler"));
    return EntryCheck::pass();
}

QString MoneyBillService::save(Kind kind, const MoneyBill &bill, EntryCheck *refusal)
{
    // The check runs inside the retried body, so a second attempt checks the bill again before it
    // writes anything.
    return TransactionGuard::retryOnce([&]() -> QString {
        const EntryCheck c = check(kind, bill);
        if (!c.ok()) {
            // A refusal returns before any guard is opened, so no statement runs.
            if (refusal)
                *refusal = c;
            return {};
        }
        const KindDef &d = def(kind);
        double keyed = 0;
        // The result is ignored because check has just accepted this text; the amount keeps its
        // keyed sign.
        amountOf(bill.amount, &keyed);
        const double amount = Sql::money(keyed);

        TransactionGuard guard;
        // The number is drawn after the guard opens, inside the same transaction as the insert
        // that uses it.
        const QString num = TfrmDM::NewDJNum(d.table, d.prefix, QStringLiteral("-"));
        TfrmDM::mySQL(QStringLiteral("Insert Into %1(theDate,theNum,UID,theDel,%2,AName,UName,IName,Remark,theDX,myDate,"
                                     "MName) Values(?,?,?,?,?,?,?,?,?,?,?,?)")
                          .arg(d.table, d.amountColumn),
                      {myWorkDate, num, bill.unitId, QStringLiteral("否"), amount, bill.method, bill.handler, myUserName,
                       bill.remark, TfrmDM::NumToChar(std::fabs(amount)), bill.billDate, bill.unitName});
        d.balanceDown(bill.unitId, amount);
        // A receipt books the amount in the first money argument and a payment in the second, with
        // 0 in the other; a negative amount stays negative.
        TfrmDM::SaveList(d.flowType, num, d.moneyIn ? amount : 0, d.moneyIn ? 0 : amount, bill.method, bill.handler,
                         myUserName);
        guard.commit();
        return num;
    });
}
