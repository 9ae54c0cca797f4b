/*
 * Derives the thirty value columns of the period table UBB from a short group table and writes one
 * period row from a map keyed by those column names. valueColumns builds the list on first use and
 * keeps it. isCount picks out the last column of each group, which SaveBB binds as an integer;
 * every other column is bound as money.
 */
#include "posting/daily_totals.h"
#include "posting/tfrm_dm.h"
#include "storage/sql.h"

#include <QVariantMap>

namespace DailyTotals {

namespace {
struct Group
{
    const char *prefix;
    int sums;   // followed by one count
};
// Each group gives its sums plus one count column. CG with 4 sums yields CG1…CG4 and the count
// CG5, and FK with 1 yields FK1 and FK2. 5+5+2+5+5+2+3+3 makes the thirty.
const Group kGroups[] = {{"CG", 4}, {"CT", 4}, {"FK", 1}, {"XS", 4}, {"XT", 4}, {"SK", 1}, {"BS", 2}, {"BY", 2}};
} // namespace

const QStringList &valueColumns()
{
    static const QStringList columns = [] {
        QStringList c;
        for (const Group &g : kGroups)
            for (int i = 1; i <= g.sums + 1; ++i)
                c.append(QString::fromLatin1(g.prefix) + QString::number(i));
        return c;
    }();
    return columns;
}

bool isCount(const QString &column)
{
    // Only a group's last column matches, for example BS3 but not BS2. A name outside the list
    // gives false, so SaveBB would bind it as money.
    for (const Group &g : kGroups)
        if (column == QString::fromLatin1(g.prefix) + QString::number(g.sums + 1))
            return true;
    return false;
}

} // namespace DailyTotals

void TfrmDM::SaveBB(const QString &key, const QVariantMap &values)
{
    const QStringList &columns = DailyTotals::valueColumns();
    QVariantList bound{key};
    QStringList marks{QStringLiteral("?")};
    for (const QString &c : columns) {
        const QVariant v = values.value(c);   // empty (a sum over no rows): 0
        bound.append(DailyTotals::isCount(c) ? QVariant(v.toLongLong()) : QVariant(Sql::money(v.toDouble())));
        marks.append(QStringLiteral("?"));
    }
    Sql::exec(QStringLiteral("insert into UBB(theDate,%1) Values(%2)")
                  .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
              bound);
}
