/*
 * Computes the daily, monthly or yearly bill totals and stores them in UBB. periodKeys() lists
 * every period of the range. totals() runs one grouped query per entry of sources() and merges the
 * result rows by period key. run() then writes one UBB row per key through TfrmDM::SaveBB inside a
 * TransactionGuard and calls the caller's read-back before committing. Column names of the form
 * <prefix><n> tie together sources(), the grouped query's aliases and gridStatement().
 */
#include "reports/period_report.h"
#include "posting/daily_totals.h"
#include "posting/tfrm_dm.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace PeriodReport {

namespace {
// This is the SQL counterpart of periodKey(), a text prefix of myDate. For example, "2021-03-15"
// gives "2021-03" for Month and "2021" for Year, so the grouped keys equal periodKey()'s text when
// myDate is stored as yyyy-MM-dd.
QString keyExpression(Period p)
{
    switch (p) {
    case Month:
        return QStringLiteral("substr(myDate,1,7)");
    case Year:
        return QStringLiteral("substr(myDate,1,4)");
    case Day:
        break;
    }
    return QStringLiteral("myDate");
}

// Periods from the start's to the end's, both counted: calendar days, months or years,
// so that a range ending on any day of a month (year) includes that month (year).
int periodCount(Period p, const QDate &from, const QDate &to)
{
    switch (p) {
    case Month:
        // Example: 2021-11-30 to 2022-02-01 gives (2022-2021)*12 + 2 - 11 + 1 = 4 months:
        // November, December, January and February.
        return (to.year() - from.year()) * 12 + to.month() - from.month() + 1;
    case Year:
        return to.year() - from.year() + 1;
    case Day:
        break;
    }
    // Example: 2021-03-01 to 2021-03-03 gives 2 + 1 = 3 days.
    return int(from.daysTo(to)) + 1;
}
} // namespace

const QList<Source> &sources()
{
    // Each entry holds the table, the UBB prefix, the summed columns in order, and then the flags
    // preStored, ware and method. The order of sums fixes the column numbers: for UJH, theHJ
    // becomes CG1, theCount becomes CG4 and the bill count CG5, as gridStatement() reads them.
    static const QList<Source> s = {
        {QStringLiteral("UJH"), QStringLiteral("CG"), {"theHJ", "theSJ", "theYF", "theCount"}, true, true, true},
        {QStringLiteral("UCG_O"), QStringLiteral("CT"), {"theHJ", "theSJ", "theYS", "theCount"}, false, true, true},
        {QStringLiteral("UFK"), QStringLiteral("FK"), {"theFK"}, false, false, true},
        {QStringLiteral("UXS"), QStringLiteral("XS"), {"theHJ", "theSJ", "theYS", "theCount"}, true, true, true},
        {QStringLiteral("UXS_O"), QStringLiteral("XT"), {"theHJ", "theSJ", "theYF", "theCount"}, false, true, true},
        {QStringLiteral("USK"), QStringLiteral("SK"), {"theSK"}, false, false, true},
        {QStringLiteral("UBS"), QStringLiteral("BS"), {"theSum", "theCount"}, false, true, false},
        {QStringLiteral("UBY"), QStringLiteral("BY"), {"theSum", "theCount"}, false, true, false},
    };
    return s;
}

QString sourceCondition(const Source &s, const Filters &f, QVariantList &values)
{
    // Deleted bills never enter the totals. Pre-stored bills are also excluded wherever the table
    // has theYC.
    QString where = QStringLiteral("(theDel = '否') ");
    if (s.preStored)
        where += QStringLiteral("AND (theYC = '否') ");
    // Each filter appends its fragment and its value together, so the values stay aligned with the
    // placeholders that follow the two date values totals() binds first.
    const auto add = [&](bool applies, const QString &value, const char *fragment) {
        if (applies && !value.isEmpty()) {
            where += QString::fromLatin1(fragment);
            values.append(value);
        }
    };
    // The warehouse and payment-method filters are skipped for sources that lack those columns.
    // The handler and user filters apply to every source.
    add(s.ware, f.ware, " AND (WName = ?) ");
    add(true, f.handler, " AND (UName = ?) ");
    add(true, f.user, " AND (IName = ?) ");
    add(s.method, f.method, " AND (AName = ?) ");
    return where;
}

QString periodKey(Period p, const QDate &date)
{
    switch (p) {
    case Month:
        return date.toString(QStringLiteral("yyyy-MM"));
    case Year:
        return date.toString(QStringLiteral("yyyy"));
    case Day:
        break;
    }
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QStringList periodKeys(Period p, const QDate &from, const QDate &to)
{
    QStringList keys;
    if (from > to)
        return keys;
    const int n = periodCount(p, from, to);
    QDate d = from;
    for (int i = 0; i < n; ++i) {
        keys.append(periodKey(p, d));
        // addMonths() from `from` clamps the day where the month is shorter (January 31 plus one
        // month gives the end of February). Only the month part enters the key, so the keys stay
        // consecutive.
        d = p == Day ? d.addDays(1) : p == Month ? d.addMonths(1) : d.addYears(1);
    }
    return keys;
}

QPair<QDate, QDate> defaultRange(Period p, const QDate &w)
{
    switch (p) {
    case Month: {
        // Month covers the twelve months ending with the working date's month. For example,
        // 2021-06-15 gives 2021-06-01 minus 11 months = 2020-07-01, up to 2021-07-01 minus one day
        // = 2021-06-30.
        const QDate from = QDate(w.year(), w.month(), 1).addMonths(-11);
        return {from, from.addMonths(12).addDays(-1)};
    }
    case Year:
        // Year covers the previous calendar year and the current one.
        return {QDate(w.year() - 1, 1, 1), QDate(w.year(), 12, 31)};
    case Day:
        break;
    }
    // Day covers one month back. For example, 2021-03-15 gives 2021-02-16 to 2021-03-15.
    return {w.addMonths(-1).addDays(1), w};
}

QHash<QString, QVariantMap> totals(Period p, const QStringList &keys, const Filters &f)
{
    QHash<QString, QVariantMap> out;
    if (keys.isEmpty())
        return out;
    // Keys are consecutive and ascending: every bill of a period lies in this range of
    // myDate (its index serves it); a row whose key is no period of the list is dropped.
    const QString low = keys.first();
    // Appending the highest code point makes the bound exceed any myDate text that begins with the
    // last key, so `myDate < high` takes the last period whole. For example, key "2021-12" still
    // covers "2021-12-31".
    const QString high = keys.last() + QString::fromUcs4(U"\U0010FFFF");
    const QString key = keyExpression(p);
    for (const Source &s : sources()) {
        QStringList cols;
        for (int i = 0; i < s.sums.size(); ++i)
            cols.append(QStringLiteral("SUM(%1) AS %2%3").arg(s.sums.at(i), s.prefix).arg(i + 1));
        cols.append(QStringLiteral("COUNT(ID) AS %1%2").arg(s.prefix).arg(s.sums.size() + 1));
        // The range values come first because the statement's date placeholders precede those
        // added by sourceCondition().
        QVariantList values{low, high};
        const QString statement = QStringLiteral("SELECT %1 AS theKey, %2 FROM %3 WHERE (myDate >= ? AND myDate < ?) AND ")
                                      .arg(key, cols.join(QStringLiteral(", ")), s.table)
            + sourceCondition(s, f, values) + QStringLiteral(" GROUP BY theKey");
        QSqlQuery q = Sql::exec(statement, values);
        const QSqlRecord rec = q.record();
        while (q.next()) {
            const QString k = q.value(0).toString();
            // A grouped key that equals no listed period, which the text range alone does not
            // exclude, is skipped.
            if (!keys.contains(k))
                continue;
            // The rows of all sources merge into one map per period; their column names differ by
            // prefix, so none overwrites another.
            QVariantMap &row = out[k];
            for (int i = 1; i < rec.count(); ++i)
                row.insert(Sql::fieldName(q, i), q.value(i));
        }
    }
    return out;
}

QString dateOrderMessage() { return QStringLiteral("营业日期 选择错误，请重新选择！"); }

void run(Period p, const QDate &from, const QDate &to, const Filters &f,
         const std::function<void(int, int)> &progress, const std::function<void()> &readBack)
{
    // An inverted range gives no keys, so the run only empties UBB.
    const QStringList keys = periodKeys(p, from, to);
    // The sums are read before the transaction that writes the report's rows: the saves of
    // other workstations need not wait for them, and each of their statements is planned
    // for its own dates (a save may keep plans, which suit its keyed statements only).
    const QHash<QString, QVariantMap> sums = totals(p, keys, f);
    TransactionGuard guard;
    // Earlier report rows are removed first, so UBB holds exactly the periods of this run.
    Sql::exec(QStringLiteral("Delete from UBB"));
    for (int i = 0; i < keys.size(); ++i) {
        // A period without bills is passed an empty map, so it still gets its row.
        TfrmDM::SaveBB(keys.at(i), sums.value(keys.at(i)));
        if (progress)
            progress(i + 1, int(keys.size()));
    }
    // The read-back runs before commit, so the caller reads the new rows inside the same
    // transaction.
    if (readBack)
        readBack();
    guard.commit();
}

QString gridStatement()
{
    // The aliases must match the sums layout in sources(): four sums plus a count for bills, one
    // sum plus a count for payments and receipts, and two sums plus a count for losses and
    // surpluses.
    return QStringLiteral(
        "Select theDate as 日期, CG1 AS 采购合计, CG2 AS 采购实付, CG3 AS 采购应付, CG4 AS 采购数量, CG5 AS 采购单, "
        "CT1 AS 采退合计, CT2 AS 采退实收, CT3 AS 采退应收, CT4 AS 采退数量, CT5 AS 采退单, FK1 AS 付款金额, "
        "FK2 AS 付款单, XS1 AS 销售合计, XS2 AS 销售实收, XS3 AS 销售应收, XS4 AS 销售数量, XS5 AS 销售单, "
        "XT1 AS 销退合计, XT2 AS 销退实付, XT3 AS 销退应付, XT4 AS 销退数量, XT5 AS 销退单, SK1 AS 收款金额, "
        "SK2 AS 收款单, BS1 AS 报损合计, BS2 AS 报损数量, BS3 AS 报损单,BY1 AS 报溢合计, BY2 AS 报溢数量, "
        "BY3 AS 报溢单  from UBB order by theDate desc");
}

} // namespace PeriodReport
