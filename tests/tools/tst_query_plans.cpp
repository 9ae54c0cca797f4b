// The plans of the statements bound to a period (the bill lists and their totals, the line
// lists' totals, the fund-flow log, the period reports): each reaches the bill, line and
// log tables through the period or through the bill it belongs to, never by reading a whole
// table, so that a month of books costs the same in the tenth year as in the first. The
// batch statements (the batches an issue is taken from, the near-expiry list and its
// totals) reach the batch rows only through the index of the batches holding stock, never
// through the rows of the batches sold out over the years. Checked
// on a small generated shop without statistics, with the statistics the program gathers,
// with a full ANALYZE and (on the file) with a ten-year shop's statistics. On the file the
// plan is SQLite's EXPLAIN QUERY PLAN; on the server PostgreSQL's EXPLAIN, planned as for
// large tables. The line lists in their own order are walks that stop after the first
// screen: their plans read the lines by their key from the newest, each line's bill,
// unit and goods looked up, with nothing built from a whole table first.
#include "bills/entry/batch_lines.h"
#include "bills/manage/bill_line_def.h"
#include "bills/manage/bill_list_def.h"
#include "reports/batch_stock.h"
#include "reports/fund_flow_log.h"
#include "reports/period_report.h"
#include "shop_generator.h"
#include "storage/database.h"
#include "storage/dialect.h"
#include "storage/server_statements.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"
#include "support/test_db.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The tables whose rows grow with the years: bill headers, their lines and settlement
// rows, the goods ledger and the fund-flow log.
bool growsWithYears(const QString &table)
{
    static const QRegularExpression growing(
        QStringLiteral("^(ujh|ucg_o|uxs|uxs_o|udb|ubs|uby|ucz|ufk|usk)(_list|_i_list|_o_list|_fk|_sk)?$|^slist$|^ulist$"));
    return growing.match(table.toLower()).hasMatch();
}

// A way into a growing table that the period or the row's own bill bounds: a constraint on
// a date, or an equality on a bill number or a row's key.
bool boundedAccess(const QString &constraint)
{
    static const QRegularExpression bounded(QStringLiteral("mydate|thedate|thenum\\s*=|\\bid\\s*=|rowid\\s*="),
                                            QRegularExpression::CaseInsensitiveOption);
    return bounded.match(constraint).hasMatch();
}

struct Statement
{
    QString name;
    QString text;
    QVariantList values;
};

// The file: every SCAN of a growing table, and every SEARCH of one whose constraint is
// not bounded (a walk of the whole table by its key, or through another table's rows).
QStringList fileFaults(const Statement &s)
{
    QStringList faults;
    QSqlQuery q = Sql::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + s.text, s.values);
    static const QRegularExpression access(QStringLiteral("^(SCAN|SEARCH) (\\w+)(.*)$"));
    while (q.next()) {
        const QString detail = q.value(3).toString();
        const QRegularExpressionMatch m = access.match(detail);
        if (!m.hasMatch() || !growsWithYears(m.captured(2)))
            continue;
        if (m.captured(1) == QLatin1String("SCAN") || !boundedAccess(m.captured(3)))
            faults.append(detail);
    }
    return faults;
}

void serverNode(const QJsonObject &node, QStringList *faults)
{
    const QString table = node.value(QStringLiteral("Relation Name")).toString();
    const QString type = node.value(QStringLiteral("Node Type")).toString();
    if (!table.isEmpty() && growsWithYears(table)) {
        const QString cond = node.value(QStringLiteral("Index Cond")).toString()
                           + node.value(QStringLiteral("Recheck Cond")).toString();
        if (type == QLatin1String("Seq Scan") || !boundedAccess(cond))
            faults->append(type + QLatin1Char(' ') + table + QLatin1Char(' ') + cond);
    }
    for (const QJsonValue &child : node.value(QStringLiteral("Plans")).toArray())
        serverNode(child.toObject(), faults);
}

