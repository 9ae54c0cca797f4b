#include "check/consistency_check.h"
#include "posting/num_to_char.h"
#include "storage/db_error.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"
#include "storage/unit_openings.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <functional>

namespace ConsistencyCheck {

namespace {

// Quantities and money are stored to four decimals; a difference below half the last
// place is floating-point noise of the sums, not a fault. Header totals are compared with
// the unrounded sum of up to 99 line amounts, each of which may carry more decimals than
// the rounded total, hence the wider margin there.
const QString kTol = QStringLiteral("0.00005");
const QString kSumTol = QStringLiteral("0.0005");
const QString kDeleted = QStringLiteral("(h.theDel = '是')");
const QString kLive = QStringLiteral("(coalesce(h.theDel, '') <> '是')");

// The goods bills: the ledger types their save writes per line and the reversal types
// their deletion writes, the line tables, and whether the bill can be pre-stored (then
// it posts nothing until saved final).
struct Move
{
    const char *type;        // SList.theType of the save
    const char *reversal;    // SList.theType of the deletion
};

struct GoodsBill
{
    const char *table;
    const char *lines;
    QList<Move> moves;       // one ledger row per line and move
    const char *lines2;      // the assembly's incoming lines, with their own move
    Move move2;
    bool preStorable;
};

const QList<GoodsBill> &goodsBills()
{
    static const QList<GoodsBill> b = {
        {"UJH", "UJH_List", {{"采购入库", "采购入库删除"}}, nullptr, {}, true},
        {"UCG_O", "UCG_O_List", {{"采购退货", "采购退货删除"}}, nullptr, {}, false},
        {"UXS", "UXS_List", {{"销售出库", "销售出库删除"}}, nullptr, {}, true},
        {"UXS_O", "UXS_O_List", {{"销售退货", "销售退货删除"}}, nullptr, {}, false},
        {"UDB", "UDB_List", {{"调拨出库", "调拨出库删除"}, {"调拨入库", "调拨入库删除"}}, nullptr, {}, false},
        {"UBS", "UBS_List", {{"商品报损", "商品报损删除"}}, nullptr, {}, false},
        {"UBY", "UBY_List", {{"商品报溢", "商品报溢删除"}}, nullptr, {}, false},
        {"UCZ", "UCZ_O_List", {{"拆装出库", "拆装出库删除"}}, "UCZ_I_List", {"拆装入库", "拆装入库删除"}, false},
    };
    return b;
}

// The bills with a trading unit: the open amount, the settlement rows, and the fund-flow
// rows. `flowKey` names the types written at the save and by a later settlement (both
// book the settlement rows' money); `sign` is +1 when that money comes in.
struct TradingBill
{
    const char *table;
    const char *lines;
    const char *settlement;
    const char *open;            // theYF / theYS of the header
    const char *flowSave;        // fund-flow type of the save
    const char *flowSettle;      // fund-flow type of a later settlement
    const char *flowDelete;      // fund-flow type of the deletion
    int sign;
    bool preStorable;
};

const QList<TradingBill> &tradingBills()
{
    static const QList<TradingBill> b = {
        {"UJH", "UJH_List", "UJH_FK", "theYF", "采购入库录入", "采购入库付款", "采购入库删除", -1, true},
        {"UCG_O", "UCG_O_List", "UCG_O_SK", "theYS", "采购退货录入", "采购退货收款", "采购退货删除", 1, false},
        {"UXS", "UXS_List", "UXS_SK", "theYS", "销售出库录入", "销售出库收款", "销售出库删除", 1, true},
        {"UXS_O", "UXS_O_List", "UXS_O_FK", "theYF", "销售退货录入", "销售退货付款", "销售退货删除", -1, false},
    };
    return b;
}

// The money bills: amount column, fund-flow types, +1 when the money comes in.
struct MoneyBill
{
    const char *table;
    const char *amount;
    const char *flowSave;
    const char *flowDelete;
    int sign;
};

const QList<MoneyBill> &moneyBills()
{
    static const QList<MoneyBill> b = {
        {"UFK", "theFK", "付款单录入", "付款单删除", -1},
        {"USK", "theSK", "收款单录入", "收款单删除", 1},
    };
    return b;
}

const QStringList &headerTables()
{
    static const QStringList t = {"UJH", "UCG_O", "UXS", "UXS_O", "UDB", "UBS", "UBY", "UCZ", "UFK", "USK"};
    return t;
}

QString s(const char *text) { return QString::fromUtf8(text); }
QString quoted(const char *text) { return QLatin1Char('\'') + s(text) + QLatin1Char('\''); }

QString posted(bool preStorable)
{
    return preStorable ? QStringLiteral("(coalesce(h.theYC, '') <> '是')") : QStringLiteral("(1 = 1)");
}

// Collects the rows of one rule from one or more statements.
class RuleBuilder
{
public:
    RuleBuilder(const QString &caption, const QStringList &columns, int limit)
        : m_limit(limit)
    {
        m_rule.caption = caption;
        m_rule.columns = columns;
    }

