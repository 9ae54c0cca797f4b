#include "check/consistency_check.h"
#include "storage/database.h"
#include "posting/num_to_char.h"
#include "storage/db_error.h"
#include "storage/dialect.h"
#include "storage/row_scan.h"
#include "storage/shared_read.h"
#include "storage/sql.h"
#include "storage/unit_openings.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace ConsistencyCheck {

namespace {

// Quantities and money are stored to four decimals; a difference below half the last
// place is floating-point noise of the sums, not a fault. Header totals are compared with
// the unrounded sum of up to 99 line amounts, each of which may carry more decimals than
// the rounded total, hence the wider margin there.
constexpr double kTolerance = 0.00005;
constexpr double kSumTolerance = 0.0005;
const QString kTol = QStringLiteral("0.00005");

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
    const char *countColumn = nullptr;   // the stock-take column (UPD) naming bills of this table
    const char *countType = nullptr;     // SList.theType of such a bill's save
};

const QList<GoodsBill> &goodsBills()
{
    static const QList<GoodsBill> b = {
        {"UJH", "UJH_List", {{"采购入库", "采购入库删除"}}, nullptr, {}, true},
        {"UCG_O", "UCG_O_List", {{"采购退货", "采购退货删除"}}, nullptr, {}, false},
        {"UXS", "UXS_List", {{"销售出库", "销售出库删除"}}, nullptr, {}, true},
        {"UXS_O", "UXS_O_List", {{"销售退货", "销售退货删除"}}, nullptr, {}, false},
        {"UDB", "UDB_List", {{"调拨出库", "调拨出库删除"}, {"调拨入库", "调拨入库删除"}}, nullptr, {}, false},
        {"UBS", "UBS_List", {{"商品报损", "商品报损删除"}}, nullptr, {}, false, "theBS", "盘点报损"},
        {"UBY", "UBY_List", {{"商品报溢", "商品报溢删除"}}, nullptr, {}, false, "theBY", "盘点报溢"},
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

    // Rows counted elsewhere, beyond those added.
    void addCount(qint64 n) { m_rule.count += n; }

    CheckRule take() { return m_rule; }

private:
    CheckRule m_rule;
    int m_limit;
};

// ---- The goods ledger, read once -----------------------------------------------------

// Texts are told apart as the database tells them apart: blind to the case of ASCII
// letters only.
QString caseKey(const QString &text) { return Dialect::textKey(text); }

// The order of texts as the database sorts them: ASCII letters as small letters.
int compareNoCase(const QString &a, const QString &b)
{
    const auto small = [](QChar c) { return c >= u'A' && c <= u'Z' ? char16_t(c.unicode() + (u'a' - u'A')) : c.unicode(); };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = small(a.at(i));
        const char16_t y = small(b.at(i));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool same(QByteArrayView a, const QByteArray &b)
{
    return a.size() == b.size() && (a.isEmpty() || std::memcmp(a.data(), b.constData(), size_t(a.size())) == 0);
}

// A text's UTF-8 kept while the rows go by, its buffer reused from one text to the next;
// NULL stays apart from the empty text.
class Bytes
{
public:
    void set(QByteArrayView text)
    {
        m_null = text.isNull();
        m_bytes.resize(text.size());
        if (!text.isEmpty())
            std::memcpy(m_bytes.data(), text.data(), size_t(text.size()));
    }
    bool same(QByteArrayView text) const { return text.isNull() == m_null && ::ConsistencyCheck::same(text, m_bytes); }
    QByteArrayView view() const { return m_null ? QByteArrayView() : QByteArrayView(m_bytes.constData(), m_bytes.size()); }

private:
    QByteArray m_bytes;
    bool m_null = true;
};

// Sums the consecutive rows of a long read that have the same bill number and type (the
// rows one save wrote), comparing the texts as they come, and hands on each run's count
// and sum: most rows then cost no text and no lookup.
class BillRun
{
public:
    using Sink = std::function<void(QByteArrayView num, QByteArrayView type, qint64 rows, double sum)>;
    explicit BillRun(Sink sink)
        : m_sink(std::move(sink))
    {
    }

    void add(QByteArrayView num, QByteArrayView type, double value)
    {
        if (m_rows == 0 || !m_num.same(num) || !m_type.same(type)) {
            flush();
            m_num.set(num);
            m_type.set(type);
        }
        ++m_rows;
        m_sum += value;
    }

    void flush()
    {
        if (m_rows > 0)
            m_sink(m_num.view(), m_type.view(), m_rows, m_sum);
        m_rows = 0;
        m_sum = 0;
    }

private:
    Sink m_sink;
    Bytes m_num, m_type;
    qint64 m_rows = 0;
    double m_sum = 0;
};

// Expected against held rows per bill number and type: how many rows and what they add
// up to, as the bills say and as a log holds them. A key either side lacks counts as none.
// The rows of one bill come one after another, so they are summed before they are looked
// up. A million bills are looked up, so the keys (the texts' UTF-8 with ASCII letters
// folded, as the database compares them) are kept in one buffer and found through a table
// of their hashes, with no text made and no allocation per key.
class Reconcile
{
public:
    void expect(QByteArrayView num, QByteArrayView type, qint64 rows, double sum) { add(num, type, rows, sum, true); }
    void held(QByteArrayView num, QByteArrayView type, qint64 rows, double sum) { add(num, type, rows, sum, false); }

    // Hands on each key whose row counts differ or whose sums differ by more than
    // `tolerance`, in the order of number and type, as (number, type, rows expected, rows
    // held, sum expected, sum held).
    void report(double tolerance, const std::function<void(const QVariantList &)> &add)
    {
        flush();
        struct Breaking
        {
            QString num, type;
            const Side *side;
        };
        QList<Breaking> breaking;
        for (const Side &v : m_sides)
            if (v.expectedRows != v.heldRows || std::fabs(v.expectedSum - v.heldSum) > tolerance) {
                // The texts as first met, after the folded key in the buffer.
                const char *raw = m_text.constData() + v.at + v.numLength + 1 + v.typeLength;
                const QString num = QString::fromUtf8(QByteArrayView(raw, v.numLength));
                breaking.append({num.isNull() ? QStringLiteral("") : num,
                                 v.typeNull ? QString() : QString::fromUtf8(QByteArray(raw + v.numLength, v.typeLength)), &v});
            }
        std::sort(breaking.begin(), breaking.end(), [](const Breaking &a, const Breaking &b) {
            const int c = compareNoCase(a.num, b.num);
            return c != 0 ? c < 0 : compareNoCase(a.type, b.type) < 0;
        });
        for (const Breaking &b : breaking)
            add({b.num, b.type, b.side->expectedRows, b.side->heldRows, b.side->expectedSum, b.side->heldSum});
    }

private:
    struct Side
    {
        qint64 expectedRows = 0, heldRows = 0;
        double expectedSum = 0, heldSum = 0;
        qsizetype at = 0;                  // the folded key in m_text, then the texts as first met
        qsizetype numLength = 0, typeLength = 0;
        bool typeNull = false;
    };
    struct Slot
    {
        quint64 hash = 0;
        qsizetype side = -1;               // -1: empty
    };

    void add(QByteArrayView num, QByteArrayView type, qint64 rows, double sum, bool expected)
    {
        if (m_rows == 0 || expected != m_expected || !m_num.same(num) || !m_type.same(type)) {
            flush();
            m_num.set(num);
            m_type.set(type);
            m_expected = expected;
        }
        m_rows += rows;
        m_sum += sum;
    }

    void flush()
    {
        if (m_rows == 0 && m_sum == 0)
            return;
        Side &v = m_sides[size_t(find(m_num.view(), m_type.view()))];
        (m_expected ? v.expectedRows : v.heldRows) += m_rows;
        (m_expected ? v.expectedSum : v.heldSum) += m_sum;
        m_rows = 0;
        m_sum = 0;
    }

    // The key of (num, type): its side, added when new.
    qsizetype find(QByteArrayView num, QByteArrayView type)
    {
        // The folded key at the end of the buffer, hashed as it is written (FNV-1a).
        const qsizetype at = m_text.size();
        quint64 hash = 14695981039346656037ULL;
        const auto fold = [&](QByteArrayView text) {
            for (const char c : text) {
                const char k = c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c;
                m_text.append(k);
                hash = (hash ^ quint8(k)) * 1099511628211ULL;
            }
        };
        fold(num);
        m_text.append('\0');
        hash = (hash ^ 0xffu) * 1099511628211ULL;
        fold(type);
        const qsizetype length = m_text.size() - at;
        hash ^= hash >> 29;
        hash *= 0xbf58476d1ce4e5b9ULL;
        hash ^= hash >> 32;

        if (m_sides.size() * 2 >= m_slots.size())
            grow();
        const size_t mask = m_slots.size() - 1;
        for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
            Slot &slot = m_slots[i];
            if (slot.side < 0) {
                // New: the folded key stays, followed by the texts as they are.
                m_text.append(num.data(), num.size());
                m_text.append(type.data(), type.size());
                Side s;
                s.at = at;
                s.numLength = num.size();
                s.typeLength = type.size();
                s.typeNull = type.isNull();
                slot = {hash, qsizetype(m_sides.size())};
                m_sides.push_back(s);
                return slot.side;
            }
            if (slot.hash == hash) {
                const Side &s = m_sides[size_t(slot.side)];
                if (s.numLength + 1 + s.typeLength == length
                    && std::memcmp(m_text.constData() + s.at, m_text.constData() + at, size_t(length)) == 0) {
                    m_text.truncate(at);
                    return slot.side;
                }
            }
        }
    }

    void grow()
    {
        std::vector<Slot> table(std::max<size_t>(m_slots.size() * 2, size_t(1) << 16));
        const size_t mask = table.size() - 1;
        for (const Slot &s : m_slots)
            if (s.side >= 0) {
                size_t i = size_t(s.hash) & mask;
                while (table[i].side >= 0)
                    i = (i + 1) & mask;
                table[i] = s;
            }
        m_slots.swap(table);
    }

    std::vector<Slot> m_slots;
    std::vector<Side> m_sides;
    QByteArray m_text;
    Bytes m_num, m_type;       // the rows being summed
    bool m_expected = false;
    qint64 m_rows = 0;
    double m_sum = 0;
};

// Everything the rules need from the goods ledger, read in one pass in the order it was
// written: the stock each warehouse × goods item's rows add up to, the rows and quantities
// per bill number and ledger type, and the rows whose running stock (the stock after the
// movement, WCount) does not follow from the row before it.
struct LedgerPass
{
    struct Stock
    {
        QString ware;          // as first met
        double held = 0;       // UKC
        double ledger = 0;     // Σ in − out
        double running = 0;    // the last row's running stock
        bool inLedger = false;
    };

    // The stock rows by warehouse (wareId) and goods ID. Goods IDs are numbered from 1, so
    // each warehouse finds its rows straight by the ID; an ID out of that range (none in
    // sound books) is looked up in a hash.
    class StockTable
    {
    public:
        Stock &at(int ware, qint64 sid)
        {
            int *slot = nullptr;
            if (sid >= 0 && sid < kDirect) {
                if (size_t(ware) >= m_direct.size())
                    m_direct.resize(size_t(ware) + 1);
                std::vector<int> &d = m_direct[size_t(ware)];
                if (size_t(sid) >= d.size())
                    d.resize(std::min(size_t(kDirect), size_t(sid) + 1 + d.size() / 2), -1);
                slot = &d[size_t(sid)];
            } else {
                auto it = m_other.find({ware, sid});
                if (it == m_other.end())
                    it = m_other.insert({ware, sid}, -1);
                slot = &*it;
            }
            if (*slot < 0) {
                *slot = int(m_stock.size());
                m_stock.emplace_back();
                m_sids.push_back(sid);
            }
            return m_stock[size_t(*slot)];
        }

        size_t size() const { return m_stock.size(); }
        const Stock &stock(size_t i) const { return m_stock[i]; }
        qint64 sid(size_t i) const { return m_sids[i]; }

    private:
        static constexpr qint64 kDirect = qint64(1) << 21;
        std::vector<std::vector<int>> m_direct;
        QHash<std::pair<int, qint64>, int> m_other;
        std::vector<Stock> m_stock;
        std::vector<qint64> m_sids;
    };

    QSqlDatabase db;
    QHash<QString, int> wares;                 // by caseKey
    StockTable stock;
    Reconcile bills;
    qint64 runningCount = 0;
    QList<QVariantList> runningRows;

    int wareId(const QString &ware)
    {
        const QString key = caseKey(ware);
        const auto it = wares.constFind(key);
        return it != wares.cend() ? *it : *wares.insert(key, int(wares.size()));
    }

    // Reads on the connection `db`, which the stock's own rows are read on after it.
    LedgerPass(const QSqlDatabase &db, int limit)
        : db(db)
    {
        const QByteArray import = QStringLiteral("商品导入").toUtf8();
        const QByteArray correction = QStringLiteral("修改库存").toUtf8();
        QByteArray lastWare;
        int ware = -1;
        BillRun run([this](QByteArrayView num, QByteArrayView type, qint64 rows, double sum) {
            bills.held(num, type, rows, sum);
        });
        RowScan q(db, QStringLiteral("SELECT ID, theNum, theType, WName, SID, ICount, OCount, WCount FROM SList ORDER BY ID"));
        while (q.next()) {
            const QByteArrayView num = q.utf8(1);
            const QByteArrayView type = q.utf8(2);
            const QByteArrayView wareName = q.utf8(3);
            const qint64 sid = q.integer(4);
            const double in = q.real(5);
            const double out = q.real(6);
            const double running = q.real(7);

            if (ware < 0 || !same(wareName, lastWare)) {
                lastWare = wareName.toByteArray();
                ware = wareId(QString::fromUtf8(wareName));
            }
            Stock &s = stock.at(ware, sid);
            if (!s.inLedger)
                s.ware = QString::fromUtf8(wareName);
            // Each movement is posted to the stock first and the row keeps the stock that
            // results, so a row follows from the one before it for the same warehouse and
            // goods item (the first from none). A deletion's reversal is a movement like
            // any other, written after the rows it reverses, which stay as they were.
            const double expected = s.running + in - out;
            if (std::fabs(running - expected) > kTolerance) {
                ++runningCount;
                if (runningRows.size() < limit)
                    runningRows.append({q.integer(0), s.ware, sid, QString::fromUtf8(type), QString::fromUtf8(num), in, out,
                                        running, Sql::money(expected)});
            }
            s.running = running;
            s.ledger += in - out;
            s.inLedger = true;

            // Rows without a bill number are the opening stock of an import and
            // corrections by hand; every other row must be one the bills explain.
            if (!(num.isEmpty() && (same(type, import) || same(type, correction))))
                run.add(num, type, in + out);
        }
        run.flush();
    }
};

// ---- Stock ---------------------------------------------------------------------------

CheckRule stockRule(const QString &caption, int limit, LedgerPass &pass)
{
    RuleBuilder r(caption,
                  {QStringLiteral("仓库"), QStringLiteral("商品ID"), QStringLiteral("库存数量"), QStringLiteral("台账结存")},
                  limit);
    RowScan q(pass.db, QStringLiteral("SELECT WName, SID, theCount FROM UKC"));
    while (q.next()) {
        const QString ware = q.text(0);
        LedgerPass::Stock &s = pass.stock.at(pass.wareId(ware), q.integer(1));
        if (!s.inLedger && s.ware.isNull())
            s.ware = ware;
        s.held += q.real(2);
    }
    QList<std::pair<const LedgerPass::Stock *, qint64>> breaking;
    for (size_t i = 0; i < pass.stock.size(); ++i)
        if (std::fabs(pass.stock.stock(i).held - pass.stock.stock(i).ledger) > kTolerance)
            breaking.append({&pass.stock.stock(i), pass.stock.sid(i)});
    std::sort(breaking.begin(), breaking.end(), [](const auto &a, const auto &b) {
        const int c = compareNoCase(a.first->ware, b.first->ware);
        return c != 0 ? c < 0 : a.second < b.second;
    });
    for (const auto &[s, sid] : breaking)
        r.add({s->ware, sid, s->held, s->ledger});
    return r.take();
}

// ---- Stock valued at cost 0 ----------------------------------------------------------

// Stock held at cost 0 while the goods has a cost undervalues the stock, and a sale from
// it shows no cost. A goods item has a cost when its own cost is not 0 and it was never
// taken in free: no purchase receipt or assembly line brought it in at price 0 and no
// import opened its stock at price 0 (such goods may rightly lie at cost 0 in the
// warehouse that took them in, whatever they cost elsewhere).
CheckRule zeroCostRule(const QString &caption, int limit)
{
    RuleBuilder r(caption,
                  {QStringLiteral("仓库"), QStringLiteral("商品ID"), QStringLiteral("商品编码"), QStringLiteral("商品名称"),
                   QStringLiteral("库存数量"), QStringLiteral("成本单价"), QStringLiteral("商品成本")},
                  limit);
    r.addRows(QStringLiteral("SELECT k.WName, k.SID, g.theNum, g.theName, k.theCount, k.theCB, g.theCB"
                             " FROM UKC k JOIN SShop g ON g.ID = k.SID"
                             " WHERE k.theCount > 0 AND k.theCB = 0 AND g.theCB <> 0"
                             " AND NOT EXISTS (SELECT 1 FROM UJH_List l WHERE l.SID = k.SID AND l.thePrice = 0)"
                             " AND NOT EXISTS (SELECT 1 FROM UCZ_I_List l WHERE l.SID = k.SID AND l.thePrice = 0)"
                             " AND NOT EXISTS (SELECT 1 FROM SList l WHERE l.SID = k.SID AND l.theType = %1"
                             " AND l.SPrice = 0)"
                             " ORDER BY k.WName, k.SID")
                  .arg(quoted("商品导入")));
    return r.take();
}

// ---- The ledger's running stock ------------------------------------------------------

CheckRule runningRule(const QString &caption, int limit, const LedgerPass &pass)
{
    RuleBuilder r(caption,
                  {QStringLiteral("台账ID"), QStringLiteral("仓库"), QStringLiteral("商品ID"), QStringLiteral("台账类型"),
                   QStringLiteral("单号"), QStringLiteral("入库数量"), QStringLiteral("出库数量"), QStringLiteral("库存数量"),
                   QStringLiteral("应为")},
                  limit);
    for (const QVariantList &row : pass.runningRows)
        r.add(row);
    r.addCount(pass.runningCount - pass.runningRows.size());
    return r.take();
}

// ---- The bills, read once ------------------------------------------------------------

// The rows of a rule found by a read shared among rules: how many break it, the first of
// them up to the limit, and the error that kept one of the tables it reads from being read
// (then the rule reports that error, as if its own statement had failed).
struct Found
{
    qint64 count = 0;
    QList<QVariantList> rows;
    QString error;

    void add(QVariantList row, int limit)
    {
        ++count;
        if (rows.size() < limit)
            rows.append(std::move(row));
    }

    void fail(const QString &text)
    {
        if (error.isEmpty())
            error = text;
    }

    // The rule's result; throws the read's error.
    CheckRule rule(const QString &caption, const QStringList &columns, int limit) const
    {
        if (!error.isEmpty())
            throw DbError(error);
        RuleBuilder r(caption, columns, limit);
        for (const QVariantList &row : rows)
            r.add(row);
        r.addCount(count - rows.size());
        return r.take();
    }
};

// The rows of a lines or settlement table summed per bill number: count(*) and one or two
// sums, in the order of the number, found by the number as the database compares it.
class Groups
{
public:
    struct Group
    {
        QString num;              // the number as the grouping gives it
        QString key;              // its caseKey
        bool hasKey = false;      // false for a NULL number, which no header matches
        qint64 rows = 0;
        QVariant first, second;   // the sums
        bool headed = false;      // a header has the number

        // coalesce(sum, 0), as a statement hands it on, and as a number
        QVariant firstValue() const { return first.isNull() ? QVariant(qlonglong(0)) : first; }
        QVariant secondValue() const { return second.isNull() ? QVariant(qlonglong(0)) : second; }
        double firstNumber() const { return first.toDouble(); }
        double secondNumber() const { return second.toDouble(); }
    };

    // Counts the rows of `table` per number and sums its `columns` (none, one or two);
    // throws DbError when the table cannot be read.
    void read(const QSqlDatabase &db, const QString &table, const QStringList &columns)
    {
        clear();
        QString sums;
        for (const QString &c : columns)
            sums += QStringLiteral(", sum(%1)").arg(c);
        RowScan q(db, QStringLiteral("SELECT theNum, count(*)%1 FROM %2 GROUP BY theNum ORDER BY theNum").arg(sums, table));
        const int n = int(columns.size());
        QString last;
        bool first = true;
        while (q.next()) {
            Group &g = m_groups.emplace_back();
            g.num = q.text(0);
            g.hasKey = !q.isNull(0);
            if (g.hasKey) {
                g.key = caseKey(g.num);
                // Keys that do not come strictly in the order of caseKey's code units
                // (a database sorting by other rules) are found through the hash.
                m_ordered = m_ordered && (first || last < g.key);
                last = g.key;
                first = false;
            }
            g.rows = q.integer(1);
            if (n > 0)
                g.first = q.value(2);
            if (n > 1)
                g.second = q.value(3);
        }
        if (!m_ordered)
            index();
    }

    // The group of a header's number (marked as headed), or null. The headers come in the
    // order of the number, as the groups do, so each is found at the point the one before
    // was, or a little further on; a header out of that order turns to the hash.
    const Group *find(const QString &key)
    {
        Group *g = nullptr;
        if (m_ordered && m_started && key < m_lastKey) {
            m_ordered = false;
            index();
        }
        if (m_ordered) {
            m_lastKey = key;
            m_started = true;
            while (m_next < m_groups.size() && (!m_groups[m_next].hasKey || m_groups[m_next].key < key))
                ++m_next;
            if (m_next < m_groups.size() && m_groups[m_next].hasKey && m_groups[m_next].key == key)
                g = &m_groups[m_next];
        } else {
            const auto it = m_index.constFind(key);
            if (it != m_index.cend())
                g = &m_groups[size_t(*it)];
        }
        if (g)
            g->headed = true;
        return g;
    }

    const std::vector<Group> &groups() const { return m_groups; }

    // None, the memory kept for the next table's.
    void clear()
    {
        m_groups.clear();
        m_ordered = true;
        m_started = false;
        m_next = 0;
        m_lastKey.clear();
        m_index.clear();
    }

private:
    void index()
    {
        for (size_t i = 0; i < m_groups.size(); ++i)
            if (m_groups[i].hasKey)
                m_index.insert(m_groups[i].key, int(i));
    }

    std::vector<Group> m_groups;
    bool m_ordered = true;
    bool m_started = false;
    size_t m_next = 0;
    QString m_lastKey;
    QHash<QString, int> m_index;
};

// What the bills say the goods ledger or the fund-flow log holds: rows and their sum per
// bill number and type, in the order the bills were read.
struct Expected
{
    QByteArray num, type;     // UTF-8
    qint64 rows;
    double sum;
};

// Every bill table read once, each with its lines and settlement rows summed per bill,
// for the rules on the bills: header totals against the lines, settled amounts against
// the settlement rows, amounts in capitals, posted bills with lines, lines and settlement
// rows without a header, and what the goods ledger and the fund-flow log should hold. A
// table is read in three statements (its headers in the order of the number, its lines
// and its settlement rows summed per number through their index on the number), joined
// here, where the joins in the database probed the summed rows once per header and
// statement.
class BillsPass
{
public:
    enum Kind { Totals, Settled, Words, Lines, OrphanLines, OrphanSettlements, LedgerKind, FlowKind, KindCount };

    Found found[KindCount];
    QList<Expected> ledger;   // goods ledger rows per bill number and ledger type
    QList<Expected> flow;     // fund-flow rows per bill number and fund-flow type, until reconciled

    // Reads on the connection `db`, which may belong to another thread than the program's.
    BillsPass(const QSqlDatabase &db, int limit)
        : m_db(db)
        , m_limit(limit)
    {
        for (const QString &table : headerTables())
            readTable(table);
        m_lines = m_lines2 = m_settlements = Groups();
        if (found[FlowKind].error.isEmpty()) {
            try {
                reconcileFlow();
            } catch (const DbError &e) {
                found[FlowKind].fail(e.text());
            }
        }
        m_db = QSqlDatabase();   // the connection may go once the tables are read
    }

private:
    // The fund-flow log against what the bills say it holds.
    void reconcileFlow()
    {
        Reconcile rec;
        for (const Expected &e : std::as_const(flow))
            rec.expect(e.num, e.type, e.rows, e.sum);
        flow.clear();
        // The save's and the later settlements' types of one bill kind book the same
        // settlement rows, so they count together, under the save's type.
        std::vector<std::pair<QByteArray, QByteArray>> key;   // the settlement's type, the save's
        for (const TradingBill &b : tradingBills())
            key.emplace_back(QByteArray(b.flowSettle), QByteArray(b.flowSave));
        BillRun run([&rec, &key](QByteArrayView num, QByteArrayView type, qint64 rows, double sum) {
            for (const auto &[settle, save] : key)
                if (same(type, settle)) {
                    rec.held(num, save, rows, sum);
                    return;
                }
            rec.held(num, type, rows, sum);
        });
        RowScan q(m_db, QStringLiteral("SELECT theNum, theType, theIn - theOut FROM UList"));
        while (q.next())
            run.add(q.utf8(0), q.utf8(1), q.real(2));
        run.flush();
        rec.report(kTolerance, [this](const QVariantList &row) { found[FlowKind].add(row, m_limit); });
    }

    void readTable(const QString &table)
    {
        const GoodsBill *goods = nullptr;
        const TradingBill *trading = nullptr;
        const MoneyBill *money = nullptr;
        for (const GoodsBill &b : goodsBills())
            if (s(b.table) == table)
                goods = &b;
        for (const TradingBill &b : tradingBills())
            if (s(b.table) == table)
                trading = &b;
        for (const MoneyBill &b : moneyBills())
            if (s(b.table) == table)
                money = &b;
        const bool totals = goods && table != QLatin1String("UCZ");   // header totals against the lines
        const bool words = table != QLatin1String("UCZ");             // an amount in capitals

        // What each rule reads of this table, for the errors: the sums of the lines and
        // settlement rows, only their numbers (which their index on the number holds), the
        // headers, or only the headers' numbers (their index).
        QList<Kind> ofLineSums, ofLineNumbers, ofSettlementSums, ofSettlementNumbers, ofHeaders, ofHeaderNumbers;
        if (goods) {
            ofLineSums = {LedgerKind};
            if (totals)
                ofLineSums.append(Totals);
            ofLineNumbers = {Lines, OrphanLines};
            ofHeaders = ofLineSums + QList<Kind>{Lines};
            ofHeaderNumbers = {OrphanLines};
        }
        if (trading) {
            ofSettlementSums = {Settled, FlowKind};
            ofSettlementNumbers = {OrphanSettlements};
            ofHeaders += ofSettlementSums;
            ofHeaderNumbers.append(OrphanSettlements);
        }
        if (words)
            ofHeaders.append(Words);
        if (money)
            ofHeaders.append(FlowKind);
        const auto fail = [this](const QList<Kind> &kinds, const DbError &e) {
            for (Kind k : kinds)
                found[k].fail(e.text());
        };

        // A table whose rows cannot be read fails the rules that read them; the rules that
        // need only the numbers read them again from the index on the number.
        Groups &lines = m_lines, &lines2 = m_lines2, &settlements = m_settlements;
        lines.clear();
        lines2.clear();
        settlements.clear();
        const auto read = [&](Groups *g, const QString &source, const QStringList &sums, const QList<Kind> &ofSums,
                              const QList<Kind> &ofNumbers) {
            try {
                g->read(m_db, source, sums);
            } catch (const DbError &e) {
                fail(ofSums, e);
                try {
                    g->read(m_db, source, {});
                } catch (const DbError &e) {
                    fail(ofNumbers, e);
                }
            }
        };
        const QStringList lineSums = {QStringLiteral("theCount"), QStringLiteral("theSum")};
        if (goods) {
            read(&lines, s(goods->lines), lineSums, ofLineSums, ofLineNumbers);
            if (goods->lines2)
                read(&lines2, s(goods->lines2), lineSums, ofLineSums, ofLineNumbers);
        }
        if (trading)
            read(&settlements, s(trading->settlement), {QStringLiteral("theMoney")}, ofSettlementSums, ofSettlementNumbers);
        try {
            readHeaders(table, goods, trading, money, totals, words, &lines, &lines2, &settlements);
        } catch (const DbError &e) {
            fail(ofHeaders, e);
            try {
                RowScan q(m_db, QStringLiteral("SELECT theNum FROM %1 ORDER BY theNum").arg(table));
                while (q.next())
                    if (!q.isNull(0)) {
                        const QString key = caseKey(q.text(0));
                        lines.find(key);
                        lines2.find(key);
                        settlements.find(key);
                    }
            } catch (const DbError &e) {
                fail(ofHeaderNumbers, e);
            }
        }

        // Lines and settlement rows whose number no header has.
        const auto orphans = [this](const Groups &g, const QString &source, Kind kind) {
            for (const Groups::Group &x : g.groups())
                if (!x.headed)
                    found[kind].add({source, x.hasKey ? QVariant(x.num) : QVariant(), qlonglong(x.rows)}, m_limit);
        };
        if (goods) {
            orphans(lines, s(goods->lines), OrphanLines);
            if (goods->lines2)
                orphans(lines2, s(goods->lines2), OrphanLines);
        }
        if (trading)
            orphans(settlements, s(trading->settlement), OrphanSettlements);
    }

    void readHeaders(const QString &table, const GoodsBill *goods, const TradingBill *trading, const MoneyBill *money,
                     bool totals, bool words, Groups *lines, Groups *lines2, Groups *settlements)
    {
        const bool preStorable = (goods && goods->preStorable) || (trading && trading->preStorable);
        const QString null = QStringLiteral("NULL");
        // theNum, theDel, theYC, the total, theSJ, the open amount, theCount, theDX, made by a stock-take
        QString total = null, paid = null, open = null, count = null;
        if (trading) {
            total = QStringLiteral("theHJ");
            paid = QStringLiteral("theSJ");
            open = s(trading->open);
            count = QStringLiteral("theCount");
        } else if (money) {
            total = s(money->amount);
        } else if (totals) {
            total = QStringLiteral("theSum");
            count = QStringLiteral("theCount");
        }
        const QString byCount = goods && goods->countColumn
            ? QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM UPD p WHERE p.%1 = h.theNum) THEN 1 ELSE 0 END")
                  .arg(s(goods->countColumn))
            : QStringLiteral("0");
        RowScan q(m_db, QStringLiteral("SELECT h.theNum, h.theDel, %1, %2, %3, %4, %5, %6, %7 FROM %8 h ORDER BY h.theNum")
                      .arg(preStorable ? QStringLiteral("h.theYC") : null, total, paid, open, count,
                           words ? QStringLiteral("h.theDX") : null, byCount, table));
        // The ledger types of the moves (the second on the incoming lines), and the
        // fund-flow types.
        struct LedgerMove
        {
            QByteArray type, reversal;   // UTF-8
            bool second;
        };
        QList<LedgerMove> moves;
        QByteArray countType, flowSave, flowDelete;
        if (goods) {
            if (goods->countType)
                countType = goods->countType;
            for (const Move &m : goods->moves)
                moves.append({m.type, m.reversal, false});
            if (goods->lines2)
                moves.append({goods->move2.type, goods->move2.reversal, true});
        }
        if (trading) {
            flowSave = trading->flowSave;
            flowDelete = trading->flowDelete;
        } else if (money) {
            flowSave = money->flowSave;
            flowDelete = money->flowDelete;
        }
        const QByteArray yes = QStringLiteral("是").toUtf8();
        const auto number = [&q](int column) { return q.isNull(column) ? std::optional<double>() : q.real(column); };
        // abs(a - b) > tolerance as the database has it: unknown (false) where a value is NULL.
        const auto off = [](std::optional<double> a, std::optional<double> b, double tolerance) {
            return a && b && std::fabs(*a - *b) > tolerance;
        };
        while (q.next()) {
            const QString num = q.text(0);
            const bool hasNum = !q.isNull(0);
            const QString key = caseKey(num);
            const QByteArray numBytes = q.utf8(0).toByteArray();
            const bool deleted = same(q.utf8(1), yes);
            const bool posted = !same(q.utf8(2), yes);
            const Groups::Group *l = hasNum && goods ? lines->find(key) : nullptr;
            const Groups::Group *l2 = hasNum && goods && goods->lines2 ? lines2->find(key) : nullptr;
            const Groups::Group *m = hasNum && trading ? settlements->find(key) : nullptr;

            if (totals) {
                const std::optional<double> lineSum = l ? l->secondNumber() : 0.0;
                const std::optional<double> lineCount = l ? l->firstNumber() : 0.0;
                const QVariant sumValue = l ? l->secondValue() : QVariant(qlonglong(0));
                const QVariant countValue = l ? l->firstValue() : QVariant(qlonglong(0));
                const std::optional<double> hj = number(3);
                const std::optional<double> c = number(6);
                if (trading) {
                    const std::optional<double> sj = number(4), yf = number(5);
                    const std::optional<double> unpaid = hj && sj ? std::optional<double>(*hj - *sj) : std::nullopt;
                    if (off(hj, lineSum, kSumTolerance) || off(c, lineCount, kSumTolerance) || off(unpaid, yf, kTolerance))
                        found[Totals].add({q.value(0), q.value(3), sumValue, q.value(6), countValue, q.value(4), q.value(5)},
                                          m_limit);
                } else if (off(hj, lineSum, kSumTolerance) || off(c, lineCount, kSumTolerance)) {
                    found[Totals].add({q.value(0), q.value(3), sumValue, q.value(6), countValue, QVariant(), QVariant()},
                                      m_limit);
                }
            }
            if (trading) {
                // A pre-stored bill has settled nothing: it may hold no settlement row.
                const std::optional<double> settled = m ? m->firstNumber() : 0.0;
                const qint64 settlementRows = m ? m->rows : 0;
                if ((posted && off(number(4), settled, kTolerance)) || (!posted && settlementRows > 0))
                    found[Settled].add({q.value(0), q.value(4), m ? m->firstValue() : QVariant(qlonglong(0)),
                                        qlonglong(settlementRows)},
                                       m_limit);
            }
            if (words) {
                const double amount = q.real(3);
                const QString capitals = NumToChar(money ? std::fabs(amount) : amount);
                if (q.text(7) != capitals)
                    found[Words].add({q.value(0), amount, q.value(7), capitals}, m_limit);
            }
            if (goods && !deleted && posted && (!l || (goods->lines2 && !l2)))
                found[Lines].add({table, q.value(0)}, m_limit);

            // A posted goods bill: one ledger row per line and move, a deleted one as many
            // reversal rows; a loss or surplus bill made by a stock-take posts under the
            // stock-take's type.
            if (goods && posted) {
                const bool byCount = q.integer(8) == 1;
                for (const LedgerMove &move : moves) {
                    const Groups::Group *g = move.second ? l2 : l;
                    if (!g)
                        continue;
                    ledger.append({numBytes, byCount && !countType.isEmpty() ? countType : move.type, g->rows, g->firstNumber()});
                    if (deleted)
                        ledger.append({numBytes, move.reversal, g->rows, g->firstNumber()});
                }
            }
            // The save and later settlements book the settlement rows' money; a deletion
            // of a posted bill books it back.
            if (trading && m) {
                flow.append({numBytes, flowSave, m->rows, trading->sign * m->firstNumber()});
                if (posted && deleted)
                    flow.append({numBytes, flowDelete, m->rows, -trading->sign * m->firstNumber()});
            }
            if (money) {
                const double amount = q.real(3);
                flow.append({numBytes, flowSave, 1, money->sign * amount});
                if (deleted)
                    flow.append({numBytes, flowDelete, 1, -money->sign * amount});
            }
        }
    }

    QSqlDatabase m_db;
    int m_limit;
    Groups m_lines, m_lines2, m_settlements;   // of the table being read
};