// The statement with "$1", "$2", ... for its "?" and the values as quoted literals, for
// PREPARE and EXECUTE (EXPLAIN takes no bound values on the server).
QString numbered(const QString &text)
{
    QString out;
    bool quoted = false;
    int n = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char('?') && !quoted)
            out += QLatin1Char('$') + QString::number(++n);
        else
            out += c;
    }
    return out;
}

// The server's plans of the statement, with the settings `off` turned off: the plan made
// for the values and the generic plan it keeps for a statement run again and again.
QList<QJsonObject> serverPlans(const Statement &s, const QStringList &off)
{
    QStringList literals;
    for (const QVariant &v : s.values)
        literals.append(QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''));
    for (const QString &setting : off)
        Sql::exec(QStringLiteral("SET %1 = off").arg(setting));
    Sql::exec(QStringLiteral("PREPARE hl_plan AS ") + numbered(s.text));
    QList<QJsonObject> out;
    for (const char *mode : {"force_custom_plan", "force_generic_plan"}) {
        Sql::exec(QStringLiteral("SET plan_cache_mode = ") + QLatin1String(mode));
        QSqlQuery q = Sql::exec(QStringLiteral("EXPLAIN (FORMAT JSON) EXECUTE hl_plan")
                                + (literals.isEmpty() ? QString() : QLatin1Char('(') + literals.join(QLatin1Char(',')) + QLatin1Char(')')));
        const QJsonArray plans = q.next() ? QJsonDocument::fromJson(q.value(0).toString().toUtf8()).array() : QJsonArray();
        for (const QJsonValue &plan : plans)
            out.append(plan.toObject().value(QStringLiteral("Plan")).toObject());
    }
    Sql::exec(QStringLiteral("DEALLOCATE hl_plan"));
    Sql::exec(QStringLiteral("RESET plan_cache_mode"));
    for (const QString &setting : off)
        Sql::exec(QStringLiteral("RESET ") + setting);
    return out;
}

// The server: every plan node reading a growing table whole (a sequential scan, or an
// index walked without a bounded condition), in the plan made for the values and in the
// generic plan the server keeps for a statement run again and again. The small shop is
// planned as a large one would be: sequential scans and the joins that read both sides
// whole (hash and merge joins) are priced out, so a whole-table read left in the plan means
// that no index bounds the statement.
QStringList serverFaults(const Statement &s)
{
    QStringList faults;
    const QList<QJsonObject> plans = serverPlans(s, {QStringLiteral("enable_seqscan"), QStringLiteral("enable_hashjoin"),
                                                     QStringLiteral("enable_mergejoin")});
    if (plans.isEmpty())
        faults.append(QStringLiteral("no plan read"));
    for (const QJsonObject &plan : plans)
        serverNode(plan, &faults);
    return faults;
}

