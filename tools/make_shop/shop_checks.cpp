#include "shop_checks.h"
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

struct GoodsBill
{
    const char *table;
    const char *lines;       // the assembly's outgoing lines
    const char *lines2;      // the assembly's incoming lines; empty otherwise
    const char *posted;      // condition of a posted bill
    const char *types;       // ledger types of the save
    const char *reversals;   // ledger types of the deletion
    int perLine;             // ledger rows per line
};

const GoodsBill kGoodsBills[] = {
    {"UJH", "UJH_List", "", "h.theYC='否'", "'采购入库'", "'采购入库删除'", 1},
    {"UCG_O", "UCG_O_List", "", "1", "'采购退货'", "'采购退货删除'", 1},
    {"UXS", "UXS_List", "", "h.theYC='否'", "'销售出库'", "'销售出库删除'", 1},
    {"UXS_O", "UXS_O_List", "", "1", "'销售退货'", "'销售退货删除'", 1},
    {"UDB", "UDB_List", "", "1", "'调拨出库','调拨入库'", "'调拨出库删除','调拨入库删除'", 2},
    {"UBS", "UBS_List", "", "1", "'商品报损'", "'商品报损删除'", 1},
    {"UBY", "UBY_List", "", "1", "'商品报溢'", "'商品报溢删除'", 1},
    {"UCZ", "UCZ_O_List", "UCZ_I_List", "1", "'拆装出库','拆装入库'", "'拆装出库删除','拆装入库删除'", 1},
};

struct TradingBill
{
    const char *table;
    const char *settlement;
    const char *flowColumn;  // the fund-flow column the settlement money goes to
    const char *saveTypes;   // fund-flow types of the save and later settlements
    const char *deleteType;
    const char *deleteColumn;
    const char *open;        // the header's open-amount column
    const char *posted;
};

const TradingBill kTradingBills[] = {
    {"UJH", "UJH_FK", "theOut", "'采购入库录入','采购入库付款'", "采购入库删除", "theIn", "theYF", "h.theYC='否'"},
    {"UCG_O", "UCG_O_SK", "theIn", "'采购退货录入','采购退货收款'", "采购退货删除", "theOut", "theYS", "1"},
    {"UXS", "UXS_SK", "theIn", "'销售出库录入','销售出库收款'", "销售出库删除", "theOut", "theYS", "h.theYC='否'"},
    {"UXS_O", "UXS_O_FK", "theOut", "'销售退货录入','销售退货付款'", "销售退货删除", "theIn", "theYF", "1"},
};

const char *const kPrefixes[][2] = {{"UJH", "CG"}, {"UCG_O", "CT"}, {"UXS", "XS"}, {"UXS_O", "XT"}, {"UDB", "DB"},
                                    {"UBS", "BS"}, {"UBY", "BY"}, {"UCZ", "CZ"}, {"UFK", "FK"}, {"USK", "SK"}};

QString lineCount(const GoodsBill &b)
{
    QString n = QStringLiteral("(SELECT count(*) FROM %1 l WHERE l.theNum = h.theNum)").arg(b.lines);
    if (*b.lines2)
        n += QStringLiteral(" + (SELECT count(*) FROM %1 l WHERE l.theNum = h.theNum)").arg(b.lines2);
    return n;
}

void stock(QStringList *out)
{
    expectNone(out, "stock", "stock row differs from its ledger",
               "SELECT l.WName, l.SID, l.s AS ledger, k.theCount FROM (SELECT WName, SID, sum(ICount - OCount) AS s"
               " FROM SList GROUP BY WName, SID) l LEFT JOIN UKC k ON k.WName = l.WName AND k.SID = l.SID"
               " WHERE k.ID IS NULL OR abs(k.theCount - l.s) > 0.00005");
    expectNone(out, "stock", "stock without any ledger row",
               "SELECT k.WName, k.SID, k.theCount FROM UKC k WHERE k.theCount <> 0"
               " AND NOT EXISTS (SELECT 1 FROM SList s WHERE s.WName = k.WName AND s.SID = k.SID)");
}