// A connection of its own for a long read in the program's thread, joining the check's
// read (tuned for reading through the tables); the program's connection where none can
// join.
class LongReads
{
public:
    LongReads(const SharedRead &read, const QString &what)
        : m_name(QStringLiteral("hl-check-%1-%2").arg(what).arg(quintptr(this)))
    {
        if (!read.joinable())
            return;
        try {
            m_db = read.join(m_name);
        } catch (const DbError &) {
            m_db = QSqlDatabase();
        }
    }
    ~LongReads()
    {
        if (!m_db.isOpen())
            return;
        m_db = QSqlDatabase();
        SharedRead::leave(m_name);
    }
    LongReads(const LongReads &) = delete;
    LongReads &operator=(const LongReads &) = delete;

    QSqlDatabase db() const { return m_db.isOpen() ? m_db : Database::connection(); }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// The bills read in a thread of their own on a connection that joins the check's read,
// while the program's connection reads the goods ledger and the other tables. Where no
// connection can join, or the thread's reading fails as a whole, the bills are read on the
// program's connection when first needed.
class BillsReader
{
public:
    BillsReader(const SharedRead &read, int limit)
        : m_limit(limit)
    {
        if (!read.joinable())
            return;
        std::promise<void> joined;
        std::future<void> joining = joined.get_future();
        m_thread = std::thread([this, &read, &joined] {
            const QString name = QStringLiteral("hl-check-bills-%1").arg(quintptr(this));
            QSqlDatabase db;
            try {
                db = read.join(name);
            } catch (...) {
            }
            joined.set_value();
            if (!db.isOpen())
                return;
            try {
                m_pass.emplace(db, m_limit);
            } catch (...) {
                m_pass.reset();
            }
            db = QSqlDatabase();
            SharedRead::leave(name);
        });
        joining.wait();
    }
    ~BillsReader()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    BillsReader(const BillsReader &) = delete;
    BillsReader &operator=(const BillsReader &) = delete;

