#pragma once
// 交班: a cashier's shift at the till. The first sale or refund of the signed-in user on the
// working date opens a shift with the opening float (备用金) typed at the desk; every bill
// the till saves belongs to the open shift. 交班 closes it: the number of sales and returns,
// the money by payment method (in from the sales, out to the refunds; deleted bills left
// out, as their money was reversed) and the cash that should be in the drawer (the float,
// plus cash in, less cash out), kept with the shift and printed.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

struct ShiftTotals
{
    qint64 id = 0;
    QString date, user, start, end;   // end empty while the shift is open
    double openingFloat = 0;
    int sales = 0, returns = 0;
    double salesTotal = 0, refundTotal = 0;
    struct Method
    {
        QString method;
        double in = 0, out = 0;
    };
    QList<Method> methods;   // 现金 first, then by name
    double cashExpected = 0;
};

class RetailShiftService
{
public:
    // The open shift of the signed-in user on the working date; 0 when none.
    static qint64 openShift();
    // Inside the caller's transaction: the bill joins the open shift, which is opened with
    // `openingFloat` when there is none.
    static void record(const QString &billNum, double openingFloat);
    // The figures of a shift, read from its bills.
    static ShiftTotals totals(qint64 shiftId);
    // Closes the open shift of the signed-in user on the working date and keeps its figures;
    // false with *refusal when there is none.
    static bool close(ShiftTotals *closed, QString *refusal);
    // A closed shift's figures as they were kept at 交班.
    static ShiftTotals kept(qint64 shiftId);
    // The shift report as text lines for the receipt printer.
    static QStringList report(const ShiftTotals &t);
    // The shifts, newest first: 营业日期, 收银员, 开始时间, 交班时间, 销售笔数, 退货笔数,
    // 销售金额, 退款金额, 备用金, 应有现金, ID.
    static QString listStatement();
};
