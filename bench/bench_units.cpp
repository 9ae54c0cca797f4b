// Goods in several units on the generated shop (a third of its goods have a pack of 6 and
// a carton of 24 with their own barcodes):
// - a barcode scanned into the sales issue's line grid until the goods stand on their line
//   in the barcode's unit with the price recalled from the customer's bills (goal: 5 ms),
//   against the bare look-up of the barcode; each bill of 98 scans is for another customer,
//   the customers drawn as often as they buy in the shop;
// - saving a posted 99-line purchase receipt keyed in mixed units (base unit, pack,
//   carton), against the same receipt of the same goods keyed in base units, in the same
//   run (goal: 1.2 times).
//
//   build-bench/bin/bench_units               (see bench/README.md for the shop)
#include "bench_data.h"
#include "bills/entry/purchase_receipt_service.h"
#include "bills/entry/tfrm_xs_in.h"
#include "masterdata/goods_units.h"
#include "posting/num_text.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "ui/bill_grid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kLines = 99;

struct UnitBarcode { qint64 goods; QString unit, factor, barcode; };
std::vector<UnitBarcode> g_barcodes;   // every barcode of a unit other than the base one
std::vector<qint64> g_suppliers;
std::vector<qint64> g_customers;   // the customers of the shop's sales bills, as often as they buy
std::map<std::string, BenchData::Mean> g_ms;
int g_turn = 0;

void loadChoices()
{
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT SID, theName, theRate, theCode FROM SShopUnit WHERE theBH > 0 "
                                           "AND theCode <> '' ORDER BY SID, theBH"));
    while (q.next())
        g_barcodes.push_back({q.value(0).toLongLong(), q.value(1).toString(), numText(q.value(2).toDouble()),
                              q.value(3).toString()});
    QSqlQuery u = Sql::exec(QStringLiteral("SELECT ID FROM SUnits WHERE theType <> '客户' ORDER BY ID"));
    while (u.next())
        g_suppliers.push_back(u.value(0).toLongLong());
    QSqlQuery c = Sql::exec(QStringLiteral("SELECT UID FROM UXS WHERE ID % 50 = 0 ORDER BY ID"));
    while (c.next())
        g_customers.push_back(c.value(0).toLongLong());
}

const UnitBarcode &nextBarcode() { return g_barcodes[(size_t(g_turn++) * 7919) % g_barcodes.size()]; }

void BM_Scan(benchmark::State &state, bool bare)
{
    TfrmXS_In window;
    window.show();
    BillGrid *g = window.StringGrid1;
    int line = 0;
    QString barcode;
    const BenchData::Mean ms = BenchData::timeSteps(
        state, 0,
        [&] {
            if (line == 0 || line >= BillGrid::kLines) {
                // A new bill for the next customer: the price recall looks up their bills.
                g->clearAll();
                line = 0;
                window.Lab_Units = QString::number(g_customers[size_t(g_turn) % g_customers.size()]);
            }
            ++line;
            barcode = nextBarcode().barcode;
            g->setCurrent(line, g->layout().codeColumn);
            g->setText(line, g->layout().codeColumn, barcode);
        },
        [&] {
            if (bare)
                return GoodsUnits::findBarcode(barcode).goodsId != 0 ? QString() : QStringLiteral("barcode not found");
            emit g->lookupRequested();
            return g->hasGoods(line) ? QString() : QStringLiteral("the scan filled no line");
        });
    g_ms[bare ? "barcode look-up" : "scan"] = ms;
}

// A posted receipt of 99 goods that have units: mixed keys each line in the base unit, the
// pack or the carton in turn; otherwise every line is in the base unit, the same quantity
// of base units at the same base price.
EntryBill receipt(bool mixed)
{
    const int k = g_turn++;
    EntryBill b;
    b.unitId = g_suppliers[size_t(k) % g_suppliers.size()];
    b.unitName = Sql::scalar(QStringLiteral("SELECT theName FROM SUnits WHERE ID = ?"), {b.unitId}).toString();
    b.billDate = myWorkDate;
    b.ware = QStringLiteral("商品仓库");
    b.handler = myJSR;
    b.method = myZH;
    b.person = mySFKR;
    double total = 0;
    for (int j = 0; j < kLines; ++j) {
        // Packs and cartons of the same goods follow one another: take every second row.
        const UnitBarcode &u = g_barcodes[(size_t(k) * 991 + size_t(j) * 2) % g_barcodes.size()];
        const double factor = j % 3 == 0 ? 1 : u.factor.toDouble();
        const double quantity = 1 + j % 4;
        const double basePrice = 1.5 + j % 7;
        EntryLine l;
        l.row = j + 1;
        l.goodsId = u.goods;
        l.factor = mixed ? numText(factor) : QStringLiteral("1");
        l.unit = mixed && factor != 1 ? u.unit : QString();
        l.quantity = numText(mixed ? quantity : quantity * factor);
        l.price = numText(mixed ? basePrice * factor : basePrice);
        l.amount = numText(quantity * factor * basePrice);
        total += quantity * factor * basePrice;
        b.lines.append(l);
    }
    b.paid = numText(std::floor(total / 2));
    return b;
}

void BM_Save(benchmark::State &state, bool mixed)
{
    EntryBill b;
    EntryCheck refusal;
    const BenchData::Mean ms = BenchData::timeSteps(
        state, kLines, [&] { b = receipt(mixed); },
        [&] { return PurchaseReceiptService::save(b, &refusal).isEmpty() ? refusal.message : QString(); });
    g_ms[mixed ? "save, mixed units" : "save, base units"] = ms;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QString message;
    if (!BenchData::openShop(QStringLiteral("units"), &message)) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
    loadChoices();
    if (g_barcodes.empty()) {
        std::fprintf(stderr, "the shop has no goods with units: make it again with this make_shop\n");
        return 1;
    }
    benchmark::RegisterBenchmark("units/barcode look-up", BM_Scan, true)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("units/scan", BM_Scan, false)->UseManualTime()->Unit(benchmark::kMillisecond);
    for (int round = 0; round < 2; ++round) {
        benchmark::RegisterBenchmark("units/save base units", BM_Save, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
        benchmark::RegisterBenchmark("units/save mixed units", BM_Save, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nshop: %s\n", qPrintable(BenchData::shopDescription()));
    BenchData::printRow(QStringLiteral("barcode scan to its line"), g_ms["scan"], QStringLiteral("barcode look-up"),
                        g_ms["barcode look-up"], 5);
    BenchData::printRow(QStringLiteral("save 99 lines, mixed units"), g_ms["save, mixed units"],
                        QStringLiteral("save 99 lines, base units"), g_ms["save, base units"], 0);
    return 0;
}