    BillsPass &pass()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (!m_pass)
            m_pass.emplace(Database::connection(), m_limit);
        return *m_pass;
    }

private:
    int m_limit;
    std::thread m_thread;
    std::optional<BillsPass> m_pass;
};

// ---- Goods ledger against the bills --------------------------------------------------

CheckRule ledgerRule(const QString &caption, int limit, LedgerPass &pass, const BillsPass &bills)
{
    RuleBuilder r(caption,
                  {QStringLiteral("单号"), QStringLiteral("台账类型"), QStringLiteral("应有行数"), QStringLiteral("台账行数"),
                   QStringLiteral("应有数量"), QStringLiteral("台账数量")},
                  limit);
    if (!bills.found[BillsPass::LedgerKind].error.isEmpty())
        throw DbError(bills.found[BillsPass::LedgerKind].error);
    for (const Expected &e : bills.ledger)
        pass.bills.expect(e.num, e.type, e.rows, e.sum);
    pass.bills.report(kSumTolerance, [&r](const QVariantList &row) { r.add(row); });
    return r.take();
}

// ---- Fund-flow log against the bills -------------------------------------------------

CheckRule flowRule(const QString &caption, int limit, const BillsPass &bills)
{
    return bills.found[BillsPass::FlowKind].rule(
        caption,
        {QStringLiteral("单号"), QStringLiteral("流水类型"), QStringLiteral("应有行数"), QStringLiteral("流水行数"),
         QStringLiteral("应有收支"), QStringLiteral("流水收支")},
        limit);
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
        if (std::fabs(heldYF - yf) > kTolerance || std::fabs(heldYS - ys) > kTolerance)
            r.add({q.value(0), q.value(1), heldYF, yf, heldYS, ys});
    }
    return r.take();
}

