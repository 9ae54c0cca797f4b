// The sales issue list of one month on the generated shop, first screen shown: the list
// query of the month with its totals and the current bill's lines and receipts, in their
// result grids, drawn. Its limit: the list query alone, every row stepped through.
// The month is the last full one of the shop (the busiest of the year).
//
//   build-bench/bin/bench_bill_list           (see bench/README.md for the shop)
#include "bench_data.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "ui/result_grid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <map>
#include <string>

namespace {

const QString kFrom = QStringLiteral(" from UXS INNER JOIN SUnits ON UXS.UID=SUnits.ID Where (UXS.ID > 0) "
                                     " AND (myDate Between ? AND ?) AND (UXS.theDel='否')");
const QString kList = QStringLiteral(
    "select myDate as 销售日期,theNum as 单号,theName as 客户名称,thePro as 联系人,thePho as 联系电话,theAdd as 地址,"
    "theHJ as 合计金额,theSJ as 收款金额,UXS.theYS as 应收金额,WName as 仓库名称,UName as 经手人,IName as 录入人,"
    "UXS.Remark as 备注,theYC as 预存,UID,UXS.ID as XSID,UXS.theDel as theDel") + kFrom + QStringLiteral(" order by UXS.ID desc");
const QString kTotals = QStringLiteral("select sum(theHJ) as 合计金额,sum(theSJ) as 收款金额, sum(UXS.theYS) as 应收金额") + kFrom;
const QString kLines = QStringLiteral(
    "select UXS_List.theNum as 单号,SShop.theNum as 商品编码,theName as 商品名称,theStand as 规格,theUnit as 单位,"
    "thePrice as 单价,UXS_List.theZK as 折扣,theCount as 数量,theSum as 金额,UXS_List.Remark as 备注,UXS_List.SID as SID"
    " from UXS_List INNER JOIN SShop ON UXS_List.SID = SShop.ID where UXS_List.theNum=?");
const QString kReceipts = QStringLiteral(
    "select theNum AS 单号, SKDate AS 收款日期, theMoney AS 收款金额, AName AS 收款方式, theSKR AS 收款人 from UXS_SK where theNum=?");

QVariantList g_month;
std::map<std::string, BenchData::Mean> g_ms;
int g_rows = 0;

void BM_MonthList(benchmark::State &state)
{
    const BenchData::Mean ms = BenchData::timeSteps(state, 0, [] {}, [] {
        QWidget window;
        window.resize(1000, 600);
        auto *layout = new QVBoxLayout(&window);
        auto *list = new ResultGrid(&window);
        auto *lines = new ResultGrid(&window);
        auto *receipts = new ResultGrid(&window);
        layout->addWidget(list, 3);
        layout->addWidget(lines, 2);
        layout->addWidget(receipts, 1);
        QSqlQuery q = Sql::exec(kList, g_month);
        list->load(q);
        QSqlQuery t = Sql::exec(kTotals, g_month);
        t.next();
        if (list->hasRows()) {
            list->selectRowAt(0);
            const QVariant num = list->current(QStringLiteral("单号"));
            QSqlQuery l = Sql::exec(kLines, {num});
            lines->load(l);
            QSqlQuery r = Sql::exec(kReceipts, {num});
            receipts->load(r);
        }
        g_rows = list->result()->rowCount();
        window.show();
        window.grab();   // the first screen, drawn
        return QString();
    });
    if (state.iterations() > 0)
        g_ms["list"] = ms;
}

void BM_BareQuery(benchmark::State &state)
{
    const BenchData::Mean ms = BenchData::timeSteps(state, 0, [] {}, [] {
        QSqlQuery q = Sql::exec(kList, g_month);
        while (q.next()) {
        }
        return QString();
    });
    if (state.iterations() > 0)
        g_ms["query"] = ms;
}

BENCHMARK(BM_MonthList)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareQuery)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
    const QDate last = QDate::fromString(myWorkDate, QStringLiteral("yyyy-MM-dd")).addDays(-1);
    const QDate from(last.year(), last.month(), 1);
    const QDate month = last.addDays(1).day() == 1 ? from : from.addMonths(-1);
    g_month = {month.toString(QStringLiteral("yyyy-MM-dd")), month.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd"))};
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nOn %s, sales issues of %s to %s (%d bills):\n", qPrintable(BenchData::shopFolder()),
                qPrintable(g_month[0].toString()), qPrintable(g_month[1].toString()), g_rows);
    BenchData::printRow(QStringLiteral("bill list of one month, first screen"), g_ms["list"],
                        QStringLiteral("bare query"), g_ms["query"], 100);
    return 0;
}