    // Every row the statement returns breaks the rule; its columns follow the rule's.
    void addRows(const QString &statement)
    {
        QSqlQuery q = Sql::exec(statement);
        const int n = q.record().count();
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < n; ++i)
                row.append(q.value(i));
            add(row);
        }
    }

    void add(const QVariantList &row)
    {
        ++m_rule.count;
        if (m_rule.rows.size() < m_limit)
            m_rule.rows.append(row);
    }

    CheckRule take() { return m_rule; }

private:
    CheckRule m_rule;
    int m_limit;
};

// ---- Stock ---------------------------------------------------------------------------

CheckRule stockRule(const QString &caption, int limit)
{
    RuleBuilder r(caption,
                  {QStringLiteral("仓库"), QStringLiteral("商品ID"), QStringLiteral("库存数量"), QStringLiteral("台账结存")},
                  limit);
    r.addRows(QStringLiteral(
        "SELECT WName, SID, sum(k) AS stock, sum(q) AS ledger FROM ("
        " SELECT WName, SID, theCount AS k, 0 AS q FROM UKC"
        " UNION ALL SELECT WName, SID, 0, ICount - OCount FROM SList) x"
        " GROUP BY WName, SID HAVING abs(sum(k) - sum(q)) > %1 ORDER BY WName, SID").arg(kTol));
    return r.take();
}

// ---- Goods ledger against the bills --------------------------------------------------

// What the bills say the ledger holds, per bill number and ledger type: a posted bill one
// row per line and move with the line's quantity, a deleted one as many reversal rows.
// Each line table is summed per bill once (a named sub-result), whatever reads it.
QString expectedLedger(QStringList *sums)
{
    QStringList parts;
    const auto side = [&parts, sums](const GoodsBill &b, const char *lines, const Move &m) {
        const QString agg = QStringLiteral("n_%1").arg(s(lines));
        const QString def = QStringLiteral("%1 AS (SELECT theNum, count(*) AS n, sum(theCount) AS q FROM %2 GROUP BY theNum)")
                                .arg(agg, s(lines));
        if (!sums->contains(def))
            sums->append(def);
        parts.append(QStringLiteral("SELECT h.theNum AS num, %1 AS typ, l.n AS en, l.q AS eq, 0 AS an, 0 AS aq"
                                    " FROM %2 h JOIN %3 l ON l.theNum = h.theNum WHERE %4")
                         .arg(quoted(m.type), s(b.table), agg, posted(b.preStorable)));
        parts.append(QStringLiteral("SELECT h.theNum, %1, l.n, l.q, 0, 0 FROM %2 h JOIN %3 l ON l.theNum = h.theNum"
                                    " WHERE %4 AND %5")
                         .arg(quoted(m.reversal), s(b.table), agg, posted(b.preStorable), kDeleted));
    };
    for (const GoodsBill &b : goodsBills()) {
        for (const Move &m : b.moves)
            side(b, b.lines, m);
        if (b.lines2)
            side(b, b.lines2, b.move2);
    }
    return parts.join(QStringLiteral(" UNION ALL "));
}

CheckRule ledgerRule(const QString &caption, int limit)
{
    RuleBuilder r(caption,
                  {QStringLiteral("单号"), QStringLiteral("台账类型"), QStringLiteral("应有行数"), QStringLiteral("台账行数"),
                   QStringLiteral("应有数量"), QStringLiteral("台账数量")},
                  limit);
    QStringList sums;
    const QString expected = expectedLedger(&sums);
    // Rows without a bill number are the opening stock of an import and corrections by
    // hand; every other row must be one the bills explain.
    r.addRows(QStringLiteral(
        "WITH %1 SELECT num, typ, sum(en), sum(an), sum(eq), sum(aq) FROM (%2"
        " UNION ALL SELECT theNum, theType, 0, 0, count(*), sum(ICount + OCount) FROM SList"
        " WHERE NOT (coalesce(theNum, '') = '' AND theType IN ('商品导入', '修改库存'))"
        " GROUP BY theNum, theType) x"
        " GROUP BY num, typ HAVING sum(en) <> sum(an) OR abs(sum(eq) - sum(aq)) > %3 ORDER BY num, typ")
                  .arg(sums.join(QStringLiteral(", ")), expected, kSumTol));
    return r.take();
}