// ---- Bill headers --------------------------------------------------------------------

CheckRule totalsRule(const QString &caption, int limit, const BillsPass &bills)
{
    return bills.found[BillsPass::Totals].rule(
        caption,
        {QStringLiteral("单号"), QStringLiteral("合计金额"), QStringLiteral("明细金额"), QStringLiteral("合计数量"),
         QStringLiteral("明细数量"), QStringLiteral("已结金额"), QStringLiteral("未结金额")},
        limit);
}

CheckRule settlementRule(const QString &caption, int limit, const BillsPass &bills)
{
    return bills.found[BillsPass::Settled].rule(
        caption, {QStringLiteral("单号"), QStringLiteral("已结金额"), QStringLiteral("结算记录合计"), QStringLiteral("结算记录数")},
        limit);
}

CheckRule wordsRule(const QString &caption, int limit, const BillsPass &bills)
{
    return bills.found[BillsPass::Words].rule(
        caption, {QStringLiteral("单号"), QStringLiteral("合计金额"), QStringLiteral("大写金额"), QStringLiteral("应为")}, limit);
}

CheckRule linesRule(const QString &caption, int limit, const BillsPass &bills)
{
    return bills.found[BillsPass::Lines].rule(caption, {QStringLiteral("单据表"), QStringLiteral("单号")}, limit);
}

CheckRule uniqueRule(const QString &caption, int limit)
{
    RuleBuilder r(caption,
                  {QStringLiteral("单据表"), QStringLiteral("单号"), QStringLiteral("次数")}, limit);
    for (const QString &t : headerTables())
        r.addRows(QStringLiteral("SELECT '%1', theNum, count(*) FROM %1 GROUP BY theNum HAVING count(*) > 1 ORDER BY theNum").arg(t));
    return r.take();
}

CheckRule orphanLinesRule(const QString &caption, int limit, const BillsPass &bills)
{
    return bills.found[BillsPass::OrphanLines].rule(
        caption, {QStringLiteral("明细表"), QStringLiteral("单号"), QStringLiteral("行数")}, limit);
}

// Lines keyed in a unit other than the base one keep their base quantity: the keyed
// quantity times the unit's rate (lines with theRate 0 predate units and are in the base).
CheckRule unitLinesRule(const QString &caption, int limit)
{
    RuleBuilder r(caption,
                  {QStringLiteral("明细表"), QStringLiteral("单号"), QStringLiteral("行号"), QStringLiteral("数量"),
                   QStringLiteral("单位数量"), QStringLiteral("换算")},
                  limit);
    for (const GoodsBill &b : goodsBills())
        for (const char *lines : {b.lines, b.lines2}) {
            if (!lines)
                continue;
            // The table is read row by row and the few rows found are sorted: in the order
            // of the number its index would give, every line would be fetched out of turn.
            r.addRows(QStringLiteral("SELECT * FROM (SELECT '%1' AS t, theNum, theBH, theCount, theUCount, theRate FROM %1"
                                     " WHERE theRate > 0 AND abs(theCount - theUCount * theRate) > 0.00005%2) x"
                                     " ORDER BY theNum, theBH")
                          .arg(s(lines), Dialect::asWritten()));
        }
    return r.take();
}

