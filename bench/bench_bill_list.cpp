// The sales issue list of one month on the generated shop, first screen shown: the
// management window (TfrmXS_M) open with its dates set to the month, timed from "查询" to
// its list, count and sums and the current bill's lines and receipts drawn. Its limit:
// the window's own list statement alone, every row of the month stepped through. Two
// months: the last full one of the shop, and the same month two years back.
//
//   build-bench/bin/bench_bill_list           (see bench/README.md for the shop)
#include "bench_data.h"
#include "bills/manage/bill_list_def.h"
#include "bills/manage/tfrm_bill_m.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "ui/result_grid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The months listed: the last full month of the shop, and the same month two years back.
struct Month
{
    QDate from, to;
    int bills = 0;
    QString statement;        // the window's list statement for the month, and its values
    QVariantList values;
};
std::vector<Month> g_months;
std::map<std::string, BenchData::Mean> g_ms;

std::unique_ptr<TfrmXS_M> openWindow(const Month &m)
{
    auto window = std::make_unique<TfrmXS_M>();
    window->resize(1200, 760);
    window->DateTimePicker1->setDate(m.from);   // ticks the date box
    window->DateTimePicker2->setDate(m.to);
    window->show();
    QApplication::processEvents();
    return window;
}

void monthList(benchmark::State &state, const std::string &name, const Month &m)
{
    std::unique_ptr<TfrmXS_M> window;
    const BenchData::Mean ms = BenchData::timeSteps(
        state, 0, [&] { window = openWindow(m); },
        [&] {
            window->query();
            window->grab();   // the first screen, drawn
            return window->grid()->result()->rowCount() > 0 ? QString() : QStringLiteral("the month's list is empty");
        });
    if (state.iterations() > 0)
        g_ms[name] = ms;
}

// The window's own list statement for the month, every row stepped through.
void bareQuery(benchmark::State &state, const std::string &name, const Month &m)
{
    const BenchData::Mean ms = BenchData::timeSteps(state, 0, [] {}, [&] {
        QSqlQuery q = Sql::exec(m.statement, m.values);
        while (q.next()) {
        }
        return QString();
    });
    if (state.iterations() > 0)
        g_ms[name] = ms;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString message;
    if (!BenchData::openShop(QStringLiteral("bill-list"), &message)) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
    myM = myD = myE = QStringLiteral("是");
    const QDate last = QDate::fromString(myWorkDate, Qt::ISODate).addDays(-1);
    QDate from(last.year(), last.month(), 1);
    if (last.addDays(1).day() != 1)
        from = from.addMonths(-1);
    for (const QDate &f : {from, from.addYears(-2)}) {
        Month m;
        m.from = f;
        m.to = f.addMonths(1).addDays(-1);
        m.bills = Sql::scalar(QStringLiteral("SELECT count(*) FROM UXS WHERE myDate BETWEEN ? AND ?"),
                              {m.from.toString(Qt::ISODate), m.to.toString(Qt::ISODate)}).toInt();
        auto window = openWindow(m);
        window->query();
        m.statement = BillLists::listStatement(window->def(), window->Lab_where);
        m.values = BillLists::wareValues() + window->Lab_whereValues;
        g_months.push_back(m);
    }
    for (size_t i = 0; i < g_months.size(); ++i) {
        const std::string month = g_months[i].from.toString(QStringLiteral("yyyy-MM")).toStdString();
        for (bool bare : {false, true}) {
            const std::string name = month + (bare ? "/list query alone" : "/list window, first screen");
            benchmark::RegisterBenchmark(name.c_str(), [name, i, bare](benchmark::State &st) {
                bare ? bareQuery(st, name, g_months[i]) : monthList(st, name, g_months[i]);
            })->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nOn %s, the sales issue list:\n", qPrintable(BenchData::shopDescription()));
    for (const Month &m : g_months) {
        const std::string month = m.from.toString(QStringLiteral("yyyy-MM")).toStdString();
        BenchData::printRow(QStringLiteral("%1 (%2 bills), first screen").arg(QString::fromStdString(month)).arg(m.bills),
                            g_ms[month + "/list window, first screen"], QStringLiteral("list query alone"),
                            g_ms[month + "/list query alone"], 100);
    }
    return 0;
}