// ---- Fund-flow log against the bills -------------------------------------------------

// A fund-flow type as the rule groups it: the save's and the later settlements' types of
// one bill kind book the same settlement rows, so they count together.
QString flowKey()
{
    QStringList whens;
    for (const TradingBill &b : tradingBills())
        whens.append(QStringLiteral("WHEN theType IN (%1, %2) THEN %1").arg(quoted(b.flowSave), quoted(b.flowSettle)));
    return QStringLiteral("CASE %1 ELSE theType END").arg(whens.join(QLatin1Char(' ')));
}

QString expectedFlow(QStringList *sums)
{
    QStringList parts;
    for (const TradingBill &b : tradingBills()) {
        const QString agg = QStringLiteral("m_%1").arg(s(b.settlement));
        sums->append(QStringLiteral("%1 AS (SELECT theNum, count(*) AS n, sum(theMoney) AS m FROM %2 GROUP BY theNum)")
                         .arg(agg, s(b.settlement)));
        parts.append(QStringLiteral("SELECT h.theNum AS num, %1 AS typ, m.n AS en, %2 * m.m AS em, 0 AS an, 0 AS am"
                                    " FROM %3 h JOIN %4 m ON m.theNum = h.theNum")
                         .arg(quoted(b.flowSave)).arg(b.sign).arg(s(b.table), agg));
        parts.append(QStringLiteral("SELECT h.theNum, %1, m.n, %2 * m.m, 0, 0 FROM %3 h JOIN %4 m ON m.theNum = h.theNum"
                                    " WHERE %5 AND %6")
                         .arg(quoted(b.flowDelete)).arg(-b.sign).arg(s(b.table), agg, posted(b.preStorable), kDeleted));
    }
    for (const MoneyBill &b : moneyBills()) {
        parts.append(QStringLiteral("SELECT h.theNum, %1, 1, %2 * h.%3, 0, 0 FROM %4 h")
                         .arg(quoted(b.flowSave)).arg(b.sign).arg(s(b.amount), s(b.table)));
        parts.append(QStringLiteral("SELECT h.theNum, %1, 1, %2 * h.%3, 0, 0 FROM %4 h WHERE %5")
                         .arg(quoted(b.flowDelete)).arg(-b.sign).arg(s(b.amount), s(b.table), kDeleted));
    }
    return parts.join(QStringLiteral(" UNION ALL "));
}

CheckRule flowRule(const QString &caption, int limit)
{
    RuleBuilder r(caption,
                  {QStringLiteral("单号"), QStringLiteral("流水类型"), QStringLiteral("应有行数"), QStringLiteral("流水行数"),
                   QStringLiteral("应有收支"), QStringLiteral("流水收支")},
                  limit);
    QStringList sums;
    const QString expected = expectedFlow(&sums);
    r.addRows(QStringLiteral(
        "WITH %1 SELECT num, typ, sum(en), sum(an), sum(em), sum(am) FROM (%2"
        " UNION ALL SELECT theNum, %3, 0, 0, count(*), sum(theIn - theOut) FROM UList GROUP BY theNum, %3) x"
        " GROUP BY num, typ HAVING sum(en) <> sum(an) OR abs(sum(em) - sum(am)) > %4 ORDER BY num, typ")
                  .arg(sums.join(QStringLiteral(", ")), expected, flowKey(), kTol));
    return r.take();
}

// ---- Trading units' balances ---------------------------------------------------------