CheckRule orphanSettlementsRule(const QString &caption, int limit, const BillsPass &bills)
{
    return bills.found[BillsPass::OrphanSettlements].rule(
        caption, {QStringLiteral("结算表"), QStringLiteral("单号"), QStringLiteral("行数")}, limit);
}

// Each sale taken at the till is a sales issue that exists, and the cash it took (handed
// over less the change) is its cash settlement.
CheckRule tillRule(const QString &caption, int limit)
{
    RuleBuilder r(caption,
                  {QStringLiteral("单号"), QStringLiteral("实收现金 − 找零"), QStringLiteral("现金收款记录")}, limit);
    r.addRows(QStringLiteral("SELECT r.theNum, r.theCash - r.theChange, coalesce(k.s, 0) FROM URetailSale r"
                             " LEFT JOIN (SELECT theNum, sum(theMoney) AS s FROM UXS_SK WHERE AName = '现金' GROUP BY theNum) k"
                             " ON k.theNum = r.theNum"
                             " WHERE NOT EXISTS (SELECT 1 FROM UXS h WHERE h.theNum = r.theNum)"
                             " OR abs(r.theCash - r.theChange - coalesce(k.s, 0)) > %1"
                             " ORDER BY r.theNum")
                  .arg(kTol));
    return r.take();
}

// A batch's stock is the sum of the ledger's movements of that batch. The ledger rows of
// batch-kept goods without a batch (those written before the goods were kept by batch) are
// the batch without a number, which took the stock the goods held when they were marked.
CheckRule batchLedgerRule(const QString &caption, int limit)
{
    RuleBuilder r(caption,
                  {QStringLiteral("仓库"), QStringLiteral("商品ID"), QStringLiteral("批号"), QStringLiteral("批次库存"),
                   QStringLiteral("台账结存")},
                  limit);
    r.addRows(QStringLiteral("SELECT x.WName, x.SID, x.PH, round(sum(x.b), 4), round(sum(x.l), 4) FROM ("
                             "SELECT WName, SID, thePH AS PH, theCount AS b, 0 AS l FROM UBatch"
                             " UNION ALL SELECT l.WName, l.SID, coalesce(l.thePH, ''), 0, l.ICount - l.OCount"
                             " FROM SList l JOIN SShop g ON g.ID = l.SID WHERE g.theBatch = 1) x"
                             " GROUP BY x.WName, x.SID, x.PH HAVING abs(sum(x.b) - sum(x.l)) > %1"
                             " ORDER BY x.WName, x.SID, x.PH")
                  .arg(kSumTolerance));
    return r.take();
}

// The batches of a batch-kept goods item in a warehouse add up to its stock there.
CheckRule batchStockRule(const QString &caption, int limit)
{
    RuleBuilder r(caption,
                  {QStringLiteral("仓库"), QStringLiteral("商品ID"), QStringLiteral("库存数量"), QStringLiteral("批次合计")},
                  limit);
    r.addRows(QStringLiteral("SELECT x.WName, x.SID, round(sum(x.k), 4), round(sum(x.b), 4) FROM ("
                             "SELECT k.WName, k.SID, k.theCount AS k, 0 AS b FROM UKC k JOIN SShop g ON g.ID = k.SID"
                             " WHERE g.theBatch = 1"
                             " UNION ALL SELECT b.WName, b.SID, 0, b.theCount FROM UBatch b) x"
                             " GROUP BY x.WName, x.SID HAVING abs(sum(x.k) - sum(x.b)) > %1"
                             " ORDER BY x.WName, x.SID")
                  .arg(kSumTolerance));
    return r.take();
}

// Each finished stock-take's differences are the lines of the surplus and loss bills it
// names, and those bills exist.
CheckRule stockTakeRule(const QString &caption, int limit)
{
    RuleBuilder r(caption,
                  {QStringLiteral("盘点单号"), QStringLiteral("单号"), QStringLiteral("商品编码"), QStringLiteral("盘点差异"),
                   QStringLiteral("单据数量")},
                  limit);
    const QString done = QStringLiteral("p.theState = '已完成'");
    struct Side { const char *column; const char *table; int sign; };
    const Side sides[] = {{"theBY", "UBY", 1}, {"theBS", "UBS", -1}};
    for (const Side &side : sides)
        r.addRows(QStringLiteral("SELECT p.theNum, p.%1, '', NULL, NULL FROM UPD p WHERE %2 AND coalesce(p.%1, '') <> ''"
                                 " AND NOT EXISTS (SELECT 1 FROM %3 h WHERE h.theNum = p.%1) ORDER BY p.theNum")
                      .arg(s(side.column), done, s(side.table)));
    // Per count, side and goods: the difference counted and the quantity billed.
    struct Key { QString count; int sign; qint64 goods; };
    struct Value { QString bill; QString code; double expected = 0; double billed = 0; };
    QList<Key> keys;
    QHash<QString, Value> values;
    const auto at = [&](const QString &count, int sign, qint64 goods) -> Value & {
        const QString k = caseKey(count) + QLatin1Char('|') + QString::number(sign) + QLatin1Char('|') + QString::number(goods);
        auto it = values.find(k);
        if (it == values.end()) {
            keys.append({count, sign, goods});
            it = values.insert(k, {});
        }
        return *it;
    };
    {
        RowScan q(QStringLiteral("SELECT p.theNum, p.theBY, p.theBS, l.SID, l.theCount - l.theBook, g.theNum FROM UPD p"
                                 " JOIN UPD_List l ON l.theNum = p.theNum LEFT JOIN SShop g ON g.ID = l.SID"
                                 " WHERE %1 AND l.theCount IS NOT NULL ORDER BY p.theNum, l.theBH")
                      .arg(done));
        while (q.next()) {
            const double d = q.real(4);
            if (std::fabs(d) < kTolerance)
                continue;
            Value &v = at(q.text(0), d > 0 ? 1 : -1, q.integer(3));
            v.bill = q.text(d > 0 ? 1 : 2);
            v.code = q.text(5);
            v.expected += std::fabs(d);
        }
    }
    for (const Side &side : sides) {
        RowScan q(QStringLiteral("SELECT p.theNum, l.theNum, l.SID, sum(l.theCount), max(g.theNum) FROM UPD p"
                                 " JOIN %1_List l ON l.theNum = p.%2 LEFT JOIN SShop g ON g.ID = l.SID"
                                 " WHERE %3 GROUP BY p.theNum, l.theNum, l.SID ORDER BY p.theNum")
                      .arg(s(side.table), s(side.column), done));
        while (q.next()) {
            Value &v = at(q.text(0), side.sign, q.integer(2));
            v.bill = q.text(1);
            v.code = q.text(4);
            v.billed += q.real(3);
        }
    }
    for (const Key &k : keys) {
        const Value &v = values.value(caseKey(k.count) + QLatin1Char('|') + QString::number(k.sign) + QLatin1Char('|')
                                      + QString::number(k.goods));
        if (std::fabs(v.expected - v.billed) > kTolerance)
            r.add({k.count, v.bill, v.code, k.sign * v.expected, k.sign * v.billed});
    }
    return r.take();
}