void ledger(QStringList *out)
{
    expectNone(out, "ledger", "WCount is not the running stock",
               "SELECT ID, WName, SID, WCount, run FROM (SELECT ID, WName, SID, WCount,"
               " sum(ICount - OCount) OVER (PARTITION BY WName, SID ORDER BY ID) AS run FROM SList)"
               " WHERE abs(WCount - run) > 0.0005");
    QStringList known;
    for (const GoodsBill &b : kGoodsBills) {
        const QString lines = lineCount(b);
        expectNone(out, "ledger", QStringLiteral("%1 bill without its ledger rows").arg(b.table),
                   QStringLiteral("SELECT h.theNum, h.theDel FROM %1 h WHERE"
                                  " (SELECT count(*) FROM SList s WHERE s.theNum = h.theNum AND s.theType IN (%2))"
                                  " <> CASE WHEN %3 THEN %4 * (%5) ELSE 0 END"
                                  " OR (SELECT count(*) FROM SList s WHERE s.theNum = h.theNum AND s.theType IN (%6))"
                                  " <> CASE WHEN %3 AND h.theDel = '是' THEN %4 * (%5) ELSE 0 END")
                       .arg(b.table, b.types, b.posted)
                       .arg(b.perLine)
                       .arg(lines, b.reversals));
        known.append(QStringLiteral("SELECT theNum FROM %1").arg(b.table));
    }
    expectNone(out, "ledger", "ledger row of no bill",
               QStringLiteral("SELECT ID, theNum, theType FROM SList WHERE theNum NOT IN (%1)").arg(known.join(" UNION ALL ")));
}

void fundFlow(QStringList *out)
{
    QStringList known;
    for (const TradingBill &b : kTradingBills) {
        const QString rows = QStringLiteral("(SELECT count(*) FROM %1 m WHERE m.theNum = h.theNum)").arg(b.settlement);
        const QString money = QStringLiteral("(SELECT coalesce(sum(m.theMoney), 0) FROM %1 m WHERE m.theNum = h.theNum)").arg(b.settlement);
        expectNone(out, "fund flow", QStringLiteral("%1 settlement without its fund-flow row").arg(b.table),
                   QStringLiteral("SELECT h.theNum FROM %1 h WHERE"
                                  " (SELECT count(*) FROM UList f WHERE f.theNum = h.theNum AND f.theType IN (%2)) <> %3"
                                  " OR abs((SELECT coalesce(sum(f.%4), 0) FROM UList f WHERE f.theNum = h.theNum"
                                  " AND f.theType IN (%2)) - %5) > 0.00005"
                                  " OR (SELECT count(*) FROM UList f WHERE f.theNum = h.theNum AND f.theType = '%6')"
                                  " <> CASE WHEN h.theDel = '是' AND %7 THEN %3 ELSE 0 END"
                                  " OR abs((SELECT coalesce(sum(f.%8), 0) FROM UList f WHERE f.theNum = h.theNum"
                                  " AND f.theType = '%6') - CASE WHEN h.theDel = '是' AND %7 THEN %5 ELSE 0 END) > 0.00005"
                                  " OR (NOT (%7) AND %3 > 0)")
                       .arg(b.table, b.saveTypes, rows, b.flowColumn, money, b.deleteType, b.posted, b.deleteColumn));
        known.append(QStringLiteral("SELECT theNum FROM %1").arg(b.table));
    }
    for (const auto &[table, column, save, del, flowColumn] :
         {std::tuple{"UFK", "theFK", "付款单录入", "付款单删除", "theOut"}, std::tuple{"USK", "theSK", "收款单录入", "收款单删除", "theIn"}}) {
        expectNone(out, "fund flow", QStringLiteral("%1 bill without its fund-flow row").arg(table),
                   QStringLiteral("SELECT h.theNum FROM %1 h WHERE"
                                  " (SELECT count(*) FROM UList f WHERE f.theNum = h.theNum AND f.theType = '%2'"
                                  " AND abs(f.%5 - h.%4) <= 0.00005) <> CASE WHEN h.%4 <> 0 THEN 1 ELSE 0 END"
                                  " OR (SELECT count(*) FROM UList f WHERE f.theNum = h.theNum AND f.theType = '%3')"
                                  " <> CASE WHEN h.theDel = '是' THEN 1 ELSE 0 END")
                       .arg(table, save, del, column, flowColumn));
        known.append(QStringLiteral("SELECT theNum FROM %1").arg(table));
    }
    expectNone(out, "fund flow", "fund-flow row of no bill",
               QStringLiteral("SELECT ID, theNum, theType FROM UList WHERE theNum NOT IN (%1)").arg(known.join(" UNION ALL ")));
}

