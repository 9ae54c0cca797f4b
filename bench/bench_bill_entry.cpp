// Saving a posted 99-line purchase receipt and sales issue through the save services, on
// the generated shop, against their limit: the same writes (header, lines, stock, ledger,
// cost, money row, balance, fund-flow row) in one bare transaction, with every value worked
// out beforehand, so that the ratio is what the save's reads, checks and computations add.
// The same writes statement by statement in autocommit are shown for information.
// The saves of the other goods bills (purchase and sales returns, transfers, losses,
// surpluses, assemblies: 99 lines each, an assembly 99 out and 99 in) are measured on the
// same shop against the same goal, and against their own limit: the writes of the very same
// save, recorded from the program's statement runner while it runs in a transaction that is
// then rolled back, played again with the same values in one bare transaction. Both limits
// run on either engine (HL_SHOP_PG: the shop on a server).
//
//   build-bench/bin/bench_bill_entry          (see bench/README.md for the shop)
#include "bench_data.h"
#include "bills/entry/assembly_service.h"
#include "bills/entry/entry_save_support.h"
#include "bills/entry/purchase_receipt_service.h"
#include "bills/entry/return_bill_service.h"
#include "bills/entry/sales_issue_service.h"
#include "bills/entry/stock_bill_service.h"
#include "posting/costing.h"
#include "posting/num_text.h"
#include "posting/tfrm_dm.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 99;
const QString kWare = QStringLiteral("商品仓库");
QString g_otherWare;              // where transfers and assemblies put their goods

struct Goods { qint64 id; QString code, name, purchase; };
std::vector<Goods> g_stocked;     // goods with plenty in stock in kWare: sales lines
std::vector<Goods> g_goods;       // every goods item: purchase lines
std::vector<qint64> g_suppliers, g_customers;
std::map<std::string, BenchData::Mean> g_ms;
int g_bill = 0;

void loadChoices()
{
    const auto goods = [](const QString &statement, const QVariantList &values) {
        std::vector<Goods> out;
        QSqlQuery q = Sql::exec(statement, values);
        while (q.next())
            out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                           numText(q.value(3).toDouble())});
        return out;
    };
    g_goods = goods(QStringLiteral("SELECT ID, theNum, theName, theJH FROM SShop ORDER BY ID"), {});
    g_stocked = goods(QStringLiteral("SELECT s.ID, s.theNum, s.theName, s.theJH FROM SShop s JOIN UKC k ON k.SID = s.ID"
                                     " WHERE k.WName = ? AND k.theCount >= 30 ORDER BY s.ID"),
                      {kWare});
    g_otherWare = Sql::scalar(QStringLiteral("SELECT theName FROM SWare WHERE theName <> ? ORDER BY ID"), {kWare}).toString();
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT ID, theType FROM SUnits WHERE theName <> '零售客户' ORDER BY ID"));
    while (q.next())
        (q.value(1).toString() == QStringLiteral("客户") ? g_customers : g_suppliers).push_back(q.value(0).toLongLong());
}

// A posted bill of 99 different goods, half paid. `goodsOut`: the goods leave kWare (sales
// issue, purchase return): goods in stock, small quantities. `customer`: the unit is a customer.
EntryBill bill(bool sales, bool goodsOut, bool customer)
{
    const int k = g_bill++;
    const std::vector<Goods> &pool = goodsOut ? g_stocked : g_goods;
    const std::vector<qint64> &units = customer ? g_customers : g_suppliers;
    EntryBill b;
    b.unitId = units[size_t(k) % units.size()];
    b.unitName = Sql::scalar(QStringLiteral("SELECT theName FROM SUnits WHERE ID = ?"), {b.unitId}).toString();
    b.billDate = myWorkDate;
    b.ware = kWare;
    b.handler = myJSR;
    b.method = myZH;
    b.person = mySFKR;
    double total = 0;
    for (int j = 0; j < kLines; ++j) {
        const Goods &g = pool[(size_t(k) * 7919 + size_t(j) * (pool.size() / kLines + 1)) % pool.size()];
        EntryLine l;
        l.row = j + 1;
        l.goodsId = g.id;
        l.code = g.code;
        l.name = g.name;
        const double price = 2.5 + j % 11;
        const double quantity = goodsOut ? 1 + j % 2 : 10 + j % 7;
        l.price = numText(price);
        l.quantity = numText(quantity);
        if (sales) {
            l.discount = QStringLiteral("100");
            l.purchasePrice = g.purchase;
        }
        l.amount = numText(price * quantity);
        total += price * quantity;
        b.lines.append(l);
    }
    b.paid = numText(std::floor(total / 2));
    return b;
}