CheckRule balanceRule(const QString &caption, int limit)
{
    RuleBuilder r(caption,
                  {QStringLiteral("单位ID"), QStringLiteral("单位名称"), QStringLiteral("应付金额"), QStringLiteral("期初加单据应付"),
                   QStringLiteral("应收金额"), QStringLiteral("期初加单据应收")},
                  limit);
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT u.ID, u.theName, u.theYF, coalesce(o.theYF, 0) + coalesce(f.v, 0),"
                                           " u.theYS, coalesce(o.theYS, 0) + coalesce(r.v, 0)"
                                           " FROM SUnits u LEFT JOIN SUnitsQC o ON o.UID = u.ID"
                                           " LEFT JOIN %1 f ON f.UID = u.ID LEFT JOIN %2 r ON r.UID = u.ID ORDER BY u.ID")
                                .arg(UnitOpenings::postedNet(true), UnitOpenings::postedNet(false)));
    while (q.next()) {
        const double yf = Sql::money(q.value(3).toDouble());
        const double ys = Sql::money(q.value(5).toDouble());
        const double heldYF = q.value(2).toDouble();
        const double heldYS = q.value(4).toDouble();
        if (std::fabs(heldYF - yf) > 0.00005 || std::fabs(heldYS - ys) > 0.00005)
            r.add({q.value(0), q.value(1), heldYF, yf, heldYS, ys});
    }
    return r.take();
}

// ---- Bill headers --------------------------------------------------------------------

CheckRule totalsRule(const QString &caption, int limit)
{
    RuleBuilder r(caption,
                  {QStringLiteral("单号"), QStringLiteral("合计金额"), QStringLiteral("明细金额"), QStringLiteral("合计数量"),
                   QStringLiteral("明细数量"), QStringLiteral("已结金额"), QStringLiteral("未结金额")},
                  limit);
    const QString agg = QStringLiteral("(SELECT theNum, sum(theSum) AS s, sum(theCount) AS c FROM %1 GROUP BY theNum)");
    for (const TradingBill &b : tradingBills())
        r.addRows(QStringLiteral("SELECT h.theNum, h.theHJ, coalesce(l.s, 0), h.theCount, coalesce(l.c, 0), h.theSJ, h.%1"
                                 " FROM %2 h LEFT JOIN %3 l ON l.theNum = h.theNum"
                                 " WHERE abs(h.theHJ - coalesce(l.s, 0)) > %4 OR abs(h.theCount - coalesce(l.c, 0)) > %4"
                                 " OR abs(h.theHJ - h.theSJ - h.%1) > %5 ORDER BY h.theNum")
                      .arg(s(b.open), s(b.table), agg.arg(s(b.lines)), kSumTol, kTol));
    for (const char *table : {"UDB", "UBS", "UBY"})
        r.addRows(QStringLiteral("SELECT h.theNum, h.theSum, coalesce(l.s, 0), h.theCount, coalesce(l.c, 0), NULL, NULL"
                                 " FROM %1 h LEFT JOIN %2 l ON l.theNum = h.theNum"
                                 " WHERE abs(h.theSum - coalesce(l.s, 0)) > %3 OR abs(h.theCount - coalesce(l.c, 0)) > %3"
                                 " ORDER BY h.theNum")
                      .arg(s(table), agg.arg(s(table) + QStringLiteral("_List")), kSumTol));
    return r.take();
}

CheckRule settlementRule(const QString &caption, int limit)
{
    RuleBuilder r(caption,
                  {QStringLiteral("单号"), QStringLiteral("已结金额"), QStringLiteral("结算记录合计"), QStringLiteral("结算记录数")},
                  limit);
    // A pre-stored bill has settled nothing: it may hold no settlement row.
    for (const TradingBill &b : tradingBills())
        r.addRows(QStringLiteral("SELECT h.theNum, h.theSJ, coalesce(m.s, 0), coalesce(m.n, 0) FROM %1 h"
                                 " LEFT JOIN (SELECT theNum, sum(theMoney) AS s, count(*) AS n FROM %2 GROUP BY theNum) m"
                                 " ON m.theNum = h.theNum"
                                 " WHERE (%3 AND abs(h.theSJ - coalesce(m.s, 0)) > %4) OR (NOT %3 AND coalesce(m.n, 0) > 0)"
                                 " ORDER BY h.theNum")
                      .arg(s(b.table), s(b.settlement), posted(b.preStorable), kTol));
    return r.take();
}

