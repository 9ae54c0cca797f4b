// Saving a posted 99-line bill of every goods kind through its save service, on the
// generated shop: purchase receipts and sales issues, purchase and sales returns, transfers,
// losses, surpluses and assemblies (99 lines each, an assembly 99 out and 99 in). Each save
// is measured against its limit: the writes of the very same save, recorded from the
// program's statement runner while it runs in a transaction that is then rolled back, played
// again with the same values in one bare transaction, sent as a save sends them; the ratio
// is what the save's reads, checks and computations add. The purchase receipt's writes
// statement by statement in autocommit are shown for information. Runs on either engine
// (HL_SHOP_PG: the shop on a server).
//
//   build-bench/bin/bench_bill_entry          (see bench/README.md for the shop)
#include "bench_data.h"
#include "bills/entry/assembly_service.h"
#include "bills/entry/purchase_receipt_service.h"
#include "bills/entry/return_bill_service.h"
#include "bills/entry/sales_issue_service.h"
#include "bills/entry/stock_bill_service.h"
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

// The goods bills of the entry windows.
enum class Kind { PurchaseReceipt, SalesIssue, PurchaseReturn, SalesReturn, Transfer, Loss, Surplus, Assembly };

const std::vector<std::pair<Kind, std::string>> kKinds = {
    {Kind::PurchaseReceipt, "purchase receipt"}, {Kind::SalesIssue, "sales issue"},
    {Kind::PurchaseReturn, "purchase return"}, {Kind::SalesReturn, "sales return"}, {Kind::Transfer, "transfer"},
    {Kind::Loss, "loss"}, {Kind::Surplus, "surplus"}, {Kind::Assembly, "assembly"}};

StockBill stockBill(Kind kind)
{
    const EntryBill out = bill(false, kind != Kind::Surplus, false);
    StockBill s;
    s.ware = kWare;
    s.wareIn = g_otherWare;
    s.handler = myJSR;
    s.remark = out.remark;
    s.billDate = out.billDate;
    s.lines = out.lines;
    if (kind == Kind::Assembly)
        s.linesIn = bill(false, false, false).lines;
    return s;
}

using BenchData::Write;

// What is timed: the save itself, or its recorded writes played in one bare transaction
// (the limit) or statement by statement in autocommit (information).
enum class Path { Save, Bare, Autocommit };

void runKind(benchmark::State &state, const std::string &name, Kind kind, Path path)
{
    EntryBill b;
    StockBill s;
    EntryCheck refusal;
    std::vector<Write> writes;
    const auto save = [&] {
        QString num;
        switch (kind) {
        case Kind::PurchaseReceipt: num = PurchaseReceiptService::save(b, &refusal); break;
        case Kind::SalesIssue: num = SalesIssueService::save(b, &refusal); break;
        case Kind::PurchaseReturn: num = ReturnBillService::save(ReturnBillService::Kind::Purchase, b, &refusal); break;
        case Kind::SalesReturn: num = ReturnBillService::save(ReturnBillService::Kind::Sales, b, &refusal); break;
        case Kind::Transfer: num = StockBillService::save(StockBillService::Kind::Transfer, s, &refusal); break;
        case Kind::Loss: num = StockBillService::save(StockBillService::Kind::Loss, s, &refusal); break;
        case Kind::Surplus: num = StockBillService::save(StockBillService::Kind::Surplus, s, &refusal); break;
        case Kind::Assembly: num = AssemblyService::save(s, &refusal); break;
        }
        return num.isEmpty() ? refusal.message : QString();
    };
    QString recordFailure;
    const BenchData::Mean ms = BenchData::timeSteps(
        state, kLines,
        [&] {
            switch (kind) {
            case Kind::PurchaseReceipt: b = bill(false); break;
            case Kind::SalesIssue: b = bill(true); break;
            case Kind::PurchaseReturn: b = bill(false, true, false); break;
            case Kind::SalesReturn: b = bill(false, false, true); break;
            default: s = stockBill(kind); break;
            }
            if (path != Path::Save) {
                writes.clear();
                TransactionGuard undone;    // joined by the save's own; never committed
                BenchData::WriteRecorder recorder(&writes);
                recordFailure = save();
            }
        },
        [&] {
            if (path == Path::Save)
                return save();
            if (!recordFailure.isEmpty())
                return recordFailure;
            if (path == Path::Bare) {
                BenchData::playInOneTransaction(writes);
            } else {
                for (const Write &w : writes)
                    Sql::exec(w.statement, w.values);
            }
            return QString();
        });
    if (path != Path::Save)
        state.counters["writes"] = double(writes.size());   // statements in the limit
    if (state.iterations() > 0)
        g_ms[name] = ms;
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
    const auto add = [](const std::string &name, Kind kind, Path path) {
        auto *b = benchmark::RegisterBenchmark(name.c_str(), [name, kind, path](benchmark::State &s) { runKind(s, name, kind, path); });
        b->UseManualTime()->Unit(benchmark::kMillisecond);
        if (path == Path::Autocommit)
            b->Iterations(5);
        else
            b->MinTime(2.0);
    };
    for (const auto &[kind, kindName] : kKinds) {
        add(kindName + "/save", kind, Path::Save);
        add(kindName + "/same writes, one bare transaction", kind, Path::Bare);
    }
    add("purchase receipt/same writes, autocommit", Kind::PurchaseReceipt, Path::Autocommit);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nOn %s (working date %s), one 99-line posted bill:\n", qPrintable(BenchData::shopDescription()), qPrintable(myWorkDate));
    for (const auto &[kind, kindName] : kKinds)
        BenchData::printRow(QString::fromStdString(kindName) + QStringLiteral(" save"), g_ms[kindName + "/save"],
                            QStringLiteral("bare transaction"), g_ms[kindName + "/same writes, one bare transaction"], 20);
    BenchData::printRow(QStringLiteral("purchase receipt writes, autocommit (info)"),
                        g_ms["purchase receipt/same writes, autocommit"], QStringLiteral("bare transaction"),
                        g_ms["purchase receipt/same writes, one bare transaction"], 0);
    return 0;
}
