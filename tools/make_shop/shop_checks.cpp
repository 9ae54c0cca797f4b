/*
 * Checks the books of a generated shop against the open database and gathers every finding as one
 * line of text in a shared list. run calls the program's consistency check, then the ledger,
 * numbering and NULL checks in that order, and each appends to that list. Most checks are SQL that
 * selects only the offending rows, which expectNone turns into findings.
 */
#include "shop_checks.h"
#include "check/consistency_check.h"
#include "storage/sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace ShopChecks {

namespace {

// Runs a query that lists what is wrong; returns at most a few rows as findings.
void expectNone(QStringList *out, const QString &check, const QString &what, const QString &statement)
{
    QSqlQuery q = Sql::exec(statement);
    int n = 0;
    while (q.next()) {
        // Rows past the fifth are still counted but not listed, so the closing line can report
        // them: 8 bad rows give 5 findings plus "3 more".
        if (++n > 5)
            continue;
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i)
            cols.append(q.record().fieldName(i) + QLatin1Char('=') + q.value(i).toString());
        out->append(QStringLiteral("%1: %2 (%3)").arg(check, what, cols.join(QStringLiteral(", "))));
    }
    if (n > 5)
        out->append(QStringLiteral("%1: %2 more").arg(check).arg(n - 5));
}

// Pairs each bill header table with the prefix its bill numbers carry; numbering walks every pair.
const char *const kPrefixes[][2] = {{"UJH", "CG"}, {"UCG_O", "CT"}, {"UXS", "XS"}, {"UXS_O", "XT"}, {"UDB", "DB"},
                                    {"UBS", "BS"}, {"UBY", "BY"}, {"UCZ", "CZ"}, {"UFK", "FK"}, {"USK", "SK"}};

// The consistency check of the program proves stock, ledger, fund flow, balances and
// header totals; each rule it finds broken is one finding with its first rows.
void books(QStringList *out)
{
    // A rule that holds is skipped. A broken one gives a count line, then one line per returned
    // row, with its values paired to r.columns by position.
    for (const CheckRule &r : ConsistencyCheck::run(5)) {
        if (r.holds())
            continue;
        out->append(QStringLiteral("check: %1: %2 rows").arg(r.caption).arg(r.count));
        for (const QVariantList &row : r.rows) {
            QStringList cols;
            for (int i = 0; i < row.size(); ++i)
                cols.append(r.columns.value(i) + QLatin1Char('=') + row.at(i).toString());
            out->append(QStringLiteral("check: %1 (%2)").arg(r.caption, cols.join(QStringLiteral(", "))));
        }
    }
}

void ledger(QStringList *out)
{
    // The window sum runs ICount minus OCount per warehouse and goods in ID order, so inputs of 10
    // then outputs of 3 need WCount 10 then 7. The 0.0005 tolerance absorbs four-decimal rounding.
    expectNone(out, "ledger", "WCount is not the running stock",
               "SELECT ID, WName, SID, WCount, run FROM (SELECT ID, WName, SID, WCount,"
               " sum(ICount - OCount) OVER (PARTITION BY WName, SID ORDER BY ID) AS run FROM SList)"
               " WHERE abs(WCount - run) > 0.0005");
}

// No column of the tables the shop's work writes holds NULL: every save binds a value for
// each column it names (an empty box as ''), and the schema gives the rest a default.
void noNulls(QStringList *out)
{
    for (const char *table : {"SShop", "SType", "SUnits", "SWare", "SStaff", "SAccount", "UKC", "SList", "UList",
                              "UJH", "UJH_List", "UJH_FK", "UCG_O", "UCG_O_List", "UCG_O_SK", "UXS", "UXS_List",
                              "UXS_SK", "UXS_O", "UXS_O_List", "UXS_O_FK", "UDB", "UDB_List", "UBS", "UBS_List",
                              "UBY", "UBY_List", "UCZ", "UCZ_I_List", "UCZ_O_List", "UFK", "USK", "UBatch"}) {
        // Column 1 of table_info is the column name, so one scan per table counts the NULLs of
        // every column.
        QSqlQuery c = Sql::exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        QStringList nulls;
        while (c.next())
            nulls.append(QStringLiteral("sum(%1 IS NULL) AS %1").arg(c.value(1).toString()));
        QSqlQuery q = Sql::exec(QStringLiteral("SELECT %1 FROM %2").arg(nulls.join(", "), table));
        // An aggregate without GROUP BY always yields one row, even for an empty table; its NULL
        // sums read as 0.
        q.next();
        for (int i = 0; i < q.record().count(); ++i)
            if (q.value(i).toLongLong() > 0)
                out->append(QStringLiteral("texts: %1.%2 is NULL in %3 rows").arg(table, q.record().fieldName(i)).arg(q.value(i).toLongLong()));
    }
}

void numbering(QStringList *out)
{
    // Takes yy, MM and dd from a yyyy-MM-dd date: 2024-03-07 gives "240307".
    const QString code = QStringLiteral("substr(theDate, 3, 2) || substr(theDate, 6, 2) || substr(theDate, 9, 2)");
    for (const auto &p : kPrefixes) {
        // row_number per date in ID order gives the expected sequence, so the second XS bill of
        // 2024-03-07 must read "XS240307-0002".
        expectNone(out, "numbering", QStringLiteral("%1 number out of sequence").arg(p[0]),
                   QStringLiteral("SELECT ID, theNum, theDate FROM (SELECT ID, theNum, theDate,"
                                  " row_number() OVER (PARTITION BY theDate ORDER BY ID) AS seq FROM %1)"
                                  " WHERE theNum <> '%2' || %3 || '-' || printf('%04d', seq)")
                       .arg(p[0], p[1], code));
    }
    // Goods codes carry no prefix or dash, for example "2403070001".
    expectNone(out, "numbering", "goods code out of sequence",
               QStringLiteral("SELECT ID, theNum, theDate FROM (SELECT ID, theNum, theDate,"
                              " row_number() OVER (PARTITION BY theDate ORDER BY ID) AS seq FROM SShop)"
                              " WHERE theNum <> %1 || printf('%04d', seq)")
                   .arg(code));
}

} // namespace

QStringList run()
{
    QStringList out;
    books(&out);
    ledger(&out);
    numbering(&out);
    noNulls(&out);
    return out;
}

} // namespace ShopChecks