CheckRule wordsRule(const QString &caption, int limit)
{
    RuleBuilder r(caption,
                  {QStringLiteral("单号"), QStringLiteral("合计金额"), QStringLiteral("大写金额"), QStringLiteral("应为")}, limit);
    struct W { const char *table; const char *total; bool absolute; };
    for (const W &w : {W{"UJH", "theHJ", false}, W{"UCG_O", "theHJ", false}, W{"UXS", "theHJ", false},
                       W{"UXS_O", "theHJ", false}, W{"UDB", "theSum", false}, W{"UBS", "theSum", false},
                       W{"UBY", "theSum", false}, W{"UFK", "theFK", true}, W{"USK", "theSK", true}}) {
        QSqlQuery q = Sql::exec(QStringLiteral("SELECT theNum, %1, theDX FROM %2 ORDER BY theNum").arg(s(w.total), s(w.table)));
        while (q.next()) {
            const double total = q.value(1).toDouble();
            const QString words = NumToChar(w.absolute ? std::fabs(total) : total);
            if (q.value(2).toString() != words)
                r.add({q.value(0), total, q.value(2), words});
        }
    }
    return r.take();
}

CheckRule linesRule(const QString &caption, int limit)
{
    RuleBuilder r(caption, {QStringLiteral("单据表"), QStringLiteral("单号")}, limit);
    for (const GoodsBill &b : goodsBills()) {
        QString none = QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 l WHERE l.theNum = h.theNum)").arg(s(b.lines));
        if (b.lines2)
            none += QStringLiteral(" OR NOT EXISTS (SELECT 1 FROM %1 l WHERE l.theNum = h.theNum)").arg(s(b.lines2));
        r.addRows(QStringLiteral("SELECT %1, h.theNum FROM %2 h WHERE %3 AND %4 AND (%5) ORDER BY h.theNum")
                      .arg(quoted(b.table), s(b.table), kLive, posted(b.preStorable), none));
    }
    return r.take();
}

CheckRule uniqueRule(const QString &caption, int limit)
{
    RuleBuilder r(caption,
                  {QStringLiteral("单据表"), QStringLiteral("单号"), QStringLiteral("次数")}, limit);
    for (const QString &t : headerTables())
        r.addRows(QStringLiteral("SELECT '%1', theNum, count(*) FROM %1 GROUP BY theNum HAVING count(*) > 1 ORDER BY theNum").arg(t));
    return r.take();
}

// Rows of `table` whose bill number has no header in `headers`, grouped by number so
// that each number is looked up once.
void orphans(RuleBuilder *r, const QString &table, const QStringList &headers)
{
    QStringList none;
    for (const QString &h : headers)
        none.append(QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 h WHERE h.theNum = x.theNum)").arg(h));
    r->addRows(QStringLiteral("SELECT '%1', theNum, n FROM (SELECT theNum, count(*) AS n FROM %1 GROUP BY theNum) x"
                              " WHERE %2 ORDER BY theNum")
                   .arg(table, none.join(QStringLiteral(" AND "))));
}

CheckRule orphanLinesRule(const QString &caption, int limit)
{
    RuleBuilder r(caption, {QStringLiteral("明细表"), QStringLiteral("单号"), QStringLiteral("行数")},
                  limit);
    for (const GoodsBill &b : goodsBills()) {
        orphans(&r, s(b.lines), {s(b.table)});
        if (b.lines2)
            orphans(&r, s(b.lines2), {s(b.table)});
    }
    return r.take();
}

CheckRule orphanSettlementsRule(const QString &caption, int limit)
{
    RuleBuilder r(caption,
                  {QStringLiteral("结算表"), QStringLiteral("单号"), QStringLiteral("行数")}, limit);
    for (const TradingBill &b : tradingBills())
        orphans(&r, s(b.settlement), {s(b.table)});
    return r.take();
}

CheckRule fileRule(const QString &caption, int limit)
{
    RuleBuilder r(caption, {QStringLiteral("检查"), QStringLiteral("结果")}, limit);
    if (QSqlDatabase::database().driverName() != QLatin1String("QSQLITE")) {
        CheckRule skipped = r.take();
        skipped.skipped = true;
        return skipped;
    }
    // The structure of every page, record and free list; the full integrity check also
    // compares each index with its table, which takes ten times as long on a shop of
    // some years for a fault the structure check and the rules above already reveal.
    QSqlQuery q = Sql::exec(QStringLiteral("PRAGMA quick_check"));
    while (q.next())
        if (q.value(0).toString() != QLatin1String("ok"))
            r.add({QStringLiteral("quick_check"), q.value(0)});
    QSqlQuery f = Sql::exec(QStringLiteral("PRAGMA foreign_key_check"));
    while (f.next())
        r.add({QStringLiteral("foreign_key_check"),
               QStringLiteral("%1 %2 → %3").arg(f.value(0).toString(), f.value(1).toString(), f.value(2).toString())});
    return r.take();
}