EntryBill bill(bool sales)
{
    return bill(sales, sales, sales);
}

// The other bills of the entry windows.
enum class Other { PurchaseReturn, SalesReturn, Transfer, Loss, Surplus, Assembly };

const std::map<Other, std::string> kOtherNames = {
    {Other::PurchaseReturn, "purchase return"}, {Other::SalesReturn, "sales return"}, {Other::Transfer, "transfer"},
    {Other::Loss, "loss"}, {Other::Surplus, "surplus"}, {Other::Assembly, "assembly"}};

StockBill stockBill(Other kind)
{
    const EntryBill out = bill(false, kind != Other::Surplus, false);
    StockBill s;
    s.ware = kWare;
    s.wareIn = g_otherWare;
    s.handler = myJSR;
    s.remark = out.remark;
    s.billDate = out.billDate;
    s.lines = out.lines;
    if (kind == Other::Assembly)
        s.linesIn = bill(false, false, false).lines;
    return s;
}

using BenchData::Write;

// `bare`: the limit, the recorded writes of the save played in one transaction.
void runOther(benchmark::State &state, const std::string &name, Other kind, bool bare)
{
    EntryBill b;
    StockBill s;
    EntryCheck refusal;
    std::vector<Write> writes;
    const bool unit = kind == Other::PurchaseReturn || kind == Other::SalesReturn;
    const auto save = [&] {
        QString num;
        switch (kind) {
        case Other::PurchaseReturn: num = ReturnBillService::save(ReturnBillService::Kind::Purchase, b, &refusal); break;
        case Other::SalesReturn: num = ReturnBillService::save(ReturnBillService::Kind::Sales, b, &refusal); break;
        case Other::Transfer: num = StockBillService::save(StockBillService::Kind::Transfer, s, &refusal); break;
        case Other::Loss: num = StockBillService::save(StockBillService::Kind::Loss, s, &refusal); break;
        case Other::Surplus: num = StockBillService::save(StockBillService::Kind::Surplus, s, &refusal); break;
        case Other::Assembly: num = AssemblyService::save(s, &refusal); break;
        }
        return num.isEmpty() ? refusal.message : QString();
    };
    QString recordFailure;
    const BenchData::Mean ms = BenchData::timeSteps(
        state, kLines,
        [&] {
            if (unit)
                b = bill(false, kind == Other::PurchaseReturn, kind == Other::SalesReturn);
            else
                s = stockBill(kind);
            if (bare) {
                writes.clear();
                TransactionGuard undone;    // joined by the save's own; never committed
                BenchData::WriteRecorder recorder(&writes);
                recordFailure = save();
            }
        },
        [&] {
            if (!bare)
                return save();
            if (!recordFailure.isEmpty())
                return recordFailure;
            BenchData::playInOneTransaction(writes);
            return QString();
        });
    if (bare)
        state.counters["writes"] = double(writes.size());   // statements in the limit
    if (state.iterations() > 0)
        g_ms[name] = ms;
}

// The writes a save of the bill leaves, values worked out now (from the stock as it is).

