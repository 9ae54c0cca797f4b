#include "shop_generator.h"
#include "shop_names.h"
#include "masterdata/name_pinyin.h"
#include "posting/barcode_shape.h"
#include "posting/bill_numbering.h"
#include "posting/costing.h"
#include "posting/num_text.h"
#include "posting/num_to_char.h"
#include "storage/database.h"
#include "storage/db_error.h"
#include "storage/dialect.h"
#include "storage/schema.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"
#include "storage/unit_openings.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace {

const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");
// An empty text is stored as '' (never NULL), as the windows hand their empty boxes over.
const QString kEmpty = QStringLiteral("");
const QString kOn = QStringLiteral("启用");
const QString kUser = QStringLiteral("系统管理员");
const QString kCostMethod = QStringLiteral("移动加权平均");

constexpr int kWares = 3;

// The generator's own random source: a fixed engine and fixed arithmetic on its output,
// so that a seed gives the same shop on every machine and library.
class Random
{
public:
    explicit Random(quint64 seed) : m_engine(seed) {}
    double real() { return double(m_engine() >> 11) * 0x1.0p-53; }
    int below(int n) { return n <= 1 ? 0 : std::min(n - 1, int(real() * n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(double p) { return real() < p; }
    // 0..n-1, small values more likely the larger `power` is.
    int skewed(int n, double power) { return std::min(n - 1, int(std::pow(real(), power) * n)); }
    const QString &pick(const QStringList &l) { return l.at(below(int(l.size()))); }

private:
    std::mt19937_64 m_engine;
};

// The value a window reads back from the text it shows for a number.
double typed(double x)
{
    double v = 0;
    parseNumber(numText(x), &v);
    return v;
}

double cents(double x) { return typed(std::round(x * 100.0) / 100.0); }

// One prepared insert, reused for every row of its table.
class Insert
{
public:
    explicit Insert(const QString &statement) : m_q(Database::connection())
    {
        if (!m_q.prepare(statement))
            throw DbError(QStringLiteral("数据库语句错误：%1\n%2").arg(m_q.lastError().text(), statement));
    }
    void operator()(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_q.bindValue(i, values.at(i));
        if (!m_q.exec())
            throw DbError(QStringLiteral("数据库操作失败：%1\n%2").arg(m_q.lastError().text(), m_q.lastQuery()));
    }

private:
    QSqlQuery m_q;
};


enum Kind { JH, CT, XS, XT, DB, BS, BY, CZ, FK, SK, KindCount };

struct KindInfo
{
    const char *table;
    const char *lines;      // line table; for the assembly the outgoing lines
    const char *prefix;
    double share;           // of all bills
};

const KindInfo kKinds[KindCount] = {
    {"UJH", "UJH_List", "CG", 0.12},     {"UCG_O", "UCG_O_List", "CT", 0.015},
    {"UXS", "UXS_List", "XS", 0.60},     {"UXS_O", "UXS_O_List", "XT", 0.03},
    {"UDB", "UDB_List", "DB", 0.035},    {"UBS", "UBS_List", "BS", 0.012},
    {"UBY", "UBY_List", "BY", 0.008},    {"UCZ", "UCZ_O_List", "CZ", 0.005},
    {"UFK", "", "FK", 0.085},            {"USK", "", "SK", 0.09},
};

struct Goods
{
    QString code, name, type, spec, unit, py, date, lastSupplier;
    double jh = 0, xs = 0, cost = 0;
    int zk = 100;
    bool batched = false;     // kept by batch, with a shelf life of `life` days
    int life = 0;
};

struct Unit
{
    QString name, contact, phone, address, type;
    double ys = 0, yf = 0;             // the running balances
    double openYS = 0, openYF = 0;     // the opening balances
};

struct Stock
{
    bool exists = false;
    double count = 0, cost = 0;
};

struct Line
{
    int goods = 0;            // index into the goods (SID - 1)
    double price = 0, quantity = 0, amount = 0;
    int discount = 100;
    QString batch = kEmpty, made = kEmpty, expiry = kEmpty;   // the batch the line moves (goods kept by batch)
};

// A generated line is keyed in its goods' base unit: the keyed columns repeat its figures;
// then its batch (empty texts for goods not kept by batch).
void insertLine(Insert &insert, QVariantList values, const QString &unit, const Line &line)
{
    values << unit << 1 << line.quantity << line.price << line.batch << line.made << line.expiry;
    insert(values);
}

// One batch of a goods item in a warehouse, as its UBatch row stands.
struct BatchRow
{
    QString number, made, expiry;
    double count = 0;
};

// A settlement row recorded against a trading bill: on the spot or later.
struct Paid
{
    double money = 0;
    QString method, person;
};

// What a later settlement or deletion needs of a bill.
struct Record
{
    Kind kind = JH;
    qint64 id = 0;
    QString num;
    int unit = -1;
    int ware = 0, ware2 = 0;  // transfer and assembly: ware = leaving, ware2 = receiving
    bool posted = true;
    double open = 0;          // theYF / theYS of the header
    double sj = 0;            // theSJ of the header: paid or received so far
    std::vector<Line> lines, lines2;   // assembly: lines = leaving, lines2 = entering
    std::vector<Paid> paid;
    double amount = 0;        // payment / receipt bills
    QString method, handler;
};

// A bill's total amount and quantity as its header stores them: the sums of the line
// amounts and quantities, rounded to the four decimals of the money columns.
struct Sums
{
    double total = 0, quantity = 0;
};

Sums sums(const std::vector<Line> &lines)
{
    Sums s;
    for (const Line &l : lines) {
        s.total += l.amount;
        s.quantity += l.quantity;
    }
    s.total = Sql::money(s.total);
    s.quantity = Sql::money(s.quantity);
    return s;
}

struct Event
{
    bool deletion = false;
    int record = 0;
    bool last = false;        // settlement: settles what is left
};

class Generator
{
public:
    // The batches draw from a stream of their own, so that the rest of the shop takes the
    // same draws as it did before goods were kept by batch.
    explicit Generator(const ShopOptions &o) : m_o(o), m_rnd(o.seed), m_batchRnd(o.seed ^ 0x5eedba7c4e5ULL) {}
    ShopSummary run();

private:
    // ---- calendar and master data
    void buildCalendar();
    void masterData();
    void createGoods(int n);
    QString personName() { return m_rnd.pick(ShopNames::surnames()) + m_rnd.pick(ShopNames::givenNames()); }
    QString phone() { return QStringLiteral("1%1%2").arg(m_rnd.between(30, 89)).arg(m_rnd.between(10000000, 99999999)); }

    // ---- the day
    void day(int d);
    QString nextNum(Kind k);
    int pickGoods() { return m_rnd.skewed(int(m_goods.size()), 2.0); }
    int pickSupplier() { return m_suppliers[m_rnd.skewed(int(m_suppliers.size()), 1.8)]; }
    int pickCustomer();
    int pickWare(double first, double second);
    QString handler() { return m_rnd.pick(m_handlers); }
    QString method();
    QString billDate();
    QString remark();

    // ---- posting, as the data module does it
    Stock &stock(int w, int g) { return m_stock[size_t(w) * m_goodsCapacity + size_t(g)]; }
    void kc(int w, const Line &l, double delta);
    void fillCost(int w, int g);
    void moveCost(int from, int to, int g, double quantity);
    void ledger(const char *type, const QString &num, int w, const Line &l, double in, double out);
    void flow(const QString &type, const QString &num, double in, double out, const QString &method,
              const QString &person);
    void receiveCost(int g, double quantity, int w, double price);

    // ---- batches, as the entry windows' saves take them
    std::vector<BatchRow> &batches(int w, int g) { return m_batches[size_t(w) * m_goodsCapacity + size_t(g)]; }
    std::vector<Line> takeOut(int w, const std::vector<Line> &lines, bool expiredFirst);
    enum class Arrival { Bought, Returned, Made };
    void receive(std::vector<Line> &lines, Arrival how);
    void newBatch(Line &l, const QDate &made);
    void writeOffExpired();

    // ---- bills
    std::vector<Line> stockedLines(int w, int n, int qLo, int qHi, bool sales, int customer);
    std::vector<Line> anyLines(int n, int qLo, int qHi);
    void trading(Kind k);
    void stockBill(Kind k);
    void postStockBill(Kind k, int w, int w2, const std::vector<Line> &lines, const QString &who, const QString &note,
                       const QString &date);
    void assembly();
    void payment(Kind k);
    void later(int record, bool settleable);
    void settle(Record &r, bool last);
    void remove(Record &r);
    void commitMonth(bool last);

    ShopOptions m_o;
    Random m_rnd;
    Random m_batchRnd;
    std::vector<QDate> m_days;
    std::vector<double> m_weight;
    double m_weightSum = 0;
    std::vector<int> m_newGoods;       // goods created on each working day
    QString m_today;
    int m_dayIndex = 0;
    int m_dayCount[KindCount] = {};
    int m_goodsToday = 0;
    qint64 m_ids[KindCount] = {};

    std::vector<Goods> m_goods;
    size_t m_goodsCapacity = 0;
    std::vector<Unit> m_units;
    std::vector<int> m_suppliers, m_customers;
    int m_counter = 0;                 // the walk-in customer
    std::vector<Stock> m_stock;
    std::vector<std::pair<int, int>> m_stockOrder;   // UKC rows in the order they were made
    std::vector<std::vector<BatchRow>> m_batches;    // per warehouse and goods
    std::vector<std::pair<size_t, size_t>> m_batchOrder;   // UBatch rows in the order they were made
    std::vector<Line> m_lastBatch;     // per goods: the batch it last came in with
    QStringList m_wares, m_handlers, m_methods;

    std::vector<Record> m_records;
    std::multimap<int, Event> m_events;

    ShopSummary m_summary;
    std::unique_ptr<TransactionGuard> m_guard;
    QElapsedTimer m_clock;

    std::unique_ptr<Insert> m_header[KindCount], m_line[KindCount], m_lineIn, m_settle[4];
    std::unique_ptr<Insert> m_slist, m_ulist;
};

// ---------------------------------------------------------------------------------------
// Calendar: every day but the Spring Festival holiday; busier before the festival, in
// June, from October to December and at weekends; the shop grows year by year.

QDate springFestival(int year)
{
    static const std::map<int, QDate> known = {
        {2020, {2020, 1, 25}}, {2021, {2021, 2, 12}}, {2022, {2022, 2, 1}}, {2023, {2023, 1, 22}},
        {2024, {2024, 2, 10}}, {2025, {2025, 1, 29}}, {2026, {2026, 2, 17}}, {2027, {2027, 2, 6}},
        {2028, {2028, 1, 26}}, {2029, {2029, 2, 13}}, {2030, {2030, 2, 3}}};
    const auto it = known.find(year);
    return it != known.end() ? it->second : QDate(year, 2, 5);
}

void Generator::buildCalendar()
{
    const QDate first = QDate::fromString(m_o.firstDay, QStringLiteral("yyyy-MM-dd"));
    if (!first.isValid())
        throw DbError(QStringLiteral("first day %1 is not a date").arg(m_o.firstDay));
    const QDate end = first.addYears(m_o.years);
    static const double month[12] = {1.35, 0.75, 0.9, 0.9, 1.0, 1.15, 0.9, 0.9, 1.0, 1.1, 1.3, 1.3};
    for (QDate d = first; d < end; d = d.addDays(1)) {
        const qint64 toFestival = d.daysTo(springFestival(d.year()));
        if (toFestival <= 1 && toFestival >= -5)
            continue;   // closed from the eve to the fifth day
        double w = month[d.month() - 1] * (d.dayOfWeek() >= 6 ? 1.25 : 1.0);
        if (toFestival > 1 && toFestival <= 20)
            w *= 1.4;   // the weeks before the festival
        w *= 1.0 + 0.08 * (first.daysTo(d) / 365.0);
        m_days.push_back(d);
        m_weight.push_back(w);
        m_weightSum += w;
    }
}

// ---------------------------------------------------------------------------------------

ShopSummary Generator::run()
{
    m_clock.start();
    buildCalendar();
    const int goodsTotal = std::max(60, int(std::lround(20000 * m_o.scale)));
    m_goodsCapacity = size_t(goodsTotal);
    m_stock.assign(size_t(kWares) * m_goodsCapacity, Stock());
    m_batches.assign(size_t(kWares) * m_goodsCapacity, {});
    m_lastBatch.assign(m_goodsCapacity, Line());
    // Two fifths of the goods are keyed on the first day, the rest over the years.
    m_newGoods.assign(m_days.size(), 0);
    const int first = goodsTotal * 2 / 5;
    m_newGoods[0] = first;
    for (int i = first; i < goodsTotal; ++i)
        ++m_newGoods[size_t(m_rnd.below(int(m_days.size())))];

    if (!Dialect::isServer()) {
        Sql::exec(QStringLiteral("PRAGMA synchronous=OFF"));
        Sql::exec(QStringLiteral("PRAGMA cache_size=-262144"));
    }
    // Indexes other than the unique ones are built once at the end: the same definitions,
    // far cheaper than keeping them up to date row by row.
    QStringList laterIndexes;
    for (const QString &s : Schema::createStatements()) {
        if (s.startsWith(QLatin1String("CREATE INDEX "))) {
            laterIndexes.append(s);
            Sql::exec(QStringLiteral("DROP INDEX ") + s.section(QLatin1Char(' '), 2, 2));
        }
    }

    m_guard = std::make_unique<TransactionGuard>();
    masterData();

    for (int k = 0; k < KindCount; ++k) {
        const QString t = QString::fromLatin1(kKinds[k].table);
        QString cols;
        switch (k) {
        case JH: cols = "theDate,theNum,UID,theDel,theHJ,theSJ,theYF,AName,WName,UName,IName,Remark,theCount,theDX,MName,myDate,theYC"; break;
        case XS: cols = "theDate,theNum,UID,theDel,theHJ,theSJ,theYS,AName,WName,UName,IName,Remark,theCount,theDX,MName,myDate,theYC"; break;
        case CT: cols = "theDate,theNum,UID,theDel,theHJ,theSJ,theYS,AName,WName,UName,IName,Remark,theCount,theDX,MName,myDate"; break;
        case XT: cols = "theDate,theNum,UID,theDel,theHJ,theSJ,theYF,AName,WName,UName,IName,Remark,theCount,theDX,MName,myDate"; break;
        case DB: cols = "theDate,theNum,theDel,DName,WName,UName,IName,Remark,theSum,theDX,myDate,theCount"; break;
        case BS: case BY: cols = "theDate,theNum,theDel,WName,UName,IName,Remark,theSum,theDX,myDate,theCount"; break;
        case CZ: cols = "theDate,theNum,theDel,DName,WName,UName,IName,Remark,myDate"; break;
        case FK: cols = "theDate,theNum,UID,theDel,theFK,AName,UName,IName,Remark,theDX,myDate,MName"; break;
        case SK: cols = "theDate,theNum,UID,theDel,theSK,AName,UName,IName,Remark,theDX,myDate,MName"; break;
        }
        const int n = int(cols.count(QLatin1Char(','))) + 1;
        QStringList marks;
        for (int i = 0; i < n; ++i)
            marks.append(QStringLiteral("?"));
        m_header[k] = std::make_unique<Insert>(QStringLiteral("Insert Into %1(%2) Values(%3)").arg(t, cols, marks.join(',')));
        if (k == XS)
            m_line[k] = std::make_unique<Insert>(QStringLiteral(
                "insert into UXS_List(theNum,SID,thePrice,theCount,theSum,theJJ,Remark,theBH,theZK,theUName,theRate,theUCount,theUPrice,"
                "thePH,theMade,theExpire) Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        else if (k != FK && k != SK)
            m_line[k] = std::make_unique<Insert>(QStringLiteral(
                "insert into %1(theNum,SID,thePrice,theCount,theSum,Remark,theBH,theUName,theRate,theUCount,theUPrice,"
                "thePH,theMade,theExpire) Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)").arg(kKinds[k].lines));
    }
    m_lineIn = std::make_unique<Insert>(QStringLiteral(
        "insert into UCZ_I_List(theNum,SID,thePrice,theCount,theSum,Remark,theBH,theUName,theRate,theUCount,theUPrice,"
        "thePH,theMade,theExpire) Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    const char *settleTables[4][3] = {{"UJH_FK", "theFKR", "FKDate"}, {"UCG_O_SK", "theSKR", "SKDate"},
                                      {"UXS_SK", "theSKR", "SKDate"}, {"UXS_O_FK", "theFKR", "FKDate"}};
    for (int i = 0; i < 4; ++i)
        m_settle[i] = std::make_unique<Insert>(QStringLiteral("Insert Into %1(theNum, theMoney, AName, %2, %3, Remark) Values (?, ?, ?, ?, ?, ?)")
                                                   .arg(settleTables[i][0], settleTables[i][1], settleTables[i][2]));
    m_slist = std::make_unique<Insert>(QStringLiteral(
        "INSERT INTO SList (theDate, theType, theNum, WName, SID, ICount, OCount, SPrice, WCount, UName, thePH)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    m_ulist = std::make_unique<Insert>(QStringLiteral(
        "INSERT INTO UList (theDate, theType, theNum, theIn, theOut, MName, UName, IName) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));

    for (int d = 0; d < int(m_days.size()); ++d) {
        day(d);
        const bool monthEnds = d + 1 == int(m_days.size()) || m_days[size_t(d + 1)].month() != m_days[size_t(d)].month();
        if (monthEnds)
            commitMonth(d + 1 == int(m_days.size()));
    }
    m_summary.lastDay = m_today;

    // The registers that carry running values, as they stand at the end.
    {
        TransactionGuard g;
        Insert goods(QStringLiteral(
            "Insert InTo SShop(theType,theName,theUnit,theJH,Remark,thePY,theState,theNum,theDate,theXS,theDel,"
            "theStand,theCB,theKCMin,theKCMax,theZK,theCD,thePH,MName,theCS1,theCS2,theCS3,theBatch,theLife) "
            "Values(?,?,?,?,'',?,?,?,?,?,?,?,?,0,1000,?,'','',?,'','','',?,?)"));
        for (const Goods &s : m_goods)
            goods({s.type, s.name, s.unit, s.jh, s.py, kOn, s.code, s.date, s.xs, kNo, s.spec, s.cost, s.zk, s.lastSupplier,
                   s.batched ? 1 : 0, s.batched ? s.life : 0});
        // A third of the goods come in three units: the base unit with an EAN-13, a pack
        // of 6 (中包) with its own EAN-13 and a carton of 24 (整箱) with an ITF-14, at the base
        // prices.
        Insert goodsUnit(QStringLiteral(
            "Insert InTo SShopUnit(SID,theBH,theName,theRate,theCode,theJH,theXS) Values(?,?,?,?,?,NULL,NULL)"));
        const auto gtin = [](const QString &body) { return body + QString::number(BarcodeShape::checkDigit(body + '0')); };
        for (size_t i = 0; i < m_goods.size(); i += 3) {
            const QString serial = QStringLiteral("%1").arg(qulonglong(i) + 1, 10, 10, QLatin1Char('0'));
            const qint64 id = qint64(i) + 1;
            goodsUnit({id, 0, m_goods[i].unit, 1, gtin(QStringLiteral("69") + serial)});
            goodsUnit({id, 1, QStringLiteral("中包"), 6, gtin(QStringLiteral("29") + serial)});
            goodsUnit({id, 2, QStringLiteral("整箱"), 24, gtin(QStringLiteral("169") + serial)});
        }
        Insert units(QStringLiteral(
            "Insert InTo SUnits(theName,thePro,thePho,theAdd,Remark,thePY,theState,theDel,theType,theYS,theYF) "
            "Values(?,?,?,?,'',?,?,?,?,?,?)"));
        for (size_t i = 0; i < m_units.size(); ++i) {
            const Unit &u = m_units[i];
            units({u.name, u.contact, u.phone, u.address, namePinyin(u.name), kOn, kNo, u.type, u.ys, u.yf});
            UnitOpenings::record(qint64(i) + 1, u.openYS, u.openYF);
        }
        Insert ukc(QStringLiteral("INSERT INTO UKC (WName, SID, theCount, theCB) VALUES (?, ?, ?, ?)"));
        for (const auto &[w, gi] : m_stockOrder) {
            const Stock &s = stock(w, gi);
            ukc({m_wares[w], gi + 1, s.count, s.cost});
        }
        Insert batch(QStringLiteral("INSERT INTO UBatch (WName, SID, thePH, theMade, theExpire, theCount) VALUES (?, ?, ?, ?, ?, ?)"));
        for (const auto &[at, index] : m_batchOrder) {
            const BatchRow &b = m_batches[at][index];
            batch({m_wares[int(at / m_goodsCapacity)], qint64(at % m_goodsCapacity) + 1, b.number, b.made, b.expiry, b.count});
        }
        g.commit();
    }
    if (m_o.progress)
        m_o.progress(QStringLiteral("building indexes (%1 s)").arg(m_clock.elapsed() / 1000.0, 0, 'f', 1));
    for (const QString &s : laterIndexes)
        Sql::exec(s);
    // The statistics the program gathers after an import of this size, no more.
    if (m_o.statistics)
        Database::refreshStatistics();
    return m_summary;
}

void Generator::commitMonth(bool last)
{
    m_guard->commit();
    m_guard.reset();
    if (m_o.progress)
        m_o.progress(QStringLiteral("%1  bills %2  lines %3  (%4 s)")
                         .arg(m_today.left(7))
                         .arg(m_summary.bills)
                         .arg(m_summary.lines)
                         .arg(m_clock.elapsed() / 1000.0, 0, 'f', 1));
    if (!last)
        m_guard = std::make_unique<TransactionGuard>();
}

void Generator::masterData()
{
    // Registers beside the rows of a new database, and the shop's cost method.
    m_wares = QStringList{QStringLiteral("商品仓库")} + ShopNames::extraWarehouses();
    m_handlers = QStringList{QStringLiteral("掌柜"), QStringLiteral("店小二")} + ShopNames::extraHandlers();
    m_methods = QStringList{QStringLiteral("现金")} + ShopNames::extraMethods();
    for (const QString &w : ShopNames::extraWarehouses())
        Sql::exec(QStringLiteral("Insert into SWare(theName,Remark,theState) Values(?,?,?)"), {w, kEmpty, kOn});
    for (const QString &h : ShopNames::extraHandlers())
        Sql::exec(QStringLiteral("Insert into SStaff(theName,Remark,theState) Values(?,?,?)"), {h, kEmpty, kOn});
    for (const QString &m : ShopNames::extraMethods())
        Sql::exec(QStringLiteral("Insert into SAccount(theName,Remark,theState) Values(?,?,?)"), {m, kEmpty, kOn});
    Sql::exec(QStringLiteral("UPDATE SDept SET theCB=?"), {kCostMethod});
    for (const ShopNames::Category &c : ShopNames::categories())
        Sql::exec(QStringLiteral("Insert into SType(theName,Remark,theState,theZK) Values(?,?,'启用',?)"),
                  {QString::fromUtf8(c.name), kEmpty, c.discount});

    // Trading units: suppliers, customers, a few that are both, and the walk-in customer.
    const int unitsTotal = std::max(12, int(std::lround(3000 * m_o.scale)));
    const int suppliers = unitsTotal / 6;
    const int both = std::max(1, unitsTotal / 30);
    for (int i = 0; i < unitsTotal; ++i) {
        Unit u;
        u.contact = u.phone = u.address = kEmpty;
        const QString city = m_rnd.pick(ShopNames::cities());
        const QString word = m_rnd.pick(ShopNames::firmWords());
        if (i == suppliers + both) {
            u.name = ShopNames::counterCustomer();
            u.type = QStringLiteral("客户");
        } else if (i < suppliers) {
            static const QStringList tails = QStringLiteral("商贸有限公司 食品有限公司 日用品批发部 贸易商行 实业有限公司").split(' ');
            u.name = city + word + m_rnd.pick(tails);
            u.type = QStringLiteral("供应商");
        } else if (i < suppliers + both) {
            u.name = city + word + QStringLiteral("批发超市");
            u.type = QStringLiteral("两者皆是");
        } else {
            static const QStringList tails = QStringLiteral("超市 便利店 小卖部 餐厅 烟酒店 副食店 酒店 食堂").split(' ');
            u.name = m_rnd.chance(0.2) ? personName() : word + m_rnd.pick(tails);
            u.type = QStringLiteral("客户");
        }
        if (u.name != ShopNames::counterCustomer()) {
            u.contact = personName();
            u.phone = phone();
            u.address = city + QStringLiteral("市") + m_rnd.pick(ShopNames::roads()) + QString::number(m_rnd.between(1, 399)) + QStringLiteral("号");
        }
        if (u.type != QStringLiteral("客户") && m_rnd.chance(0.3))
            u.openYF = m_rnd.between(5, 200) * 100.0;
        if (u.type != QStringLiteral("供应商") && u.name != ShopNames::counterCustomer() && m_rnd.chance(0.25))
            u.openYS = m_rnd.between(1, 80) * 50.0;
        u.ys = Sql::money(u.openYS);
        u.yf = Sql::money(u.openYF);
        if (u.type != QStringLiteral("客户"))
            m_suppliers.push_back(i);
        if (u.type != QStringLiteral("供应商")) {
            if (u.name == ShopNames::counterCustomer())
                m_counter = i;
            else
                m_customers.push_back(i);
        }
        m_units.push_back(u);
    }
}

void Generator::createGoods(int n)
{
    const QList<ShopNames::Category> &cats = ShopNames::categories();
    const QString code = m_days[size_t(m_dayIndex)].toString(QStringLiteral("yyMMdd"));
    for (int i = 0; i < n; ++i) {
        const ShopNames::Category &c = cats.at(m_rnd.below(int(cats.size())));
        Goods s;
        s.type = QString::fromUtf8(c.name);
        s.unit = QString::fromUtf8(c.unit);
        const QStringList nouns = QString::fromUtf8(c.nouns).split(QLatin1Char('|'));
        const QStringList specs = QString::fromUtf8(c.specs).split(QLatin1Char('|'));
        s.name = m_rnd.pick(ShopNames::brands()) + m_rnd.pick(nouns);
        s.spec = m_rnd.pick(specs);
        s.py = namePinyin(s.name);
        s.code = code + BillNumbering::sequenceText(++m_goodsToday);
        s.date = m_today;
        s.lastSupplier = kEmpty;
        s.jh = cents(c.price * (0.5 + 1.5 * m_rnd.real()));
        s.xs = typed(std::round(s.jh * (1.15 + 0.45 * m_rnd.real()) * 10.0) / 10.0);
        s.cost = Sql::money(s.jh);
        s.zk = c.discount;
        // A fifth of the goods are kept by batch, with a shelf life of three months to two years.
        static const int lives[] = {90, 180, 180, 270, 365, 365, 540, 730};
        s.batched = m_batchRnd.chance(0.2);
        s.life = s.batched ? lives[m_batchRnd.below(8)] : 0;
        m_goods.push_back(s);
    }
}

// ---------------------------------------------------------------------------------------

QString Generator::nextNum(Kind k)
{
    ++m_ids[k];
    return QString::fromLatin1(kKinds[k].prefix) + m_days[size_t(m_dayIndex)].toString(QStringLiteral("yyMMdd"))
        + QLatin1Char('-') + BillNumbering::sequenceText(++m_dayCount[k]);
}

int Generator::pickCustomer()
{
    if (m_rnd.chance(0.35) || m_customers.empty())
        return m_counter;
    return m_customers[size_t(m_rnd.skewed(int(m_customers.size()), 1.6))];
}

int Generator::pickWare(double first, double second)
{
    const double r = m_rnd.real();
    return r < first ? 0 : r < first + second ? 1 : 2;
}

QString Generator::method()
{
    const double r = m_rnd.real();
    return m_methods.at(r < 0.45 ? 0 : r < 0.65 ? 1 : r < 0.9 ? 2 : 3);
}

QString Generator::billDate()
{
    const QDate d = m_days[size_t(m_dayIndex)];
    return (m_rnd.chance(0.05) ? d.addDays(-1) : d).toString(QStringLiteral("yyyy-MM-dd"));
}

QString Generator::remark()
{
    static const QStringList r = QStringLiteral("送货上门 月底结账 老客户 急件 电话订货 含运费 节日备货").split(' ');
    return m_rnd.chance(0.08) ? m_rnd.pick(r) : kEmpty;
}

// The stock row and, for goods kept by batch, the line's batch row (made on its first
// movement with the line's dates; a row without dates takes those of a later one), as
// TfrmDM::KC_Up / KC_Do.
void Generator::kc(int w, const Line &l, double delta)
{
    const int g = l.goods;
    if (m_goods[size_t(g)].batched) {
        std::vector<BatchRow> &rows = batches(w, g);
        auto it = std::find_if(rows.begin(), rows.end(), [&](const BatchRow &b) { return b.number == l.batch; });
        if (it == rows.end()) {
            rows.push_back({l.batch, l.made, l.expiry, Sql::money(delta)});
            m_batchOrder.emplace_back(size_t(w) * m_goodsCapacity + size_t(g), rows.size() - 1);
        } else {
            it->count = Sql::money(it->count + delta);
            if (it->made.isEmpty())
                it->made = l.made;
            if (it->expiry.isEmpty())
                it->expiry = l.expiry;
        }
    }
    Stock &s = stock(w, g);
    if (!s.exists) {
        s.exists = true;
        s.count = Sql::money(delta);
        m_stockOrder.emplace_back(w, g);
    } else {
        s.count = Sql::money(s.count + delta);
    }
}

// Goods entering without a cost of their own: a stock row without a cost takes the
// goods' cost, as TfrmDM::KC_UpFillingCost.
void Generator::fillCost(int w, int g)
{
    Stock &s = stock(w, g);
    if (s.cost == 0.0)
        s.cost = m_goods[size_t(g)].cost;
}

// Goods moved between warehouses keep their cost, as TfrmDM::moveCost (quantities here
// are never negative); both stock rows are posted already.
void Generator::moveCost(int from, int to, int g, double quantity)
{
    const double sent = stock(from, g).cost;
    Stock &s = stock(to, g);
    s.cost = Sql::money(Costing::arrivalCost(s.count - quantity, s.cost, quantity,
                                             sent != 0.0 ? sent : m_goods[size_t(g)].cost));
}

void Generator::ledger(const char *type, const QString &num, int w, const Line &l, double in, double out)
{
    const Stock &s = stock(w, l.goods);
    (*m_slist)({m_today, QString::fromUtf8(type), num, m_wares[w], l.goods + 1, Sql::money(in), Sql::money(out),
                Sql::money(l.price), Sql::money(s.exists ? s.count : 0.0), kUser, l.batch});
}

void Generator::flow(const QString &type, const QString &num, double in, double out, const QString &method,
                     const QString &person)
{
    (*m_ulist)({m_today, type, num, Sql::money(in), Sql::money(out), method, person, kUser});
}

// The cost after a receipt line that has just entered the stock (posted receipts and the
// assembly's incoming lines; a pre-stored receipt changes no cost).
void Generator::receiveCost(int g, double quantity, int w, double price)
{
    Stock &s = stock(w, g);
    const double r = Sql::money(Costing::newCost(kCostMethod, {}, s.exists ? s.count : 0.0, s.exists ? s.cost : 0.0,
                                                 quantity, price, true));
    m_goods[size_t(g)].cost = r;
    if (s.exists)
        s.cost = r;
}

// Lines of goods that are in stock in warehouse w, one line per goods, as a clerk keys
// them: a goods item without enough stock is passed over (the save would refuse it).
std::vector<Line> Generator::stockedLines(int w, int n, int qLo, int qHi, bool sales, int customer)
{
    std::vector<Line> out;
    std::vector<int> used;
    for (int i = 0; i < n; ++i) {
        for (int attempt = 0; attempt < 6; ++attempt) {
            const int g = pickGoods();
            const double q = m_rnd.between(qLo, qHi);
            if (std::find(used.begin(), used.end(), g) != used.end() || stock(w, g).count - q < 0)
                continue;
            used.push_back(g);
            Line l;
            l.goods = g;
            l.quantity = q;
            const Goods &s = m_goods[size_t(g)];
            if (sales) {
                // The list price; wholesale customers are sometimes given a better one.
                l.price = s.xs;
                if (customer != m_counter && m_rnd.chance(0.15))
                    l.price = cents(s.xs * 0.95);
                l.discount = s.zk;
                l.amount = typed(l.price * l.discount * l.quantity / 100);
            } else {
                l.price = s.jh;
                l.amount = typed(l.price * l.quantity);
            }
            out.push_back(l);
            break;
        }
    }
    return out;
}

std::vector<Line> Generator::anyLines(int n, int qLo, int qHi)
{
    std::vector<Line> out;
    std::vector<int> used;
    for (int i = 0; i < n; ++i) {
        const int g = pickGoods();
        if (std::find(used.begin(), used.end(), g) != used.end())
            continue;
        used.push_back(g);
        Line l;
        l.goods = g;
        l.quantity = m_rnd.between(qLo, qHi);
        l.price = m_goods[size_t(g)].jh;
        l.amount = typed(l.price * l.quantity);
        out.push_back(l);
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Batches. A line of goods kept by batch leaving a warehouse is taken from its batches
// as BatchLines::prepareOut splits it: batches holding stock, earliest expiry first (those
// without a date last, then by number), the expired ones after the others (a loss bill
// writes them off first); a part per batch, the amount shared in proportion and the rest
// on the last part. The clerk confirms an expired batch (the administrator may).

std::vector<Line> Generator::takeOut(int w, const std::vector<Line> &lines, bool expiredFirst)
{
    std::vector<Line> out;
    std::map<std::pair<int, QString>, double> taken;   // what earlier lines took of each batch
    for (const Line &l : lines) {
        if (!m_goods[size_t(l.goods)].batched) {
            out.push_back(l);
            continue;
        }
        std::vector<const BatchRow *> held;
        for (const BatchRow &b : batches(w, l.goods))
            if (b.count > 0)
                held.push_back(&b);
        std::sort(held.begin(), held.end(), [](const BatchRow *a, const BatchRow *b) {
            if (a->expiry.isEmpty() != b->expiry.isEmpty())
                return b->expiry.isEmpty();
            if (a->expiry != b->expiry)
                return a->expiry < b->expiry;
            return a->number < b->number;
        });
        const auto expired = [&](const BatchRow *b) { return !b->expiry.isEmpty() && b->expiry < m_today; };
        std::stable_partition(held.begin(), held.end(), [&](const BatchRow *b) { return expired(b) == expiredFirst; });

        struct Part { const BatchRow *batch; double quantity; };
        std::vector<Part> parts;
        double left = Sql::money(l.quantity);
        for (const BatchRow *b : held) {
            if (left <= 0)
                break;
            const double free = Sql::money(b->count - taken[{l.goods, b->number}]);
            if (free <= 0)
                continue;
            const double q = std::min(free, left);
            left = Sql::money(left - q);
            parts.push_back({b, q});
        }
        if (left > 0) {
            if (!parts.empty())
                parts.back().quantity = Sql::money(parts.back().quantity + left);
            else
                parts.push_back({held.empty() ? nullptr : held.back(), left});
        }
        const double amount = l.amount;
        double amountLeft = amount;
        for (size_t i = 0; i < parts.size(); ++i) {
            const Part &p = parts[i];
            Line part = l;
            part.batch = p.batch ? p.batch->number : kEmpty;
            part.made = p.batch ? p.batch->made : kEmpty;
            part.expiry = p.batch ? p.batch->expiry : kEmpty;
            taken[{l.goods, part.batch}] += p.quantity;
            if (parts.size() > 1) {
                part.quantity = typed(Sql::money(p.quantity));
                const double share = i + 1 < parts.size() && l.quantity != 0 ? Sql::money(amount * p.quantity / l.quantity) : amountLeft;
                amountLeft = Sql::money(amountLeft - share);
                part.amount = typed(share);
            }
            out.push_back(part);
        }
    }
    return out;
}

// A new batch made on `made`: numbered by that date, its expiry the production date plus
// the shelf life, as the receiving grid proposes it.
void Generator::newBatch(Line &l, const QDate &made)
{
    const int life = m_goods[size_t(l.goods)].life;
    l.batch = made.toString(QStringLiteral("yyyyMMdd"));
    l.made = made.toString(QStringLiteral("yyyy-MM-dd"));
    l.expiry = life > 0 ? made.addDays(life).toString(QStringLiteral("yyyy-MM-dd")) : kEmpty;
}

// Batch lines entering a warehouse: bought goods made some weeks before, goods made in
// the assembly today, and goods coming back (returns, surpluses) in the batch the goods
// last came in with (a new one when they never did).
void Generator::receive(std::vector<Line> &lines, Arrival how)
{
    const QDate today = m_days[size_t(m_dayIndex)];
    for (Line &l : lines) {
        if (!m_goods[size_t(l.goods)].batched)
            continue;
        const Line &last = m_lastBatch[size_t(l.goods)];
        if (how == Arrival::Returned && !last.batch.isEmpty()) {
            l.batch = last.batch;
            l.made = last.made;
            l.expiry = last.expiry;
        } else {
            newBatch(l, how == Arrival::Made ? today : today.addDays(-m_batchRnd.between(3, 60)));
        }
        if (how != Arrival::Returned)
            m_lastBatch[size_t(l.goods)] = l;
    }
}

// Every Monday the expired stock of each warehouse is written off: loss bills of up to 30
// goods, each line the goods' expired quantity there, taken from the expired batches.
void Generator::writeOffExpired()
{
    std::map<std::pair<int, int>, double> expired;   // (warehouse, goods) -> quantity
    for (const auto &[at, index] : m_batchOrder) {
        const BatchRow &b = m_batches[at][index];
        if (b.count > 0 && !b.expiry.isEmpty() && b.expiry < m_today)
            expired[{int(at / m_goodsCapacity), int(at % m_goodsCapacity)}] += b.count;
    }
    for (int w = 0; w < kWares; ++w) {
        std::vector<Line> lines;
        for (auto it = expired.lower_bound({w, 0}); it != expired.end() && it->first.first == w; ++it) {
            const int g = it->first.second;
            const double q = std::min(Sql::money(it->second), stock(w, g).count);
            if (q <= 0)
                continue;
            Line l;
            l.goods = g;
            l.quantity = q;
            l.price = m_goods[size_t(g)].jh;
            l.amount = typed(l.price * l.quantity);
            lines.push_back(l);
        }
        for (size_t from = 0; from < lines.size(); from += 30) {
            const std::vector<Line> part(lines.begin() + long(from), lines.begin() + long(std::min(lines.size(), from + 30)));
            postStockBill(BS, w, w, takeOut(w, part, true), m_batchRnd.pick(m_handlers), QStringLiteral("过期报损"), m_today);
        }
    }
}

// ---------------------------------------------------------------------------------------

void Generator::day(int d)
{
    m_dayIndex = d;
    m_today = m_days[size_t(d)].toString(QStringLiteral("yyyy-MM-dd"));
    std::fill(std::begin(m_dayCount), std::end(m_dayCount), 0);
    m_goodsToday = 0;
    createGoods(m_newGoods[size_t(d)]);

    // Settlements and deletions that fall due are done first thing in the day.
    auto [from, to] = m_events.equal_range(d);
    std::vector<Event> due;
    for (auto it = from; it != to; ++it)
        due.push_back(it->second);
    m_events.erase(from, to);
    for (const Event &e : due) {
        Record &r = m_records[size_t(e.record)];
        if (e.deletion)
            remove(r);
        else
            settle(r, e.last);
    }
    if (m_days[size_t(d)].dayOfWeek() == 1)
        writeOffExpired();

    const double expected = 50000.0 * m_o.years * m_o.scale * m_weight[size_t(d)] / m_weightSum;
    const int bills = int(expected + m_rnd.real());
    for (int i = 0; i < bills; ++i) {
        double r = m_rnd.real();
        int k = 0;
        while (k < KindCount - 1 && r >= kKinds[k].share) {
            r -= kKinds[k].share;
            ++k;
        }
        switch (Kind(k)) {
        case JH: case CT: case XS: case XT: trading(Kind(k)); break;
        case DB: case BS: case BY: stockBill(Kind(k)); break;
        case CZ: assembly(); break;
        case FK: case SK: payment(Kind(k)); break;
        case KindCount: break;
        }
    }
}

// What happens to a bill after its save: deleted a few days later (one in a hundred), or,
// when money is left open, settled in one to three parts over the following weeks.
void Generator::later(int record, bool settleable)
{
    const int last = int(m_days.size()) - 1;
    if (m_rnd.chance(0.01)) {
        m_events.emplace(std::min(last + 1, m_dayIndex + m_rnd.between(1, 5)), Event{true, record, false});
        return;
    }
    if (!settleable || !m_rnd.chance(0.55))
        return;
    const int parts = m_rnd.between(1, 3);
    int at = m_dayIndex;
    for (int p = 1; p <= parts; ++p) {
        at += m_rnd.between(5, 30);
        m_events.emplace(at, Event{false, record, p == parts && m_rnd.chance(0.7)});
    }
}

void Generator::trading(Kind k)
{
    const bool purchase = k == JH || k == CT;
    const int unit = purchase ? pickSupplier() : pickCustomer();
    const bool counter = unit == m_counter;
    const int w = k == XS ? pickWare(0.6, 0.3) : pickWare(0.7, 0.2);
    std::vector<Line> lines;
    switch (k) {
    case JH: {
        // Reorder what runs low: up to a level, at least a few of each.
        const int n = m_rnd.between(4, 22);
        std::vector<int> used;
        for (int i = 0; i < n; ++i) {
            int g = pickGoods();
            for (int attempt = 0; attempt < 4 && stock(w, g).count >= 40; ++attempt)
                g = pickGoods();
            if (std::find(used.begin(), used.end(), g) != used.end())
                continue;
            used.push_back(g);
            Line l;
            l.goods = g;
            l.quantity = std::max(6.0, 60.0 - std::max(0.0, stock(w, g).count)) + m_rnd.between(0, 12);
            l.price = m_rnd.chance(0.2) ? cents(m_goods[size_t(g)].jh * (0.92 + 0.16 * m_rnd.real())) : m_goods[size_t(g)].jh;
            l.amount = typed(l.price * l.quantity);
            lines.push_back(l);
        }
        break;
    }
    case XS:
        lines = counter ? stockedLines(w, m_rnd.between(1, 8), 1, 3, true, unit)
                        : stockedLines(w, m_rnd.between(2, 12), 2, 24, true, unit);
        break;
    case CT:
        lines = stockedLines(w, m_rnd.between(1, 4), 1, 6, false, unit);
        break;
    case XT: {
        lines = anyLines(m_rnd.between(1, 3), 1, 3);
        for (Line &l : lines) {
            l.price = m_goods[size_t(l.goods)].xs;
            l.amount = typed(l.price * l.quantity);
        }
        break;
    }
    default:
        break;
    }
    if (lines.empty())
        return;
    if (k == XS || k == CT)
        lines = takeOut(w, lines, false);
    else
        receive(lines, k == JH ? Arrival::Bought : Arrival::Returned);

    const Sums sum = sums(lines);
    const double total = sum.total;
    const double quantity = sum.quantity;
    // Money on the spot, as the clerk keys it over the full total the window proposes.
    double paid = typed(total);
    const double r = m_rnd.real();
    if (!counter) {
        const double full = k == JH ? 0.35 : k == XS ? 0.6 : 0.5;
        const double part = k == JH ? 0.35 : k == XS ? 0.25 : 0.0;
        if (r >= full && r < full + part)
            paid = std::floor(total * (0.3 + 0.4 * m_rnd.real()));
        else if (r >= full + part)
            paid = 0;
    }
    paid = Sql::money(paid);
    const double open = Sql::money(total - paid);
    const bool preStore = (k == JH || k == XS) && m_rnd.chance(0.015);
    const bool posted = !preStore;

    const Unit &u = m_units[size_t(unit)];
    const QString num = nextNum(k);
    const QString how = method();
    const QString person = handler();
    const QString date = billDate();
    QVariantList h = {m_today, num, unit + 1, kNo, total, paid, open, how, m_wares[w], handler(), kUser, remark(),
                      quantity, NumToChar(total), u.name, date};
    if (k == JH || k == XS)
        h.append(preStore ? kYes : kNo);
    (*m_header[k])(h);
    ++m_summary.bills;

    int bh = 0;
    for (const Line &l : lines) {
        ++bh;
        ++m_summary.lines;
        Goods &s = m_goods[size_t(l.goods)];
        switch (k) {
        case JH:
            insertLine(*m_line[k], {num, l.goods + 1, l.price, l.quantity, l.amount, kEmpty, bh}, m_goods[size_t(l.goods)].unit, l);
            if (posted) {
                kc(w, l, l.quantity);
                ledger("采购入库", num, w, l, l.quantity, 0);
            }
            s.lastSupplier = u.name;
            if (posted)
                receiveCost(l.goods, l.quantity, w, l.price);
            break;
        case XS: {
            const Stock &st = stock(w, l.goods);
            const double cost = st.exists ? st.cost : s.jh;
            insertLine(*m_line[k], {num, l.goods + 1, l.price, l.quantity, l.amount, cost, kEmpty, bh, l.discount}, m_goods[size_t(l.goods)].unit, l);
            if (posted) {
                kc(w, l, -l.quantity);
                ledger("销售出库", num, w, l, 0, l.quantity);
            }
            break;
        }
        case CT:
            insertLine(*m_line[k], {num, l.goods + 1, l.price, l.quantity, l.amount, kEmpty, bh}, m_goods[size_t(l.goods)].unit, l);
            kc(w, l, -l.quantity);
            ledger("采购退货", num, w, l, 0, l.quantity);
            break;
        case XT:
            insertLine(*m_line[k], {num, l.goods + 1, l.price, l.quantity, l.amount, kEmpty, bh}, m_goods[size_t(l.goods)].unit, l);
            kc(w, l, l.quantity);
            ledger("销售退货", num, w, l, l.quantity, 0);
            fillCost(w, l.goods);
            break;
        default:
            break;
        }
    }

    Record rec;
    rec.kind = k;
    rec.id = m_ids[k];
    rec.num = num;
    rec.unit = unit;
    rec.ware = w;
    rec.posted = posted;
    rec.open = open;
    rec.sj = paid;
    rec.lines = lines;
    if (posted) {
        // The settlement on the spot: money row, balance, fund-flow row.
        static const int settleIndex[KindCount] = {0, 1, 2, 3};
        Unit &mu = m_units[size_t(unit)];
        if (paid != 0) {
            (*m_settle[settleIndex[k]])({num, Sql::money(paid), how, person, m_today, kEmpty});
            rec.paid.push_back({Sql::money(paid), how, person});
        }
        if (open != 0) {
            switch (k) {
            case JH: mu.yf = Sql::money(mu.yf + open); break;
            case CT: mu.yf = Sql::money(mu.yf - open); break;
            case XS: mu.ys = Sql::money(mu.ys + open); break;
            case XT: mu.ys = Sql::money(mu.ys - open); break;
            default: break;
            }
        }
        if (paid != 0) {
            static const char *types[4] = {"采购入库录入", "采购退货录入", "销售出库录入", "销售退货录入"};
            const bool in = k == CT || k == XS;
            flow(QString::fromUtf8(types[settleIndex[k]]), num, in ? paid : 0, in ? 0 : paid, how, person);
        }
    }
    m_records.push_back(std::move(rec));
    later(int(m_records.size()) - 1, posted && numText(open) != QStringLiteral("0") && open > 0);
}

void Generator::stockBill(Kind k)
{
    int w = k == DB ? (m_rnd.chance(0.8) ? 0 : 1 + m_rnd.below(2)) : pickWare(0.7, 0.2);
    int w2 = k == DB ? (w == 0 ? 1 + m_rnd.below(2) : 0) : w;
    std::vector<Line> lines = k == BY ? anyLines(m_rnd.between(1, 3), 1, 3)
                            : k == BS ? stockedLines(w, m_rnd.between(1, 3), 1, 2, false, -1)
                                      : stockedLines(w, m_rnd.between(3, 15), 2, 20, false, -1);
    if (lines.empty())
        return;
    if (k == BY)
        receive(lines, Arrival::Returned);
    else
        lines = takeOut(w, lines, k == BS);
    const QString who = handler();
    const QString note = remark();
    const QString date = billDate();
    postStockBill(k, w, w2, lines, who, note, date);
    later(int(m_records.size()) - 1, false);
}

// A transfer, loss or surplus of prepared lines: its header, lines, stock and ledger rows,
// and its record.
void Generator::postStockBill(Kind k, int w, int w2, const std::vector<Line> &lines, const QString &who,
                              const QString &note, const QString &date)
{
    const Sums sum = sums(lines);
    const QString num = nextNum(k);
    QVariantList h = {m_today, num, kNo};
    if (k == DB)
        h << m_wares[w] << m_wares[w2];
    else
        h << m_wares[w];
    h << who << kUser << note << sum.total << NumToChar(sum.total) << date << sum.quantity;
    (*m_header[k])(h);
    ++m_summary.bills;
    int bh = 0;
    for (const Line &l : lines) {
        ++m_summary.lines;
        insertLine(*m_line[k], {num, l.goods + 1, l.price, l.quantity, l.amount, kEmpty, ++bh}, m_goods[size_t(l.goods)].unit, l);
        if (k == DB) {
            kc(w, l, -l.quantity);
            ledger("调拨出库", num, w, l, 0, l.quantity);
            kc(w2, l, l.quantity);
            ledger("调拨入库", num, w2, l, l.quantity, 0);
            moveCost(w, w2, l.goods, l.quantity);
        } else if (k == BS) {
            kc(w, l, -l.quantity);
            ledger("商品报损", num, w, l, 0, l.quantity);
        } else {
            kc(w, l, l.quantity);
            ledger("商品报溢", num, w, l, l.quantity, 0);
            fillCost(w, l.goods);
        }
    }
    Record rec;
    rec.kind = k;
    rec.id = m_ids[k];
    rec.num = num;
    rec.ware = w;
    rec.ware2 = w2;
    rec.lines = lines;
    m_records.push_back(std::move(rec));
}

void Generator::assembly()
{
    const int w = pickWare(0.8, 0.1);
    const int w2 = m_rnd.chance(0.85) ? w : pickWare(0.8, 0.1);
    std::vector<Line> out = stockedLines(w, m_rnd.between(1, 2), 1, 4, false, -1);
    std::vector<Line> in = anyLines(m_rnd.between(1, 3), 1, 6);
    if (out.empty() || in.empty())
        return;
    out = takeOut(w, out, false);
    receive(in, Arrival::Made);
    const QString num = nextNum(CZ);
    int bh = 0;
    for (const Line &l : out) {
        ++m_summary.lines;
        insertLine(*m_line[CZ], {num, l.goods + 1, l.price, l.quantity, l.amount, kEmpty, ++bh}, m_goods[size_t(l.goods)].unit, l);
        kc(w, l, -l.quantity);
        ledger("拆装出库", num, w, l, 0, l.quantity);
    }
    bh = 0;
    for (const Line &l : in) {
        ++m_summary.lines;
        insertLine(*m_lineIn, {num, l.goods + 1, l.price, l.quantity, l.amount, kEmpty, ++bh}, m_goods[size_t(l.goods)].unit, l);
        kc(w2, l, l.quantity);
        ledger("拆装入库", num, w2, l, l.quantity, 0);
        receiveCost(l.goods, l.quantity, w2, l.price);
    }
    (*m_header[CZ])({m_today, num, kNo, m_wares[w], m_wares[w2], handler(), kUser, remark(), billDate()});
    ++m_summary.bills;
    Record rec;
    rec.kind = CZ;
    rec.id = m_ids[CZ];
    rec.num = num;
    rec.ware = w;
    rec.ware2 = w2;
    rec.lines = out;
    rec.lines2 = in;
    m_records.push_back(std::move(rec));
    later(int(m_records.size()) - 1, false);
}

// A payment to a supplier or a receipt from a customer against the running balance.
void Generator::payment(Kind k)
{
    int unit = -1;
    for (int attempt = 0; attempt < 8 && unit < 0; ++attempt) {
        const int u = k == FK ? pickSupplier() : pickCustomer();
        const double balance = k == FK ? m_units[size_t(u)].yf : m_units[size_t(u)].ys;
        if (u != m_counter && balance >= 1)
            unit = u;
    }
    if (unit < 0)
        return;
    Unit &u = m_units[size_t(unit)];
    const double balance = k == FK ? u.yf : u.ys;
    const double amount = m_rnd.chance(0.5) ? std::floor(balance) : std::max(1.0, std::floor(balance * (0.2 + 0.6 * m_rnd.real())));
    const QString num = nextNum(k);
    const QString how = method();
    const QString who = handler();
    (*m_header[k])({m_today, num, unit + 1, kNo, amount, how, who, kUser, remark(), NumToChar(std::abs(amount)), billDate(), u.name});
    ++m_summary.bills;
    if (k == FK) {
        u.yf = Sql::money(u.yf - amount);
        flow(QStringLiteral("付款单录入"), num, 0, amount, how, who);
    } else {
        u.ys = Sql::money(u.ys - amount);
        flow(QStringLiteral("收款单录入"), num, amount, 0, how, who);
    }
    Record rec;
    rec.kind = k;
    rec.id = m_ids[k];
    rec.num = num;
    rec.unit = unit;
    rec.amount = amount;
    rec.method = how;
    rec.handler = who;
    m_records.push_back(std::move(rec));
    later(int(m_records.size()) - 1, false);
}

// A later settlement of part of a bill's open amount, as the settlement dialog writes it.
void Generator::settle(Record &r, bool last)
{
    const QString openText = numText(r.open);
    if (openText == QStringLiteral("0") || r.open < 0)
        return;   // the list refuses: nothing open
    double amount = typed(r.open);
    if (!last) {
        amount = std::floor(r.open * (0.3 + 0.4 * m_rnd.real()));
        if (amount < 1)
            return;
    }
    amount = Sql::money(amount);
    Unit &u = m_units[size_t(r.unit)];
    // A unit already paid up through payment or receipt bills is not paid twice.
    if ((r.kind == JH && u.yf < amount) || (r.kind == XS && u.ys < amount))
        return;
    const QString how = method();
    const QString who = handler();
    // The header's open and paid amounts, worked out and written rounded to four decimals.
    static const char *header[4] = {"Update UJH Set theYF=?, theSJ=? Where (ID=?) AND (theDel='否')",
                                    "Update UCG_O Set theYS=?, theSJ=? Where (ID=?) AND (theDel='否')",
                                    "Update UXS Set theYS=?, theSJ=? Where (ID=?) AND (theDel='否')",
                                    "Update UXS_O Set theYF=?, theSJ=? Where (ID=?) AND (theDel='否')"};
    static const char *types[4] = {"采购入库付款", "采购退货收款", "销售出库收款", "销售退货付款"};
    const int i = r.kind == JH ? 0 : r.kind == CT ? 1 : r.kind == XS ? 2 : 3;
    (*m_settle[i])({r.num, Sql::money(amount), how, who, m_today, kEmpty});
    switch (r.kind) {
    case JH: u.yf = Sql::money(u.yf - amount); break;
    case CT: u.yf = Sql::money(u.yf + amount); break;
    case XS: u.ys = Sql::money(u.ys - amount); break;
    case XT: u.ys = Sql::money(u.ys + amount); break;
    default: break;
    }
    const bool in = r.kind == CT || r.kind == XS;
    flow(QString::fromUtf8(types[i]), r.num, in ? amount : 0, in ? 0 : amount, how, who);
    r.open = Sql::money(r.open - amount);
    r.sj = Sql::money(r.sj + amount);
    Sql::exec(QString::fromUtf8(header[i]), {r.open, r.sj, r.id});
    r.paid.push_back({Sql::money(amount), how, who});
}

// Deletion with reversal, step by step as the bill lists do it.
void Generator::remove(Record &r)
{
    const QString table = QString::fromLatin1(kKinds[r.kind].table);
    const auto flag = [&] { Sql::exec(QStringLiteral("update %1 Set theDel='是' where id=?").arg(table), {r.id}); };
    Unit *u = r.unit >= 0 ? &m_units[size_t(r.unit)] : nullptr;
    switch (r.kind) {
    case JH:
        flag();
        if (!r.posted)
            break;
        if (r.open > 0)
            u->yf = Sql::money(u->yf - r.open);
        for (const Line &l : r.lines) {
            kc(r.ware, l, -l.quantity);
            ledger("采购入库删除", r.num, r.ware, l, 0, l.quantity);
        }
        for (const Paid &p : r.paid)
            flow(QStringLiteral("采购入库删除"), r.num, p.money, 0, p.method, p.person);
        break;
    case XS:
        flag();
        if (!r.posted)
            break;
        if (r.open > 0)
            u->ys = Sql::money(u->ys - r.open);
        for (const Line &l : r.lines) {
            kc(r.ware, l, l.quantity);
            ledger("销售出库删除", r.num, r.ware, l, l.quantity, 0);
            fillCost(r.ware, l.goods);
        }
        for (const Paid &p : r.paid)
            flow(QStringLiteral("销售出库删除"), r.num, 0, p.money, p.method, p.person);
        break;
    case CT:
        if (r.open > 0)
            u->yf = Sql::money(u->yf + r.open);
        flag();
        for (const Line &l : r.lines) {
            kc(r.ware, l, l.quantity);
            ledger("采购退货删除", r.num, r.ware, l, l.quantity, 0);
            fillCost(r.ware, l.goods);
        }
        for (const Paid &p : r.paid)
            flow(QStringLiteral("采购退货删除"), r.num, 0, p.money, p.method, p.person);
        break;
    case XT:
        if (r.open > 0)
            u->ys = Sql::money(u->ys + r.open);
        flag();
        for (const Line &l : r.lines) {
            kc(r.ware, l, -l.quantity);
            ledger("销售退货删除", r.num, r.ware, l, 0, l.quantity);
        }
        for (const Paid &p : r.paid)
            flow(QStringLiteral("销售退货删除"), r.num, p.money, 0, p.method, p.person);
        break;
    case DB:
        flag();
        for (const Line &l : r.lines) {
            kc(r.ware, l, l.quantity);
            ledger("调拨出库删除", r.num, r.ware, l, l.quantity, 0);
            kc(r.ware2, l, -l.quantity);
            ledger("调拨入库删除", r.num, r.ware2, l, 0, l.quantity);
            moveCost(r.ware2, r.ware, l.goods, l.quantity);
        }
        break;
    case BS:
        flag();
        for (const Line &l : r.lines) {
            kc(r.ware, l, l.quantity);
            ledger("商品报损删除", r.num, r.ware, l, l.quantity, 0);
            fillCost(r.ware, l.goods);
        }
        break;
    case BY:
        flag();
        for (const Line &l : r.lines) {
            kc(r.ware, l, -l.quantity);
            ledger("商品报溢删除", r.num, r.ware, l, 0, l.quantity);
        }
        break;
    case CZ:
        flag();
        for (const Line &l : r.lines) {
            kc(r.ware, l, l.quantity);
            ledger("拆装出库删除", r.num, r.ware, l, l.quantity, 0);
            fillCost(r.ware, l.goods);
        }
        for (const Line &l : r.lines2) {
            kc(r.ware2, l, -l.quantity);
            ledger("拆装入库删除", r.num, r.ware2, l, 0, l.quantity);
        }
        break;
    case FK:
        u->yf = Sql::money(u->yf + r.amount);
        flow(QStringLiteral("付款单删除"), r.num, r.amount, 0, r.method, r.handler);
        flag();
        break;
    case SK:
        u->ys = Sql::money(u->ys + r.amount);
        flow(QStringLiteral("收款单删除"), r.num, 0, r.amount, r.method, r.handler);
        flag();
        break;
    case KindCount:
        break;
    }
}

} // namespace

namespace ShopGenerator {

ShopSummary fill(const ShopOptions &options)
{
    Generator g(options);
    return g.run();
}

} // namespace ShopGenerator