// A read transaction: one snapshot of the books for every rule, holding no write lock,
// so that saves go on while the check runs. Inside a caller's transaction it adds none.
class ReadTransaction
{
public:
    ReadTransaction()
    {
        if (TransactionGuard::active())
            return;
        QSqlDatabase db = QSqlDatabase::database();
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("BEGIN")))
            throw DbError(QStringLiteral("数据库事务失败：BEGIN"));
        m_open = true;
        if (db.driverName() == QLatin1String("QPSQL"))
            q.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    }
    ~ReadTransaction()
    {
        if (m_open)
            QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("ROLLBACK"));
    }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    bool m_open = false;
};

} // namespace

QList<CheckRule> run(int rowLimit, const Progress &progress)
{
    ReadTransaction transaction;
    const QList<std::pair<QString, std::function<CheckRule(const QString &)>>> rules = {
        {QStringLiteral("库存数量 = 商品台账的入库减出库"), [&](const QString &c) { return stockRule(c, rowLimit); }},
        {QStringLiteral("商品台账 = 单据明细的过账与删除冲回"), [&](const QString &c) { return ledgerRule(c, rowLimit); }},
        {QStringLiteral("资金流水 = 单据的收付款、结算与删除冲回"), [&](const QString &c) { return flowRule(c, rowLimit); }},
        {QStringLiteral("往来单位应付、应收 = 期初 + 单据"), [&](const QString &c) { return balanceRule(c, rowLimit); }},
        {QStringLiteral("单据合计 = 明细合计，未结 = 合计 − 已结"), [&](const QString &c) { return totalsRule(c, rowLimit); }},
        {QStringLiteral("已结金额 = 结算记录合计"), [&](const QString &c) { return settlementRule(c, rowLimit); }},
        {QStringLiteral("大写金额与合计相符"), [&](const QString &c) { return wordsRule(c, rowLimit); }},
        {QStringLiteral("已过账、未删除的商品单据有明细"), [&](const QString &c) { return linesRule(c, rowLimit); }},
        {QStringLiteral("单号在每种单据中不重复"), [&](const QString &c) { return uniqueRule(c, rowLimit); }},
        {QStringLiteral("每条明细都有单据头"), [&](const QString &c) { return orphanLinesRule(c, rowLimit); }},
        {QStringLiteral("每条结算记录都有单据头"), [&](const QString &c) { return orphanSettlementsRule(c, rowLimit); }},
        {QStringLiteral("数据库文件完好"), [&](const QString &c) { return fileRule(c, rowLimit); }},
    };
    QList<CheckRule> out;
    for (const auto &[caption, rule] : rules) {
        if (progress)
            progress(int(out.size()), int(rules.size()));
        try {
            out.append(rule(caption));
        } catch (const DbError &e) {
            // A rule whose rows cannot be read (a damaged file) does not hold.
            CheckRule r;
            r.caption = caption;
            r.columns = {QStringLiteral("错误")};
            r.rows = {{e.text()}};
            r.count = 1;
            out.append(r);
        }
    }
    if (progress)
        progress(int(out.size()), int(rules.size()));
    return out;
}

bool allHold(const QList<CheckRule> &rules)
{
    for (const CheckRule &r : rules)
        if (!r.holds())
            return false;
    return true;
}

QString report(const QList<CheckRule> &rules)
{
    QStringList out;
    for (const CheckRule &r : rules) {
        if (r.skipped) {
            out.append(QStringLiteral("－ %1（本数据库不适用）").arg(r.caption));
            continue;
        }
        if (r.holds()) {
            out.append(QStringLiteral("✓ %1").arg(r.caption));
            continue;
        }
        out.append(QStringLiteral("✗ %1：%2 行不符").arg(r.caption).arg(r.count));
        out.append(QStringLiteral("\t") + r.columns.join(QLatin1Char('\t')));
        for (const QVariantList &row : r.rows) {
            QStringList cells;
            for (const QVariant &v : row)
                cells.append(v.toString());
            out.append(QStringLiteral("\t") + cells.join(QLatin1Char('\t')));
        }
        if (r.rows.size() < r.count)
            out.append(QStringLiteral("\t…（另有 %1 行）").arg(r.count - r.rows.size()));
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace ConsistencyCheck
