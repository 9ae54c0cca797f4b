/*
 * Keeps each trading unit's opening balances in SUnitsQC and builds the SQL that sums what bills
 * posted to a unit. postedNet puts one SELECT per matching bill table into a single UNION ALL
 * subquery for one side (payable or receivable). deriveMissing joins two such subqueries, one per
 * side, to SUnits and, through record, stores running balance minus posted net for each unit that
 * has no opening row yet.
 */
#include "storage/unit_openings.h"
#include "storage/sql.h"

#include <QList>
#include <QStringList>
#include <tuple>

namespace UnitOpenings {

namespace {

// kDeleted matches only the exact flag, while kLive and kPosted wrap the column in coalesce: a
// NULL flag compared with <> would be unknown and drop the row, so NULL counts as live or posted.
const QString kDeleted = QStringLiteral("(h.theDel = '是')");
const QString kLive = QStringLiteral("(coalesce(h.theDel, '') <> '是')");
const QString kPosted = QStringLiteral("(coalesce(h.theYC, '') <> '是')");   // not pre-stored

// The goods bills with a trading unit: the header's open amount moves the unit's payable
// or receivable, raising it (sign +1) or lowering it (-1). A pre-storable bill posts
// nothing until it is saved final.
struct GoodsBill
{
    const char *table;
    const char *open;
    bool preStorable;
    bool payable;
    int sign;
};

// Each row moves one side; for example UCG_O lowers the payable by its theYS, and UXS raises the
// receivable by its theYS once saved final.
const GoodsBill kGoodsBills[] = {
    {"UJH", "theYF", true, true, 1},
    {"UCG_O", "theYS", false, true, -1},
    {"UXS", "theYS", true, false, 1},
    {"UXS_O", "theYF", false, false, -1},
};

// The payment and receipt bills: their amount lowers the payable or the receivable.
struct MoneyBill
{
    const char *table;
    const char *amount;
    bool payable;
};

const MoneyBill kMoneyBills[] = {
    {"UFK", "theFK", true},
    {"USK", "theSK", false},
};

} // namespace

void record(qint64 unitId, double receivable, double payable)
{
    // The amounts are rounded by Sql::money before the zero test, so an opening that rounds to
    // zero on both sides stores no row.
    const double ys = Sql::money(receivable);
    const double yf = Sql::money(payable);
    if (ys == 0 && yf == 0)
        return;
    Sql::exec(QStringLiteral("INSERT INTO SUnitsQC (UID, theYS, theYF) VALUES (?, ?, ?)"), {unitId, ys, yf});
}

QString postedNet(bool payable)
{
    QStringList parts;
    for (const GoodsBill &b : kGoodsBills) {
        if (b.payable != payable)
            continue;
        // A live bill gives its whole open amount, a deleted one only a negative open amount, then
        // times sign: with sign -1, a live theYS of 30 gives -30 and a deleted one of -10 gives
        // +10. Deleted bills are still selected here.
        parts.append(QStringLiteral("SELECT h.UID, %1 * CASE WHEN %2 THEN (CASE WHEN h.%3 < 0 THEN h.%3 ELSE 0 END)"
                                    " ELSE h.%3 END AS v FROM %4 h WHERE %5")
                         .arg(b.sign)
                         .arg(kDeleted, QString::fromLatin1(b.open), QString::fromLatin1(b.table),
                              b.preStorable ? kPosted : QStringLiteral("(1 = 1)")));
    }
    // These SELECTs name no column; UNION ALL takes the name v from the first SELECT, which is
    // always a goods-bill SELECT for either side.
    for (const MoneyBill &b : kMoneyBills)
        if (b.payable == payable)
            parts.append(QStringLiteral("SELECT h.UID, -h.%1 FROM %2 h WHERE %3")
                             .arg(QString::fromLatin1(b.amount), QString::fromLatin1(b.table), kLive));
    // Units without any bill get no row here, so joins must coalesce a missing v to 0.
    return QStringLiteral("(SELECT UID, sum(v) AS v FROM (%1) x GROUP BY UID)").arg(parts.join(QStringLiteral(" UNION ALL ")));
}

void deriveMissing()
{
    // Opening = running balance minus posted net: theYS 500 with a receivable net of 350 gives an
    // opening receivable of 150. NOT EXISTS skips units that already have an opening row.
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT u.ID, coalesce(u.theYS, 0) - coalesce(r.v, 0), coalesce(u.theYF, 0) - coalesce(f.v, 0)"
                                           " FROM SUnits u LEFT JOIN %1 r ON r.UID = u.ID LEFT JOIN %2 f ON f.UID = u.ID"
                                           " WHERE NOT EXISTS (SELECT 1 FROM SUnitsQC o WHERE o.UID = u.ID) ORDER BY u.ID")
                                .arg(postedNet(false), postedNet(true)));
    // All rows are read before any INSERT, so no INSERT into SUnitsQC runs on the connection while
    // this SELECT's result is still being read.
    QList<std::tuple<qint64, double, double>> openings;
    while (q.next())
        openings.append({q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toDouble()});
    for (const auto &[id, ys, yf] : openings)
        record(id, ys, yf);
}

} // namespace UnitOpenings