void balances(QStringList *out, const QHash<qint64, ShopSummary::Opening> &openings)
{
    // What each unit's live, posted bills leave open. Deleted bills reversed theirs; a
    // later settlement lowered the bill's open amount and the balance alike.
    QSqlQuery q = Sql::exec(
        "WITH yf AS (SELECT UID, sum(v) AS v FROM ("
        "  SELECT UID, theYF AS v FROM UJH WHERE theDel = '否' AND theYC = '否'"
        "  UNION ALL SELECT UID, -theYS FROM UCG_O WHERE theDel = '否'"
        "  UNION ALL SELECT UID, -theFK FROM UFK WHERE theDel = '否') GROUP BY UID),"
        " ys AS (SELECT UID, sum(v) AS v FROM ("
        "  SELECT UID, theYS AS v FROM UXS WHERE theDel = '否' AND theYC = '否'"
        "  UNION ALL SELECT UID, -theYF FROM UXS_O WHERE theDel = '否'"
        "  UNION ALL SELECT UID, -theSK FROM USK WHERE theDel = '否') GROUP BY UID)"
        " SELECT u.ID, u.theYF, coalesce(yf.v, 0), u.theYS, coalesce(ys.v, 0) FROM SUnits u"
        " LEFT JOIN yf ON yf.UID = u.ID LEFT JOIN ys ON ys.UID = u.ID ORDER BY u.ID");
    int n = 0;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        const ShopSummary::Opening o = openings.value(id);
        const double yf = o.payable + q.value(2).toDouble();
        const double ys = o.receivable + q.value(4).toDouble();
        if (qAbs(q.value(1).toDouble() - yf) > 0.01 || qAbs(q.value(3).toDouble() - ys) > 0.01) {
            if (++n <= 5)
                out->append(QStringLiteral("balances: unit %1 holds payable %2 receivable %3, its bills say %4 and %5")
                                .arg(id)
                                .arg(q.value(1).toDouble(), 0, 'f', 4)
                                .arg(q.value(3).toDouble(), 0, 'f', 4)
                                .arg(yf, 0, 'f', 4)
                                .arg(ys, 0, 'f', 4));
        }
    }
    if (n > 5)
        out->append(QStringLiteral("balances: %1 more").arg(n - 5));
}