// The engine's own check of the database file. It reads every page and needs no
// snapshot of the books, so it runs beside the rules, in a thread of its own on a
// connection of its own, and its rule waits for it.
class FileCheck
{
public:
    FileCheck()
        : m_supported(Dialect::fileCheckSupported())
    {
        if (m_supported)
            m_thread = std::thread([this] { work(); });
    }
    ~FileCheck()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    FileCheck(const FileCheck &) = delete;
    FileCheck &operator=(const FileCheck &) = delete;

    CheckRule rule(const QString &caption, int limit)
    {
        if (m_thread.joinable())
            m_thread.join();
        if (!m_error.isEmpty())
            throw DbError(m_error);
        RuleBuilder r(caption, {QStringLiteral("检查"), QStringLiteral("结果")}, limit);
        for (const auto &[check, finding] : m_faults)
            r.add({check, finding});
        CheckRule out = r.take();
        out.skipped = !m_supported;
        return out;
    }

private:
    void work()
    {
        const QString name = QStringLiteral("hl-file-check-%1").arg(quintptr(this));
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(QString::fromLatin1(QSqlDatabase::defaultConnection), name);
            if (!db.open()) {
                m_error = QStringLiteral("数据库打开失败：%1").arg(db.lastError().text());
            } else {
                try {
                    Dialect::checkFile(db, &m_faults);
                } catch (const DbError &e) {
                    m_error = e.text();
                }
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
    }

    const bool m_supported;
    std::thread m_thread;
    QList<std::pair<QString, QString>> m_faults;
    QString m_error;
};

} // namespace

QList<CheckRule> run(int rowLimit, const Progress &progress)
{
    FileCheck fileCheck;
    // One snapshot of the books for every rule, holding no write lock, so that saves go on
    // while the check runs; the bills are read beside the rest on a second connection.
    SharedRead read;
    BillsReader billsReader(read, rowLimit);
    LongReads ledgerReads(read, QStringLiteral("ledger"));
    read.joined();
    // The goods ledger is read once, by the first rule that needs it.
    std::optional<LedgerPass> ledger;
    const auto pass = [&]() -> LedgerPass & {
        if (!ledger)
            ledger.emplace(ledgerReads.db(), rowLimit);
        return *ledger;
    };
    // The bill tables are read once, for every rule that needs them.
    const auto bills = [&]() -> BillsPass & { return billsReader.pass(); };
    const QList<std::pair<QString, std::function<CheckRule(const QString &)>>> rules = {
        {QStringLiteral("库存数量 = 商品台账的入库减出库"), [&](const QString &c) { return stockRule(c, rowLimit, pass()); }},
        {QStringLiteral("有成本的商品，库存不以成本 0 计价"), [&](const QString &c) { return zeroCostRule(c, rowLimit); }},
        {QStringLiteral("商品台账的库存数量 = 上一行 + 入库 − 出库"), [&](const QString &c) { return runningRule(c, rowLimit, pass()); }},
        {QStringLiteral("商品台账 = 单据明细的过账与删除冲回"), [&](const QString &c) { return ledgerRule(c, rowLimit, pass(), bills()); }},
        {QStringLiteral("资金流水 = 单据的收付款、结算与删除冲回"), [&](const QString &c) { return flowRule(c, rowLimit, bills()); }},
        {QStringLiteral("往来单位应付、应收 = 期初 + 单据"), [&](const QString &c) { return balanceRule(c, rowLimit); }},
        {QStringLiteral("单据合计 = 明细合计，未结 = 合计 − 已结"), [&](const QString &c) { return totalsRule(c, rowLimit, bills()); }},
        {QStringLiteral("已结金额 = 结算记录合计"), [&](const QString &c) { return settlementRule(c, rowLimit, bills()); }},
        {QStringLiteral("大写金额与合计相符"), [&](const QString &c) { return wordsRule(c, rowLimit, bills()); }},
        {QStringLiteral("已过账、未删除的商品单据有明细"), [&](const QString &c) { return linesRule(c, rowLimit, bills()); }},
        {QStringLiteral("单号在每种单据中不重复"), [&](const QString &c) { return uniqueRule(c, rowLimit); }},
        {QStringLiteral("每条明细都有单据头"), [&](const QString &c) { return orphanLinesRule(c, rowLimit, bills()); }},
        {QStringLiteral("每条结算记录都有单据头"), [&](const QString &c) { return orphanSettlementsRule(c, rowLimit, bills()); }},
        {QStringLiteral("已完成的盘点单：报溢、报损单存在，明细 = 盘点差异"), [&](const QString &c) { return stockTakeRule(c, rowLimit); }},
        {QStringLiteral("零售收银的每笔销售有其销售出库单，实收现金 − 找零 = 现金收款"), [&](const QString &c) { return tillRule(c, rowLimit); }},
        {QStringLiteral("按单位录入的明细：数量 = 单位数量 × 换算"), [&](const QString &c) { return unitLinesRule(c, rowLimit); }},
        {QStringLiteral("批次库存 = 商品台账中该批次的入库减出库"), [&](const QString &c) { return batchLedgerRule(c, rowLimit); }},
        {QStringLiteral("批次管理的商品：各批次库存之和 = 库存数量"), [&](const QString &c) { return batchStockRule(c, rowLimit); }},
        {QStringLiteral("数据库文件完好"), [&](const QString &c) { return fileCheck.rule(c, rowLimit); }},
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