std::vector<Write> writesOf(const EntryBill &b, bool sales)
{
    const QString table = sales ? QStringLiteral("UXS") : QStringLiteral("UJH");
    const EntrySave::Money m = EntrySave::money(b);
    const QString num = TfrmDM::NewDJNum(table, sales ? QStringLiteral("XS") : QStringLiteral("CG"));
    std::vector<Write> w;
    w.push_back({QStringLiteral("Insert Into %1(theDate,theNum,UID,theDel,theHJ,theSJ,%2,AName,WName,UName,IName,Remark,"
                                "theCount,theDX,MName,myDate,theYC) Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                     .arg(table, sales ? QStringLiteral("theYS") : QStringLiteral("theYF")),
                 {myWorkDate, num, b.unitId, QStringLiteral("否"), m.total, m.paid, m.outstanding, b.method, b.ware,
                  b.handler, myUserName, b.remark, m.quantity, TfrmDM::NumToChar(m.total), b.unitName, b.billDate,
                  QStringLiteral("否")}});
    for (int i = 0; i < b.lines.size(); ++i) {
        const EntryLine &l = b.lines.at(i);
        const double price = EntrySave::value(l.price);
        const double quantity = EntrySave::value(l.quantity);
        QSqlQuery k = Sql::exec(QStringLiteral("SELECT ID, theCount, theCB FROM UKC WHERE WName = ? AND SID = ?"),
                                {b.ware, l.goodsId});
        const bool row = k.next();
        const qint64 stockId = row ? k.value(0).toLongLong() : 0;
        const double count = Sql::money((row ? k.value(1).toDouble() : 0.0) + (sales ? -quantity : quantity));
        const double cost = row ? k.value(2).toDouble() : 0.0;
        if (sales)
            w.push_back({QStringLiteral("insert into UXS_List(theNum,SID,thePrice,theCount,theSum,theJJ,Remark,theBH,theZK) "
                                        "Values(?,?,?,?,?,?,?,?,?)"),
                         {num, l.goodsId, price, quantity, EntrySave::value(l.amount), cost, l.remark, i + 1, 100}});
        else
            w.push_back({QStringLiteral("insert into UJH_List(theNum,SID,thePrice,theCount,theSum,Remark,theBH) "
                                        "Values(?,?,?,?,?,?,?)"),
                         {num, l.goodsId, price, quantity, EntrySave::value(l.amount), l.remark, i + 1}});
        if (row)
            w.push_back({QStringLiteral("UPDATE UKC SET theCount = ? WHERE ID = ?"), {count, stockId}});
        else
            w.push_back({QStringLiteral("INSERT INTO UKC (WName, SID, theCount) VALUES (?, ?, ?)"), {b.ware, l.goodsId, count}});
        w.push_back({QStringLiteral("INSERT INTO SList (theDate, theType, theNum, WName, SID, ICount, OCount, SPrice, WCount, UName)"
                                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {myWorkDate, sales ? QStringLiteral("销售出库") : QStringLiteral("采购入库"), num, b.ware, l.goodsId,
                      sales ? 0.0 : quantity, sales ? quantity : 0.0, price, count, myUserName}});
        if (!sales) {
            const double r = Sql::money(Costing::newCost(myCB, {}, count, cost, quantity, price, true));
            w.push_back({QStringLiteral("Update SShop Set MName=? Where ID=?"), {b.unitName, l.goodsId}});
            w.push_back({QStringLiteral("UPDATE SShop SET theCB = ? WHERE ID = ?"), {r, l.goodsId}});
            w.push_back({QStringLiteral("UPDATE UKC SET theCB = ? WHERE WName = ? AND SID = ?"), {r, b.ware, l.goodsId}});
        }
    }
    w.push_back({QStringLiteral("Insert Into %1(theNum, theMoney, AName, %2, %3, Remark) Values (?, ?, ?, ?, ?, '')")
                     .arg(sales ? QStringLiteral("UXS_SK") : QStringLiteral("UJH_FK"),
                          sales ? QStringLiteral("theSKR") : QStringLiteral("theFKR"),
                          sales ? QStringLiteral("SKDate") : QStringLiteral("FKDate")),
                 {num, Sql::money(m.paid), b.method, b.person, myWorkDate}});
    const QString balance = sales ? QStringLiteral("theYS") : QStringLiteral("theYF");
    const double old = Sql::scalar(QStringLiteral("SELECT %1 FROM SUnits WHERE ID = ?").arg(balance), {b.unitId}).toDouble();
    w.push_back({QStringLiteral("UPDATE SUnits SET %1 = ? WHERE ID = ?").arg(balance), {Sql::money(old + m.outstanding), b.unitId}});
    w.push_back({QStringLiteral("INSERT INTO UList (theDate, theType, theNum, theIn, theOut, MName, UName, IName)"
                                " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {myWorkDate, sales ? QStringLiteral("销售出库录入") : QStringLiteral("采购入库录入"), num,
                  sales ? Sql::money(m.paid) : 0.0, sales ? 0.0 : Sql::money(m.paid), b.method, b.person, myUserName}});
    return w;
}

enum class Path { Service, Bare, Autocommit };

void run(benchmark::State &state, const std::string &name, bool sales, Path path)
{
    EntryBill b;
    std::vector<Write> writes;
    EntryCheck refusal;
    const BenchData::Mean ms = BenchData::timeSteps(
        state, kLines,
        [&] {
            b = bill(sales);
            if (path != Path::Service)
                writes = writesOf(b, sales);
        },
        [&] {
            if (path == Path::Service) {
                const QString num = sales ? SalesIssueService::save(b, &refusal) : PurchaseReceiptService::save(b, &refusal);
                return num.isEmpty() ? refusal.message : QString();
            }
            std::unique_ptr<TransactionGuard> guard;
            if (path == Path::Bare)
                guard = std::make_unique<TransactionGuard>();
            for (const Write &w : writes)
                Sql::write(w.statement, w.values);
            if (guard)
                guard->commit();
            return QString();
        });
    if (state.iterations() > 0)
        g_ms[name] = ms;
}

void add(const std::string &name, bool sales, Path path)
{
    auto *b = benchmark::RegisterBenchmark(name.c_str(), [name, sales, path](benchmark::State &s) { run(s, name, sales, path); });
    b->UseManualTime()->Unit(benchmark::kMillisecond);
    if (path == Path::Autocommit)
        b->Iterations(5);
    else
        b->MinTime(2.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString message;
    if (!BenchData::openShop(QStringLiteral("bill-entry"), &message)) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
    loadChoices();
    for (bool sales : {false, true}) {
        const std::string kind = sales ? "sales issue" : "purchase receipt";
        add(kind + "/save", sales, Path::Service);
        add(kind + "/same writes, one bare transaction", sales, Path::Bare);
    }
    add("purchase receipt/same writes, autocommit", false, Path::Autocommit);
    for (const auto &[kind, kindName] : kOtherNames)
        for (bool bare : {false, true}) {
            const std::string name = kindName + (bare ? "/same writes, one bare transaction" : "/save");
            benchmark::RegisterBenchmark(name.c_str(), [name, kind, bare](benchmark::State &s) { runOther(s, name, kind, bare); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->MinTime(2.0);
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nOn %s (working date %s), one 99-line posted bill:\n", qPrintable(BenchData::shopDescription()), qPrintable(myWorkDate));
    for (const char *kind : {"purchase receipt", "sales issue"}) {
        const std::string k = kind;
        BenchData::printRow(QString::fromUtf8(kind) + QStringLiteral(" save"), g_ms[k + "/save"],
                            QStringLiteral("bare transaction"), g_ms[k + "/same writes, one bare transaction"], 20);
    }
    BenchData::printRow(QStringLiteral("purchase receipt writes, autocommit (info)"),
                        g_ms["purchase receipt/same writes, autocommit"], QStringLiteral("bare transaction"),
                        g_ms["purchase receipt/same writes, one bare transaction"], 0);
    for (const auto &[kind, kindName] : kOtherNames)
        BenchData::printRow(QString::fromStdString(kindName) + QStringLiteral(" save"), g_ms[kindName + "/save"],
                            QStringLiteral("bare transaction"), g_ms[kindName + "/same writes, one bare transaction"], 20);
    return 0;
}