// What keeps a line list's plan from being a walk that stops after its first screen: on
// the file a first step other than the lines by their key, a sort or a Bloom filter (built
// from every row of a table before the first row); on the server, the plan of the list's
// cursor, any node but index scans joined by nested loops (a sort, a hash of a whole
// table, a sequential scan).
QStringList walkFaults(const Statement &s, const QString &lines)
{
    QStringList faults;
    if (!Dialect::isServer()) {
        QSqlQuery q = Sql::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + s.text, s.values);
        bool first = true;
        while (q.next()) {
            const QString detail = q.value(3).toString();
            if (first && !detail.startsWith(QStringLiteral("SCAN %1").arg(lines))
                && !detail.startsWith(QStringLiteral("SEARCH %1 USING INTEGER PRIMARY KEY").arg(lines)))
                faults.append(QStringLiteral("begins with ") + detail);
            if (detail.contains(QLatin1String("BLOOM FILTER")) || detail.contains(QLatin1String("TEMP B-TREE")))
                faults.append(detail);
            first = false;
        }
        return faults;
    }
    QJsonArray plans;
    {
        TransactionGuard guard;   // rolled back: the settings end with it
        for (const char *setting : {"enable_seqscan", "enable_hashjoin", "enable_mergejoin"})
            Sql::exec(QStringLiteral("SET LOCAL %1 = off").arg(QLatin1String(setting)));
        QSqlQuery q = Sql::exec(QStringLiteral("EXPLAIN (FORMAT JSON) DECLARE hl_walk NO SCROLL CURSOR FOR ")
                                + ServerStatements::withValues(Database::connection(), s.text, s.values));
        if (q.next())
            plans = QJsonDocument::fromJson(q.value(0).toString().toUtf8()).array();
    }
    QList<QJsonObject> nodes;
    for (const QJsonValue &plan : plans)
        nodes.append(plan.toObject().value(QStringLiteral("Plan")).toObject());
    if (nodes.isEmpty())
        faults.append(QStringLiteral("no plan read"));
    // The small shop's tables are small: the server may keep a looked-up table's few rows
    // (Materialize) where a large one would be looked up row by row.
    static const QStringList walkNodes = {QStringLiteral("Nested Loop"), QStringLiteral("Memoize"),
                                          QStringLiteral("Materialize"), QStringLiteral("Index Scan"),
                                          QStringLiteral("Index Only Scan")};
    bool walked = false;
    while (!nodes.isEmpty()) {
        const QJsonObject node = nodes.takeFirst();
        const QString type = node.value(QStringLiteral("Node Type")).toString();
        const QString table = node.value(QStringLiteral("Relation Name")).toString();
        if (type == QLatin1String("Index Scan") && table.compare(lines, Qt::CaseInsensitive) == 0
            && node.value(QStringLiteral("Scan Direction")).toString() == QLatin1String("Backward"))
            walked = true;
        else if (!walkNodes.contains(type))
            faults.append(type + QLatin1Char(' ') + table);
        for (const QJsonValue &child : node.value(QStringLiteral("Plans")).toArray())
            nodes.append(child.toObject());
    }
    if (!walked)
        faults.append(QStringLiteral("the lines are not walked from the newest by their key"));
    return faults;
}

// The filter fragment of a list's date boxes.
QString datesFragment(const BillListDef &d)
{
    for (const BillFilter &f : d.filters)
        if (f.input == BillFilter::Dates)
            return f.fragment;
    return {};
}

