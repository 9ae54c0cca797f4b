/*
 * Keeps cashier shifts (交班). record links each posted bill number to the cashier's open shift for
 * the work date, opening the shift with a float when none is open. totals recomputes counts and
 * money by method from the live bills linked to a shift. close freezes those figures into
 * URetailShift and URetailShiftLine, and kept reads the frozen figures back. report lays a shift's
 * figures out as printable lines, and listStatement lists closed shifts. A shift is open while its
 * theEnd is empty, and it belongs to one user on one work date.
 */
#include "bills/retail/retail_shift_service.h"
#include "bills/retail/retail_service.h"
#include "posting/num_text.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <QDateTime>
#include <QMap>
#include <QSqlQuery>

namespace {

QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString money2(double v)
{
    return QString::number(v, 'f', 2);
}

} // namespace

qint64 RetailShiftService::openShift()
{
    // The newest open shift of this user for this work date, or 0 when there is none. A shift left
    // open on an earlier date is never reused.
    return Sql::scalar(QStringLiteral("SELECT ID FROM URetailShift WHERE IName = ? AND theDate = ? AND theEnd = ''"
                                      " ORDER BY ID DESC")
                           + Sql::limit1(),
                       {myUserName, myWorkDate})
        .toLongLong();
}

void RetailShiftService::record(const QString &billNum, double openingFloat)
{
    // openingFloat is used only when this call opens the shift; later bills of the same shift
    // ignore it.
    qint64 id = openShift();
    if (id == 0)
        id = Sql::exec(QStringLiteral("INSERT INTO URetailShift (theDate, IName, theFloat, theStart, theEnd, theSales,"
                                      " theReturns, theTotal, theRefund, theCash) VALUES (?, ?, ?, ?, '', 0, 0, 0, 0, 0)"),
                       {myWorkDate, myUserName, Sql::money(openingFloat), now()})
                 .lastInsertId()
                 .toLongLong();
    // One link row is written per bill. The shift's own count and money columns stay 0 until close
    // fills them.
    Sql::exec(QStringLiteral("INSERT INTO URetailShiftBill (HID, theNum) VALUES (?, ?)"), {id, billNum});
}

ShiftTotals RetailShiftService::totals(qint64 shiftId)
{
    ShiftTotals t;
    QSqlQuery h = Sql::exec(QStringLiteral("SELECT ID, theDate, IName, theStart, theEnd, theFloat FROM URetailShift WHERE ID = ?"),
                            {shiftId});
    // An unknown shift gives a default ShiftTotals with no methods.
    if (!h.next())
        return t;
    t.id = shiftId;
    t.date = h.value(1).toString();
    t.user = h.value(2).toString();
    t.start = h.value(3).toString();
    t.end = h.value(4).toString();
    t.openingFloat = h.value(5).toDouble();
    // The live sales and returns of the shift, and their money by method.
    struct Side { const char *header; const char *total; const char *money; bool in; };
    QMap<QString, ShiftTotals::Method> byMethod;
    // Sales headers with their receipts (UXS_SK) count as money in, and return headers with their
    // payouts (UXS_O_FK) as money out. Only bills linked to the shift and not deleted are counted.
    for (const Side &s : {Side{"UXS", "theHJ", "UXS_SK", true}, Side{"UXS_O", "theHJ", "UXS_O_FK", false}}) {
        const QString header = QString::fromLatin1(s.header);
        QSqlQuery c = Sql::exec(QStringLiteral("SELECT count(*), coalesce(sum(h.%1), 0) FROM %2 h JOIN URetailShiftBill b"
                                               " ON b.theNum = h.theNum WHERE b.HID = ? AND h.theDel = '否'")
                                    .arg(QString::fromLatin1(s.total), header),
                                {shiftId});
        // An aggregate query always returns one row, so next() needs no check.
        c.next();
        (s.in ? t.sales : t.returns) = c.value(0).toInt();
        (s.in ? t.salesTotal : t.refundTotal) = Sql::money(c.value(1).toDouble());
        QSqlQuery m = Sql::exec(QStringLiteral("SELECT k.AName, sum(k.theMoney) FROM %1 k JOIN URetailShiftBill b ON b.theNum = k.theNum"
                                               " JOIN %2 h ON h.theNum = k.theNum WHERE b.HID = ? AND h.theDel = '否'"
                                               " GROUP BY k.AName")
                                    .arg(QString::fromLatin1(s.money), header),
                                {shiftId});
        while (m.next()) {
            // A method used by both sales and returns accumulates into the same entry, with in and
            // out kept apart.
            ShiftTotals::Method &x = byMethod[m.value(0).toString()];
            x.method = m.value(0).toString();
            (s.in ? x.in : x.out) += Sql::money(m.value(1).toDouble());
        }
    }
    const QString cash = RetailService::cashMethod();
    // Cash always comes first, with zeros when it moved no money, so first() below is always cash.
    // Other methods follow in QMap key order, which is by name, not by register order.
    t.methods.append(byMethod.value(cash, ShiftTotals::Method{cash, 0, 0}));
    byMethod.remove(cash);
    for (const ShiftTotals::Method &x : byMethod)
        t.methods.append(x);
    // Example: float 200, cash in 1500 and cash out 80 give 200 + 1500 − 80 = 1620 expected in the
    // drawer.
    t.cashExpected = Sql::money(t.openingFloat + t.methods.first().in - t.methods.first().out);
    return t;
}

bool RetailShiftService::close(ShiftTotals *closed, QString *refusal)
{
    // Totals, the shift's closing and its method lines are written under one guard.
    TransactionGuard guard;
    const qint64 id = openShift();
    if (id == 0) {
        *refusal = QStringLiteral("本班还没有收银，不需要交班！");
        return false;
    }
    // The end time is stamped after totals are computed, so the closed shift keeps the end time
    // set here.
    ShiftTotals t = totals(id);
    t.end = now();
    Sql::exec(QStringLiteral("UPDATE URetailShift SET theEnd = ?, theSales = ?, theReturns = ?, theTotal = ?, theRefund = ?,"
                             " theCash = ? WHERE ID = ?"),
              {t.end, t.sales, t.returns, t.salesTotal, t.refundTotal, t.cashExpected, id});
    for (const ShiftTotals::Method &m : t.methods)
        Sql::exec(QStringLiteral("INSERT INTO URetailShiftLine (HID, AName, theIn, theOut) VALUES (?, ?, ?, ?)"),
                  {id, m.method, m.in, m.out});
    guard.commit();
    *closed = t;
    return true;
}

ShiftTotals RetailShiftService::kept(qint64 shiftId)
{
    ShiftTotals t;
    // Reads the figures frozen at close instead of recomputing them, so bills deleted after
    // closing do not change a closed shift.
    QSqlQuery h = Sql::exec(QStringLiteral("SELECT theDate, IName, theStart, theEnd, theFloat, theSales, theReturns, theTotal,"
                                           " theRefund, theCash FROM URetailShift WHERE ID = ?"),
                            {shiftId});
    if (!h.next())
        return t;
    t.id = shiftId;
    t.date = h.value(0).toString();
    t.user = h.value(1).toString();
    t.start = h.value(2).toString();
    t.end = h.value(3).toString();
    t.openingFloat = h.value(4).toDouble();
    t.sales = h.value(5).toInt();
    t.returns = h.value(6).toInt();
    t.salesTotal = h.value(7).toDouble();
    t.refundTotal = h.value(8).toDouble();
    t.cashExpected = h.value(9).toDouble();
    // Method lines come back in insertion order, which is the cash-first order close wrote.
    QSqlQuery m = Sql::exec(QStringLiteral("SELECT AName, theIn, theOut FROM URetailShiftLine WHERE HID = ? ORDER BY ID"), {shiftId});
    while (m.next())
        t.methods.append({m.value(0).toString(), m.value(1).toDouble(), m.value(2).toDouble()});
    return t;
}

QStringList RetailShiftService::report(const ShiftTotals &t)
{
    // Each amount is printed with two decimals, and sections are divided by a line of 28 dashes.
    const QString rule(28, QLatin1Char('-'));
    QStringList out;
    out << QStringLiteral("  ") + myShopName << QStringLiteral("        交班单") << rule
        << QStringLiteral("收银员：") + t.user << QStringLiteral("营业日期：") + t.date
        << QStringLiteral("开始：") + t.start << QStringLiteral("交班：") + t.end << rule
        << QStringLiteral("销售：%1 笔  %2").arg(t.sales).arg(money2(t.salesTotal))
        << QStringLiteral("退货：%1 笔  %2").arg(t.returns).arg(money2(t.refundTotal)) << rule
        << QStringLiteral("收款方式：收入 / 退款");
    for (const ShiftTotals::Method &m : t.methods)
        out << m.method + QStringLiteral("：") + money2(m.in) + QStringLiteral(" / ") + money2(m.out);
    out << rule << QStringLiteral("备用金：") + money2(t.openingFloat)
        << QStringLiteral("应有现金：") + money2(t.cashExpected) << QString()
        << QStringLiteral("收银员签字：") << QStringLiteral("接班人签字：");
    return out;
}

QString RetailShiftService::listStatement()
{
    // Only closed shifts (theEnd not empty) are listed, newest first, with ID breaking ties
    // between equal end times.
    return QStringLiteral("SELECT theDate AS 营业日期, IName AS 收银员, theStart AS 开始时间, theEnd AS 交班时间,"
                          " theSales AS 销售笔数, theReturns AS 退货笔数, theTotal AS 销售金额, theRefund AS 退款金额,"
                          " theFloat AS 备用金, theCash AS 应有现金, ID FROM URetailShift WHERE theEnd <> ''"
                          " ORDER BY theEnd DESC, ID DESC");
}