void totals(QStringList *out)
{
    for (const TradingBill &b : kTradingBills) {
        const QString lines = QString::fromLatin1(b.table) + QStringLiteral("_List");
        expectNone(out, "totals", QStringLiteral("%1 header does not match its lines and money").arg(b.table),
                   QStringLiteral("SELECT h.theNum, h.theHJ, h.theSJ, h.%2 FROM %1 h WHERE"
                                  " abs(h.theHJ - (SELECT coalesce(sum(l.theSum), 0) FROM %3 l WHERE l.theNum = h.theNum)) > 0.0005"
                                  " OR abs(h.theCount - (SELECT coalesce(sum(l.theCount), 0) FROM %3 l WHERE l.theNum = h.theNum)) > 0.0005"
                                  " OR abs(h.theHJ - h.theSJ - h.%2) > 0.0005"
                                  " OR (%4 AND abs(h.theSJ - (SELECT coalesce(sum(m.theMoney), 0) FROM %5 m"
                                  " WHERE m.theNum = h.theNum)) > 0.0005)")
                       .arg(b.table, b.open, lines, b.posted, b.settlement));
    }
    for (const char *table : {"UDB", "UBS", "UBY"}) {
        expectNone(out, "totals", QStringLiteral("%1 header does not match its lines").arg(table),
                   QStringLiteral("SELECT h.theNum, h.theSum, h.theCount FROM %1 h WHERE"
                                  " abs(h.theSum - (SELECT coalesce(sum(l.theSum), 0) FROM %1_List l WHERE l.theNum = h.theNum)) > 0.0005"
                                  " OR abs(h.theCount - (SELECT coalesce(sum(l.theCount), 0) FROM %1_List l WHERE l.theNum = h.theNum)) > 0.0005")
                       .arg(table));
    }
}

// No column of the tables the shop's work writes holds NULL: every save binds a value for
// each column it names (an empty box as ''), and the schema gives the rest a default.
void noNulls(QStringList *out)
{
    for (const char *table : {"SShop", "SType", "SUnits", "SWare", "SStaff", "SAccount", "UKC", "SList", "UList",
                              "UJH", "UJH_List", "UJH_FK", "UCG_O", "UCG_O_List", "UCG_O_SK", "UXS", "UXS_List",
                              "UXS_SK", "UXS_O", "UXS_O_List", "UXS_O_FK", "UDB", "UDB_List", "UBS", "UBS_List",
                              "UBY", "UBY_List", "UCZ", "UCZ_I_List", "UCZ_O_List", "UFK", "USK"}) {
        QSqlQuery c = Sql::exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        QStringList nulls;
        while (c.next())
            nulls.append(QStringLiteral("sum(%1 IS NULL) AS %1").arg(c.value(1).toString()));
        QSqlQuery q = Sql::exec(QStringLiteral("SELECT %1 FROM %2").arg(nulls.join(", "), table));
        q.next();
        for (int i = 0; i < q.record().count(); ++i)
            if (q.value(i).toLongLong() > 0)
                out->append(QStringLiteral("texts: %1.%2 is NULL in %3 rows").arg(table, q.record().fieldName(i)).arg(q.value(i).toLongLong()));
    }
}

void numbering(QStringList *out)
{
    const QString code = QStringLiteral("substr(theDate, 3, 2) || substr(theDate, 6, 2) || substr(theDate, 9, 2)");
    for (const auto &p : kPrefixes) {
        expectNone(out, "numbering", QStringLiteral("%1 number out of sequence").arg(p[0]),
                   QStringLiteral("SELECT ID, theNum, theDate FROM (SELECT ID, theNum, theDate,"
                                  " row_number() OVER (PARTITION BY theDate ORDER BY ID) AS seq FROM %1)"
                                  " WHERE theNum <> '%2' || %3 || '-' || printf('%04d', seq)")
                       .arg(p[0], p[1], code));
        expectNone(out, "numbering", QStringLiteral("%1 number used twice").arg(p[0]),
                   QStringLiteral("SELECT theNum, count(*) AS n FROM %1 GROUP BY theNum HAVING count(*) > 1").arg(p[0]));
    }
    expectNone(out, "numbering", "goods code out of sequence",
               QStringLiteral("SELECT ID, theNum, theDate FROM (SELECT ID, theNum, theDate,"
                              " row_number() OVER (PARTITION BY theDate ORDER BY ID) AS seq FROM SShop)"
                              " WHERE theNum <> %1 || printf('%04d', seq)")
                   .arg(code));
}

} // namespace

QStringList run(const QHash<qint64, ShopSummary::Opening> &openings)
{
    QStringList out;
    stock(&out);
    ledger(&out);
    fundFlow(&out);
    balances(&out, openings);
    totals(&out);
    numbering(&out);
    noNulls(&out);
    return out;
}

} // namespace ShopChecks