// The statistics the program gathers on a ten-year shop (make_shop --years 10), as
// sqlite_stat1 rows "table index stat": with them the small shop is planned as the large
// one, whose month lists were once planned through every customer's bills.
const char kTenYearStatistics[] = R"(
SLevel SLevel_UID 81 81 1
SList SList_SID 3497520 401 401
SList SList_SID_ID 4235168 401
SList SList_theDate 3297294 201
SList SList_theNum 3067269 2
SShop SShop_theDate 20358 8
SShop SShop_theName 19224 3
SShop SShop_theNum 20358 1
SShop SShop_thePY 19840 3
SUnits SUnits_theName 3026 4
SUnitsQC SUnitsQC_UID 401 1
SUser SUser_theName 1 1
UBS UBS_myDate 6084 2
UBS UBS_theDate 6084 2
UBS UBS_theNum 6195 1
UBS_List UBS_List_SID 13572 26
UBS_List UBS_List_theNum_sums 12300 2 1 1 1
UBY UBY_myDate 3978 2
UBY UBY_theDate 3978 2
UBY UBY_theNum 3894 1
UBY_List UBY_List_SID 8778 10
UBY_List UBY_List_theNum_sums 8052 2 1 1 1
UCG_O UCG_O_UID 8143 134
UCG_O UCG_O_myDate 7488 2
UCG_O UCG_O_theDate 7488 3
UCG_O UCG_O_theNum 7434 1
UCG_O_List UCG_O_List_SID 20812 67
UCG_O_List UCG_O_List_theNum_sums 12932 3 1 1 1
UCG_O_SK UCG_O_SK_theNum 7800 2
UCZ UCZ_myDate 2340 2
UCZ UCZ_theDate 2340 2
UCZ UCZ_theNum 2478 1
UCZ_I_List UCZ_I_List_SID 5532 5
UCZ_I_List UCZ_I_List_theNum 5000 3
UCZ_O_List UCZ_O_List_SID 3600 3
UCZ_O_List UCZ_O_List_theNum 3800 2
UDB UDB_myDate 17784 4
UDB UDB_theDate 17784 4
UDB UDB_theNum 18054 1
UDB_List UDB_List_SID 137547 401
UDB_List UDB_List_theNum_sums 166530 6 1 1 1
UFK UFK_UID 51100 401
UFK UFK_myDate 42822 12
UFK UFK_theDate 42822 12
UFK UFK_theNum 21948 1
UJH UJH_UID 74606 401
UJH UJH_myDate 42822 17
UJH UJH_theDate 42822 17
UJH UJH_theNum 43542 1
UJH_FK UJH_FK_theNum 32600 2
UJH_List UJH_List_SID 965580 401
UJH_List UJH_List_theNum_sums 825825 14 1 1 1
UKC UKC_SID 66304 3
UKC UKC_Ware_SID 46710 401 1
UList UList_theDate 556686 67
UList UList_theNum 520455 2
USK USK_UID 44000 201
USK USK_myDate 42822 10
USK USK_theDate 42822 10
USK USK_theNum 21948 1
UXS UXS_UID 212624 401
UXS UXS_myDate 299754 51
UXS UXS_theDate 299754 51
UXS UXS_theNum 305856 1
UXS_List UXS_List_SID 2563974 401
UXS_List UXS_List_theNum_sums 1461600 3 1 1 1 1
UXS_O UXS_O_UID 14724 26
UXS_O UXS_O_myDate 15444 3
UXS_O UXS_O_theDate 15444 3
UXS_O UXS_O_theNum 15399 1
UXS_O_FK UXS_O_FK_theNum 15800 2
UXS_O_List UXS_O_List_SID 34848 134
UXS_O_List UXS_O_List_theNum_sums 26784 3 1 1 1
UXS_SK UXS_SK_theNum 358600 2
)";

const BillKind kAllKinds[] = {BillKind::JH, BillKind::CG_O, BillKind::XS, BillKind::XS_O, BillKind::DB,
                              BillKind::BS, BillKind::BY, BillKind::CZ, BillKind::FK, BillKind::SK};
const BillKind kLineKinds[] = {BillKind::JH, BillKind::CG_O, BillKind::XS, BillKind::XS_O,
                               BillKind::DB, BillKind::BS, BillKind::BY};

// The batch rows read other than through the index of the batches holding stock: on the
// file each plan line on UBatch, on the server each plan node on it or its indexes.
QStringList batchFaults(const Statement &s, bool server)
{
    QStringList faults;
    if (!server) {
        QSqlQuery q = Sql::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + s.text, s.values);
        while (q.next()) {
            const QString detail = q.value(3).toString();
            static const QRegularExpression held(QStringLiteral("^(SEARCH|SCAN) UBatch USING (COVERING )?INDEX UBatch_held"));
            if (detail.contains(QLatin1String(" UBatch")) && !held.match(detail).hasMatch())
                faults.append(detail);
        }
        return faults;
    }
    const std::function<void(const QJsonObject &)> walk = [&](const QJsonObject &node) {
        const QString type = node.value(QStringLiteral("Node Type")).toString();
        const QString index = node.value(QStringLiteral("Index Name")).toString();
        if ((node.value(QStringLiteral("Relation Name")).toString() == QLatin1String("ubatch") && type == QLatin1String("Seq Scan"))
            || (index.startsWith(QLatin1String("ubatch_")) && !index.startsWith(QLatin1String("ubatch_held"))))
            faults.append(type + QLatin1Char(' ') + index);
        for (const QJsonValue &child : node.value(QStringLiteral("Plans")).toArray())
            walk(child.toObject());
    };
    const QList<QJsonObject> plans = serverPlans(s, {QStringLiteral("enable_seqscan")});
    if (plans.isEmpty())
        faults.append(QStringLiteral("no plan read"));
    for (const QJsonObject &plan : plans)
        walk(plan);
    return faults;
}

// The batch statements as the program runs them: the batches of a bill's goods in the main
// warehouse, and the near-expiry list (its rows and its totals).
QList<Statement> batchStatements()
{
    QList<Statement> out;
    const qint64 goods = Sql::scalar(QStringLiteral("SELECT min(SID) FROM UBatch WHERE theCount > 0")).toLongLong();
    Sql::setObserver([&](const QString &statement, const QVariantList &values) {
        if (statement.startsWith(QLatin1String("SELECT")))
            out.append({QStringLiteral("batch statement %1").arg(out.size() + 1), statement, values});
    });
    BatchLines::available(QStringLiteral("商品仓库"), goods);
    BatchStock::totals(BatchStock::nearExpiryCondition(), BatchStock::nearExpiryValues());
    Sql::setObserver({});
    out.append({QStringLiteral("near-expiry list"), BatchStock::listStatement(BatchStock::nearExpiryCondition()),
                StockQuery::scopeValues() + BatchStock::nearExpiryValues()});
    return out;
}

// The period-bound statements, for a month of the books.
QList<Statement> statements(const QString &from, const QString &to)
{
    QList<Statement> out;
    const QVariantList month = {from, to};
    for (BillKind k : kAllKinds) {
        const BillListDef &d = BillLists::def(k);
        const QString where = datesFragment(d);
        out.append({d.caption + QStringLiteral(" list"), BillLists::listStatement(d, where), month});
        out.append({d.caption + QStringLiteral(" totals"), BillLists::totalsStatement(d, where), month});
    }
    for (BillKind k : kLineKinds) {
        const BillListDef &d = BillLineLists::def(k);
        const QString where = datesFragment(d);
        out.append({d.caption + QStringLiteral(" totals"), BillLists::totalsStatement(d, where), month});
        out.append({d.caption + QStringLiteral(" re-sorted"), BillLists::sortStatement(d, where), month});
    }
    out.append({QStringLiteral("fund-flow log list"), FundFlowLog::listStatement(FundFlowLog::datesCondition()), month});
    // The period report's statements, as it runs them.
    int report = 0;
    Sql::setObserver([&](const QString &statement, const QVariantList &values) {
        if (statement.startsWith(QLatin1String("SELECT")))
            out.append({QStringLiteral("daily report %1").arg(++report), statement, values});
    });
    PeriodReport::totals(PeriodReport::Day,
                         PeriodReport::periodKeys(PeriodReport::Day, QDate::fromString(from, Qt::ISODate),
                                                  QDate::fromString(to, Qt::ISODate)),
                         {});
    Sql::setObserver({});
    return out;
}

} // namespace

class TestQueryPlans : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void periodStatements_data();
    void periodStatements();
    void lineListsWalk_data() { periodStatements_data(); }
    void lineListsWalk();
    void batchStatements_data() { periodStatements_data(); }
    void batchStatements();
    void cleanupTestCase() { m_db.reset(); }

private:
    void gatherStatistics(const QString &statistics);

    std::unique_ptr<TestDb> m_db;
    QString m_from, m_to;
};

void TestQueryPlans::initTestCase()
{
    m_db = std::make_unique<TestDb>();
    ShopOptions o;
    o.years = 2;
    o.scale = 0.02;
    o.seed = 3;
    o.statistics = false;
    const ShopSummary s = ShopGenerator::fill(o);
    const QDate last = QDate::fromString(s.lastDay, Qt::ISODate);
    const QDate first(last.year(), last.month(), 1);
    m_from = first.addMonths(-1).toString(Qt::ISODate);
    m_to = first.addDays(-1).toString(Qt::ISODate);
}

