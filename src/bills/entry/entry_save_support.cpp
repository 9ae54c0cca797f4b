/*
 * Shared steps of saving a goods bill and reading one back for re-editing. saveBill runs
 * everything inside one transaction in a fixed order: the caller's check, then checkEditable, then
 * writeHeader, then each goods line through the caller's writer, and for a final bill
 * postSettlement. The money figures come from EntryTotals over the lines and the paid box, rounded
 * with Sql::money before they are compared or written. keyedColumns, keyedMarks and keyedValues
 * store each line as keyed, with its batch, so that readLines can recover it through a statement
 * built with keyedSelect.
 */
#include "bills/entry/entry_save_support.h"
#include "bills/entry/batch_lines.h"
#include "bills/entry/entry_totals.h"
#include "posting/num_text.h"
#include "posting/tfrm_dm.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <QSqlRecord>

namespace EntrySave {

// Only rows with goods are kept, so empty grid rows never reach the checks, the line writer or the
// line numbering.
EntryLines goodsLines(const EntryBill &bill)
{
    EntryLines out;
    for (const EntryLine &l : bill.lines)
        if (l.goodsId != 0)
            out.append(l);
    return out;
}

double value(const QString &text)
{
    return EntryTotals::number(text);
}

QString keyedColumns() { return QStringLiteral(",theUName,theRate,theUCount,theUPrice") + BatchLines::columns(); }

QString keyedMarks() { return QStringLiteral(",?,?,?,?") + BatchLines::marks(); }

// The values follow the order of keyedColumns and keyedMarks; a line with an empty factor binds a
// rate of 1 (EntryTotals::factor).
QVariantList keyedValues(const EntryLine &l)
{
    // A line given without its unit's name (a caller other than a window) is in the base
    // unit: stored as empty text, like the other text columns left empty.
    return QVariantList{l.unit.isNull() ? QStringLiteral("") : l.unit, EntryTotals::factor(l), value(l.quantity),
                        value(l.price)}
        + BatchLines::values(l);
}

// Example: a line saved with theRate 12 and theUName "箱" reads back as unit 箱 with its theUPrice,
// theUCount and 换算 12. A line with theRate 0 reads back in SShop.theUnit with thePrice, theCount
// and 换算 1.
QString keyedSelect(const QString &lines)
{
    // Lines written before units existed have theRate 0: the base unit.
    // A line saved without its unit's name is in the base unit.
    return QStringLiteral("CASE WHEN %1.theRate > 0 AND %1.theUName <> '' THEN %1.theUName ELSE SShop.theUnit END as 单位,"
                          "CASE WHEN %1.theRate > 0 THEN %1.theUPrice ELSE %1.thePrice END as 单价,"
                          "CASE WHEN %1.theRate > 0 THEN %1.theUCount ELSE %1.theCount END as 数量,"
                          "CASE WHEN %1.theRate > 0 THEN %1.theRate ELSE 1 END as 换算,"
                          "%1.thePH as 批号,%1.theMade as 生产日期,%1.theExpire as 有效期至")
        .arg(lines);
}

Money money(const EntryBill &bill)
{
    const EntryTotals t = EntryTotals::of(bill.lines);
    // Rounded to the four decimals of the money columns like the ledger and the balances,
    // so that the stored open amount equals what the unit's balance grew by, and settling
    // exactly that amount later leaves nothing over.
    Money m;
    m.total = Sql::money(t.amount);
    m.quantity = Sql::money(t.quantity);
    m.paid = Sql::money(value(bill.paid));
    // The difference is taken between two figures that are already rounded, so a bill paid in full
    // gives exactly 0.
    m.outstanding = Sql::money(m.total - m.paid);
    return m;
}

// The first failing check wins, so a missing warehouse is reported before a missing handler or a
// bad line cell. The number check sees only the lines that hold goods.
EntryCheck checkWareHandlerLines(const EntryBill &bill, const EntryNumbers::Columns &columns)
{
    if (bill.ware.isEmpty())
        return EntryCheck::fail(QStringLiteral("请选择 仓库名称！"), QStringLiteral("ware"));
    if (bill.handler.isEmpty())
        return EntryCheck::fail(QStringLiteral("请选择 经手人！"), QStringLiteral("handler"));
    const EntryLines lines = goodsLines(bill);
    if (lines.isEmpty())
        return EntryCheck::fail(QStringLiteral("商品信息 不能为空！ 请重新选择！"), QStringLiteral("grid"));
    return EntryNumbers::checkLines(lines, columns);
}

EntryCheck checkMoney(const EntryBill &bill, const MoneyTexts &texts)
{
    const QString paid = QStringLiteral("paid");
    if (bill.paid.isEmpty())
        return EntryCheck::fail(texts.paidEmpty, paid);
    EntryCheck c = EntryNumbers::checkBox(bill.paid, texts.paidName, paid);
    if (!c.ok())
        return c;
    // A negative outstanding amount means more was paid than the total: total 100 with paid 120
    // leaves -20 and is refused, while paid 100 leaves 0 and passes. The method and the person are
    // still required when paid is 0.
    if (money(bill).outstanding < 0)
        return EntryCheck::fail(texts.paidOver, paid);
    if (bill.method.isEmpty())
        return EntryCheck::fail(texts.noMethod, QStringLiteral("method"));
    if (bill.person.isEmpty())
        return EntryCheck::fail(texts.noPerson, QStringLiteral("person"));
    return EntryCheck::pass();
}

// A new bill passes without a query. A re-edit needs a header row with its number that is marked
// pre-stored and not deleted. The refusal names no field, so no input gets the focus.
EntryCheck checkEditable(const HeaderTable &t, const EntryBill &bill)
{
    if (bill.editNum.isEmpty()
        || Sql::exists(QStringLiteral("select ID from %1 Where (theNum=?) AND (theYC='是') AND (theDel<>'是')").arg(t.table),
                       {bill.editNum}))
        return EntryCheck::pass();
    return EntryCheck::fail(QStringLiteral("%1 %2 不是可以修改的预存单据！").arg(t.billName, bill.editNum), QString());
}

// For a new bill the values must stay in the order of the column list; theYC and its mark are
// added only when the table has it. theDel starts as 否. theDate is the working date and myDate the
// bill's own date.
QString writeHeader(const HeaderTable &t, const EntryBill &bill, const Money &m)
{
    const QString yes = QStringLiteral("是");
    const QString no = QStringLiteral("否");
    const QString yc = bill.preStore ? yes : no;
    const QString dx = TfrmDM::NumToChar(m.total);
    if (bill.editNum.isEmpty()) {
        const QString num = TfrmDM::NewDJNum(t.table, t.numPrefix, QStringLiteral("-"));
        QVariantList values = {myWorkDate, num, bill.unitId, no, m.total, m.paid, m.outstanding, bill.method,
                               bill.ware, bill.handler, myUserName, bill.remark, m.quantity, dx, bill.unitName,
                               bill.billDate};
        if (t.preStore)
            values.append(yc);
        TfrmDM::mySQL(QStringLiteral("Insert Into %1(theDate,theNum,UID,theDel,theHJ,theSJ,%2,AName,WName,UName,"
                                     "IName,Remark,theCount,theDX,MName,myDate%3) "
                                     "Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?%4)")
                          .arg(t.table, t.balanceColumn, t.preStore ? QStringLiteral(",theYC") : QString(),
                               t.preStore ? QStringLiteral(",?") : QString()),
                      values);
        return num;
    }
    // For a re-edit, theNum and theDate are kept and the old lines are deleted, so that writeLine
    // can insert the current ones again. theYC is rewritten, so saving a pre-stored bill as final
    // turns it final.
    const QString num = bill.editNum;
    TfrmDM::mySQL(QStringLiteral("Delete from %1 Where (theNum = ?)").arg(t.linesTable), {num});
    TfrmDM::mySQL(QStringLiteral("UPDate %1 Set UID=?,theHJ=?,theSJ=?,%2=?,AName=?,WName=?,UName=?,IName=?,"
                                 "Remark=?,theCount=?,theDX=?,MName=?,myDate=?,theYC=? Where (theNum = ?)")
                      .arg(t.table, t.balanceColumn),
                  {bill.unitId, m.total, m.paid, m.outstanding, bill.method, bill.ware, bill.handler, myUserName,
                   bill.remark, m.quantity, dx, bill.unitName, bill.billDate, yc, num});
    return num;
}

// Without a split, the whole paid amount becomes one part under the header's method. Each part is
// rounded, and a part that rounds to 0 writes no row. The settlement rows are written first, then
// the unit's balance moves by the open amount, then the fund-flow rows follow; moneyIn decides
// whether each amount is booked as money in or money out.
void postSettlement(const Settlement &s, const QString &billNum, const EntryBill &bill, const Money &m)
{
    QList<QPair<QString, double>> parts = bill.payments;
    if (parts.isEmpty())
        parts.append({bill.method, m.paid});
    for (const auto &[method, amount] : parts) {
        const double paid = Sql::money(amount);
        if (paid != 0)
            TfrmDM::mySQL(QStringLiteral("Insert Into %1(theNum, theMoney, AName, %2, %3, Remark) "
                                         "Values (?, ?, ?, ?, ?, '')")
                              .arg(s.table, s.personColumn, s.dateColumn),
                          {billNum, paid, method, bill.person, myWorkDate});
    }
    // s.balance is called only for a nonzero open amount, and it must be set whenever one can
    // occur.
    if (m.outstanding != 0)
        s.balance(bill.unitId, m.outstanding);
    for (const auto &[method, amount] : parts) {
        const double paid = Sql::money(amount);
        if (paid != 0)
            TfrmDM::SaveList(s.flowType, billNum, s.moneyIn ? paid : 0, s.moneyIn ? 0 : paid, method, bill.person,
                             myUserName);
    }
}

// The guard is opened before `check`, so the check reads inside the same transaction as the
// postings. A refusal returns before the commit, and its empty number tells the caller nothing was
// saved.
QString saveBill(const HeaderTable &t, const Settlement &s, const EntryBill &bill,
                 const std::function<EntryCheck()> &check, EntryCheck *refusal, const LineWriter &writeLine)
{
    return TransactionGuard::retryOnce([&]() -> QString {
        TransactionGuard guard;
        EntryCheck c = check();
        if (c.ok())
            c = checkEditable(t, bill);
        if (!c.ok()) {
            if (refusal)
                *refusal = c;
            return {};
        }
        const Money m = money(bill);
        const QString num = writeHeader(t, bill, m);
        int bh = 0;
        for (const EntryLine &l : goodsLines(bill))
            writeLine(num, l, ++bh);
        if (!bill.preStore)
            postSettlement(s, num, bill, m);
        guard.commit();
        return num;
    });
}

// When no header row is found, false is returned and *bill is left untouched. Paid, person and
// payments are not read back; they stay empty, and preStore stays false.
bool loadBill(const QString &headerStatement, const HeaderAliases &aliases, const QString &linesStatement,
              const QString &billNum, EntryBill *bill)
{
    QSqlQuery h = Sql::exec(headerStatement, {billNum});
    if (!h.next())
        return false;
    EntryBill b;
    b.editNum = billNum;
    b.unitId = h.value(QStringLiteral("UID")).toLongLong();
    b.unitName = h.value(aliases.unit).toString();
    b.contact = h.value(QStringLiteral("联系人")).toString();
    b.phone = h.value(QStringLiteral("联系电话")).toString();
    b.address = h.value(QStringLiteral("地址")).toString();
    b.billDate = h.value(aliases.date).toString();
    b.ware = h.value(QStringLiteral("仓库名称")).toString();
    b.handler = h.value(QStringLiteral("经手人")).toString();
    b.method = h.value(aliases.method).toString();
    b.remark = h.value(QStringLiteral("备注")).toString();
    b.lines = readLines(linesStatement, billNum);
    *bill = b;
    return true;
}

// The record is probed for 折扣 and 批号, so statements without a discount or batch column can use the
// same reader. Rows are renumbered 1, 2, … in statement order, and a NULL figure gives an empty
// text instead of "0".
EntryLines readLines(const QString &statement, const QString &billNum)
{
    EntryLines lines;
    QSqlQuery q = Sql::exec(statement, {billNum});
    const QSqlRecord r = q.record();
    const bool hasZK = r.indexOf(QStringLiteral("折扣")) >= 0;
    const bool hasBatch = r.indexOf(QStringLiteral("批号")) >= 0;
    const auto num = [&q](const char *field) {
        const QVariant v = q.value(QString::fromUtf8(field));
        return v.isNull() ? QString() : numText(v.toDouble());
    };
    int row = 1;
    while (q.next()) {
        EntryLine l;
        l.row = row++;
        l.goodsId = q.value(QStringLiteral("SID")).toLongLong();
        l.code = q.value(QStringLiteral("商品编码")).toString();
        l.name = q.value(QStringLiteral("商品名称")).toString();
        l.spec = q.value(QStringLiteral("规格型号")).toString();
        l.unit = q.value(QStringLiteral("单位")).toString();
        l.price = num("单价");
        if (hasZK)
            l.discount = num("折扣");
        l.quantity = num("数量");
        l.factor = num("换算");
        l.amount = num("金额");
        l.remark = q.value(QStringLiteral("备注")).toString();
        // A line of batch-kept goods names its batch; one without a number is taken from
        // the batches again when the bill is saved.
        if (hasBatch && !q.value(QStringLiteral("批号")).toString().isEmpty()) {
            l.batch = q.value(QStringLiteral("批号")).toString();
            l.made = q.value(QStringLiteral("生产日期")).toString();
            l.expiry = q.value(QStringLiteral("有效期至")).toString();
        }
        lines.append(l);
    }
    return lines;
}

} // namespace EntrySave