void TestQueryPlans::periodStatements_data()
{
    QTest::addColumn<QString>("statistics");
    QTest::newRow("none") << QStringLiteral("none");
    QTest::newRow("the program's") << QStringLiteral("program");
    QTest::newRow("full ANALYZE") << QStringLiteral("full");
    if (!TestDb::onServer())
        QTest::newRow("a ten-year shop's") << QStringLiteral("ten years");
}

void TestQueryPlans::gatherStatistics(const QString &statistics)
{
    // "none": the shop was made without statistics (and the server's autovacuum has not
    // had a minute to come by); on the file those gathered for a test before are dropped.
    if (statistics == QLatin1String("none") && !Dialect::isServer()
        && Sql::scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'")).toInt() > 0) {
        Sql::exec(QStringLiteral("DELETE FROM sqlite_stat1"));
        m_db->reopen();
    } else if (statistics == QLatin1String("program")) {
        Database::refreshStatistics();
    } else if (statistics == QLatin1String("full")) {
        Sql::exec(QStringLiteral("ANALYZE"));
    } else if (statistics == QLatin1String("ten years")) {
        Sql::exec(QStringLiteral("ANALYZE SDept"));   // makes sqlite_stat1 when it is missing
        Sql::exec(QStringLiteral("DELETE FROM sqlite_stat1"));
        for (const QString &line : QString::fromLatin1(kTenYearStatistics).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList f = line.split(QLatin1Char(' '));
            Sql::exec(QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (?, ?, ?)"),
                      {f.at(0), f.at(1), f.mid(2).join(QLatin1Char(' '))});
        }
        m_db->reopen();   // the planner reads the statistics when the file is opened
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE idx = 'UXS_UID'")).toString(),
                 QStringLiteral("212624 401"));
    }
}

void TestQueryPlans::periodStatements()
{
    QFETCH(QString, statistics);
    const bool server = Dialect::isServer();
    gatherStatistics(statistics);
    QStringList faults;
    for (const Statement &s : statements(m_from, m_to)) {
        const QStringList found = server ? serverFaults(s) : fileFaults(s);
        for (const QString &f : found)
            faults.append(s.name + QStringLiteral(": ") + f);
    }
    if (!faults.isEmpty())
        QFAIL(qPrintable(QStringLiteral("whole tables read:\n") + faults.join(QLatin1Char('\n'))));
}

void TestQueryPlans::lineListsWalk()
{
    QFETCH(QString, statistics);
    gatherStatistics(statistics);
    QStringList faults;
    for (BillKind k : kLineKinds) {
        const BillListDef &d = BillLineLists::def(k);
        const QString lines = d.walkKey.section(QLatin1Char('.'), 0, 0);
        // The whole list, and the list of a month.
        for (const QString &where : {QString(), datesFragment(d)}) {
            const QVariantList values = where.isEmpty() ? QVariantList() : QVariantList{m_from, m_to};
            for (const QString &f : walkFaults({d.caption, BillLists::listStatement(d, where), values}, lines))
                faults.append(d.caption + QStringLiteral(": ") + f);
        }
    }
    if (!faults.isEmpty())
        QFAIL(qPrintable(QStringLiteral("line lists not walked:\n") + faults.join(QLatin1Char('\n'))));
}

void TestQueryPlans::batchStatements()
{
    QFETCH(QString, statistics);
    gatherStatistics(statistics);
    const QList<Statement> all = ::batchStatements();
    QCOMPARE(all.size(), 3);
    QStringList faults;
    for (const Statement &s : all)
        for (const QString &f : batchFaults(s, Dialect::isServer()))
            faults.append(s.name + QStringLiteral(": ") + f);
    if (!faults.isEmpty())
        QFAIL(qPrintable(QStringLiteral("batch rows read past the batches holding stock:\n") + faults.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestQueryPlans)
#include "tst_query_plans.moc"
