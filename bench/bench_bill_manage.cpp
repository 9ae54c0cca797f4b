// Bill management on the generated shop: the sales issue list of one month and the sales
// lines of one year opened in their windows (first screen drawn), the deletion of a
// 99-line sales issue with its reversal, and the statistics sheet of the sales lines.
//
//   build-bench/bin/bench_bill_manage          (see bench/README.md for the shop)
//
// Limits compared with, measured in the same run:
//   lists: the window's list query alone, every row stepped through;
//   deletion: the same statements in one bare transaction (prepared once, values bound,
//             no routine calls);
//   statistics: one day's sheet built one query per cell (minutes), against the grouped
//               build of the same day. A year's sheet has one column per goods and price
//               (30,000+ on the shop), beyond the 16,384 a sheet holds: timed is how soon it
//               is refused. The largest range that fits, the last full month (13,000 goods
//               columns), is timed written to a file, with the growth of the process's peak
//               memory while it is written.
#include "bench_data.h"
#include "bills/entry/sales_issue_service.h"
#include "bills/manage/bill_deletion.h"
#include "bills/manage/bill_line_def.h"
#include "bills/manage/bill_list_def.h"
#include "bills/manage/sales_statistics.h"
#include "bills/manage/tfrm_bill_m.h"
#include "bills/manage/tfrm_bill_mx.h"
#include "storage/database.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "storage/transaction_guard.h"
#include "ui/result_grid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>

namespace {

using BenchData::Mean;

std::map<std::string, Mean> g_ms;
QDate g_month, g_year, g_day;
int g_next = 0;
QList<qint64> g_goods;
QList<qint64> g_customers;
QString g_ware;

// Stores a benchmark's mean under `name` only when it ran iterations; main later reads `g_ms` by
// the same keys with operator[], so a key never stored prints as a default-constructed Mean.
void keep(benchmark::State &state, const char *name, const Mean &m)
{
    if (state.iterations() > 0)
        g_ms[name] = m;
}

// How far a timed opening goes: the first screen drawn; then the footer's count and sums
// filled; or, after the first screen, every row fetched (scrolled to the last row).
enum class Until { FirstScreen, Totals, End };

// Opens `w` on the dates and runs its first search, drawn, and goes on `until`.
template <typename Window>
QString openList(const QDate &from, const QDate &to, Until until = Until::FirstScreen)
{
    // The window is built on each call and torn down when the call returns, so every timed opening
    // starts from a fresh window and includes its destruction.
    Window w;
    w.resize(1300, 800);
    w.DateTimePicker1->setDate(from);
    w.DateTimePicker2->setDate(to);
    w.show();
    // query() runs the search and grab() paints the window offscreen, which forces the first
    // screen to be drawn inside the timed call.
    w.query();
    w.grab();
    // The count and sums arrive later through events. WaitForMoreEvents blocks until one comes, so
    // the loop sleeps between events instead of spinning while totalsPending() holds.
    if (until == Until::Totals)
        while (w.totalsPending())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // A false from fetchAll() is reported as the step's failure text rather than timed as a
    // success.
    if (until == Until::End && !w.grid()->result()->fetchAll())
        return QStringLiteral("the rows could not all be read");
    // An empty string means success; an empty grid is returned as the failure text.
    return w.grid()->hasRows() ? QString() : QStringLiteral("the list is empty");
}

// Runs the list statement built from the definition and `where`, and reads every row without using
// it. It always returns an empty string, because the query's success is not checked.
QString stepThrough(const BillListDef &d, const QString &where, const QVariantList &values)
{
    QSqlQuery q = Sql::exec(BillLists::listStatement(d, where), values);
    while (q.next()) {
    }
    return QString();
}

// The fragment is appended to a where text; its two placeholders take the first and last day as
// ISO text, both inclusive through Between.
const QString kSalesDates = QStringLiteral(" AND (UXS.myDate Between ? AND ?)");

void BM_MonthList(benchmark::State &state)
{
    keep(state, "month", BenchData::timeSteps(state, 0, [] {}, [] {
        return openList<TfrmXS_M>(g_month, g_month.addMonths(1).addDays(-1));
    }));
}

void BM_MonthQuery(benchmark::State &state)
{
    // The month runs from its first day to the day before the next month's first day, so months of
    // any length are covered exactly.
    const QVariantList dates = {g_month.toString(Qt::ISODate), g_month.addMonths(1).addDays(-1).toString(Qt::ISODate)};
    keep(state, "month query", BenchData::timeSteps(state, 0, [] {}, [&] {
        // Only sales issues not marked deleted are listed here, unlike the year's lines query
        // below, which adds only the dates.
        return stepThrough(BillLists::def(BillKind::XS), kSalesDates + QStringLiteral(" AND (UXS.theDel='否')"), dates);
    }));
}

void BM_YearLines(benchmark::State &state)
{
    keep(state, "year lines", BenchData::timeSteps(state, 0, [] {}, [] {
        return openList<TfrmXS_MX>(g_year, g_year.addYears(1).addDays(-1));
    }));
}

void BM_YearLinesTotals(benchmark::State &state)
{
    keep(state, "year lines totals", BenchData::timeSteps(state, 0, [] {}, [] {
        return openList<TfrmXS_MX>(g_year, g_year.addYears(1).addDays(-1), Until::Totals);
    }));
}

void BM_YearLinesToEnd(benchmark::State &state)
{
    keep(state, "year lines to end", BenchData::timeSteps(state, 0, [] {}, [] {
        return openList<TfrmXS_MX>(g_year, g_year.addYears(1).addDays(-1), Until::End);
    }));
}

void BM_YearLinesQuery(benchmark::State &state)
{
    const QVariantList dates = {g_year.toString(Qt::ISODate), g_year.addYears(1).addDays(-1).toString(Qt::ISODate)};
    keep(state, "year lines query", BenchData::timeSteps(state, 0, [] {}, [&] {
        return stepThrough(BillLineLists::def(BillKind::XS), kSalesDates, dates);
    }));
}

// A posted 99-line sales issue, partly paid, saved before each timed deletion.
QString saveSales()
{
    EntryBill b;
    // Customers are taken in turn by the running bill count; the unit name is fixed text and is
    // not read from SUnits.
    b.unitId = g_customers.at(g_next % g_customers.size());
    b.unitName = QStringLiteral("客户");
    b.billDate = myWorkDate;
    b.ware = g_ware;
    b.handler = QStringLiteral("店小二");
    b.method = QStringLiteral("现金");
    b.person = QStringLiteral("掌柜");
    double total = 0;
    for (int j = 0; j < 99; ++j) {
        EntryLine l;
        l.row = j + 1;
        // With 2000 goods, bill 0 takes indexes 0, 7, …, 686 and bill 1 starts at 99. The 99 lines
        // are distinct goods whenever the list holds more than 686 items.
        l.goodsId = g_goods.at((g_next * 99 + j * 7) % g_goods.size());
        l.price = QString::number(3 + j % 9);
        l.quantity = QString::number(1 + j % 4);
        l.discount = QStringLiteral("100");
        // Price cycles 3–11 and quantity 1–4. For j = 10: price 3 + 1 = 4, quantity 1 + 2 = 3,
        // amount 12.
        l.amount = QString::number((3 + j % 9) * (1 + j % 4));
        total += (3 + j % 9) * (1 + j % 4);
        b.lines.append(l);
    }
    // Half the total, rounded, is paid, so the bill leaves an open amount for the deletion to take
    // off the customer.
    b.paid = QString::number(qRound(total / 2));
    // Advanced before saving, so a refused save still moves the next bill on to other goods and
    // another customer.
    ++g_next;
    EntryCheck refusal;
    // Returns the saved bill's number, or an empty string when refused; the refusal message is
    // discarded.
    return SalesIssueService::save(b, &refusal);
}

void BM_Delete(benchmark::State &state)
{
    QString num;
    // Each timed deletion removes the bill saved just before it. If that save was refused, `num`
    // is empty and the step reports "not deleted".
    keep(state, "delete", BenchData::timeSteps(state, 99, [&] { num = saveSales(); }, [&] {
        return BillDeletion::remove(BillKind::XS, num) ? QString() : QStringLiteral("not deleted");
    }));
}

// The deletion's statements, prepared once and run with their values in one transaction.
void BM_DeleteBare(benchmark::State &state)
{
    QString num;
    keep(state, "delete bare", BenchData::timeSteps(state, 99, [&] { num = saveSales(); }, [&] {
        // The statements are prepared inside the timed call, once per deletion, and each is reused
        // for all 99 lines.
        QSqlDatabase db = QSqlDatabase::database();
        const auto prepared = [&db](const char *s) {
            QSqlQuery q(db);
            // As the program's statement runner does: on the server a streamed result is cut
            // off by the next statement, and the lines are read while the stock is written.
            q.setForwardOnly(!Database::onServer());
            q.prepare(QString::fromUtf8(s));
            return q;
        };
        // The coalesce condition leaves a bill already marked deleted untouched.
        QSqlQuery flag = prepared("update UXS Set theDel='是' where theNum=? and coalesce(theDel,'')<>'是'");
        QSqlQuery head = prepared("select * from UXS where theNum=?");
        QSqlQuery unitRead = prepared("SELECT theYS FROM SUnits WHERE ID = ?");
        QSqlQuery unitWrite = prepared("UPDATE SUnits SET theYS = ? WHERE ID = ?");
        QSqlQuery lines = prepared("select SID, theCount, thePrice from UXS_List where theNum=? order by ID");
        QSqlQuery stockRead = prepared("SELECT ID, theCount FROM UKC WHERE WName = ? AND SID = ?");
        QSqlQuery stockWrite = prepared("UPDATE UKC SET theCount = ? WHERE ID = ?");
        QSqlQuery ledger = prepared("INSERT INTO SList (theDate, theType, theNum, WName, SID, ICount, OCount,"
                                    " SPrice, WCount, UName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        QSqlQuery receipts = prepared("select theMoney, AName, theSKR from UXS_SK where theNum=? order by ID");
        QSqlQuery flow = prepared("INSERT INTO UList (theDate, theType, theNum, theIn, theOut, MName, UName, IName)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        const QString type = QStringLiteral("销售出库删除");
        // Everything up to the COMMIT below runs in this one transaction, and no step is checked
        // for failure.
        Sql::exec(Sql::beginImmediate());
        flag.addBindValue(num);
        flag.exec();
        head.addBindValue(num);
        head.exec();
        head.next();
        // These values are copied out before finish() releases the head's result for the
        // statements that follow.
        const qint64 unit = head.value(QStringLiteral("UID")).toLongLong();
        const double open = head.value(QStringLiteral("theYS")).toDouble();
        const QString ware = head.value(QStringLiteral("WName")).toString();
        head.finish();
        // Only a positive open amount is taken off the unit. For example, a unit owing 500 with a
        // bill open for 120 gets 380 written back.
        if (open > 0) {
            unitRead.addBindValue(unit);
            unitRead.exec();
            unitRead.next();
            const double ys = unitRead.value(0).toDouble();
            unitRead.finish();
            unitWrite.addBindValue(Sql::money(ys - open));
            unitWrite.addBindValue(unit);
            unitWrite.exec();
        }
        lines.addBindValue(num);
        lines.exec();
        while (lines.next()) {
            const qint64 sid = lines.value(0).toLongLong();
            const double count = lines.value(1).toDouble();
            stockRead.addBindValue(ware);
            stockRead.addBindValue(sid);
            stockRead.exec();
            stockRead.next();
            const qint64 id = stockRead.value(0).toLongLong();
            // The sold quantity goes back into stock. For example, 7 in stock and a line of 2
            // gives 9, which is also written as the ledger's WCount.
            const double stock = Sql::money(stockRead.value(1).toDouble() + count);
            stockRead.finish();
            stockWrite.addBindValue(stock);
            stockWrite.addBindValue(id);
            stockWrite.exec();
            // The values follow the insert's column order: the line's count as ICount and 0 as
            // OCount, recording the goods as coming back in.
            for (const QVariant &v : QVariantList{myWorkDate, type, num, ware, sid, count, 0, lines.value(2), stock,
                                                  myUserName})
                ledger.addBindValue(v);
            ledger.exec();
        }
        receipts.addBindValue(num);
        receipts.exec();
        while (receipts.next()) {
            // Each receipt becomes a flow row with 0 in and the receipt's money out, under the
            // same reversal type as the ledger.
            for (const QVariant &v : QVariantList{myWorkDate, type, num, 0, receipts.value(0), receipts.value(1),
                                                  receipts.value(2), myUserName})
                flow.addBindValue(v);
            flow.exec();
        }
        Sql::exec(QStringLiteral("COMMIT"));
        return QString();
    }));
    // Every line reversed, not only those read before a result was cut off.
    const qint64 reversed = Sql::scalar(QStringLiteral("SELECT count(*) FROM SList WHERE theNum = ? AND theType = ?"),
                                        {num, QStringLiteral("销售出库删除")}).toLongLong();
    // When `num` is empty, nothing was saved and there is nothing to count.
    if (!num.isEmpty() && reversed != 99)
        state.SkipWithError(qPrintable(QStringLiteral("the bare deletion reversed %1 lines, not 99").arg(reversed)));
}

// Builds a date-bounded input from kSalesDates. `from` and `to` repeat the bound values as ISO
// text, with the date box marked as ticked.
SalesStatistics::Input statInput(const QDate &from, const QDate &to)
{
    SalesStatistics::Input in;
    in.where = kSalesDates;
    in.values = {from.toString(Qt::ISODate), to.toString(Qt::ISODate)};
    in.dateTicked = true;
    in.from = in.values.at(0).toString();
    in.to = in.values.at(1).toString();
    return in;
}

// These hold the sheet size from the last BM_StatDay iteration, for the summary printed in main.
int g_dayRows = 0, g_dayGoods = 0;

void BM_StatDay(benchmark::State &state)
{
    keep(state, "stat day", BenchData::timeSteps(state, 0, [] {}, [] {
        const SalesStatSheet s = SalesStatistics::build(statInput(g_day, g_day));
        g_dayRows = int(s.rows.size());
        g_dayGoods = s.goodsColumns;
        return QString();
    }));
}

void BM_StatDayCellByCell(benchmark::State &state)
{
    keep(state, "stat day cells", BenchData::timeSteps(state, 0, [] {}, [] {
        // The sheet built one query per cell is thrown away; only the time is kept, and main runs
        // it once.
        SalesStatistics::buildCellByCell(statInput(g_day, g_day));
        return QString();
    }));
}

QString g_yearRefusal;
qint64 g_monthFile = 0, g_monthPeakBeforeKb = 0, g_monthPeakAfterKb = 0;
int g_monthRows = 0, g_monthGoods = 0;

void BM_StatYearRefused(benchmark::State &state)
{
    keep(state, "stat year refused", BenchData::timeSteps(state, 0, [] {}, [] {
        // The header callback answers false and the row callback keeps nothing. A non-empty
        // message from produce counts as the expected refusal, and an empty one as failure.
        g_yearRefusal = SalesStatistics::produce(
            statInput(g_year, g_year.addYears(1).addDays(-1)), [](const QStringList &, int) { return false; },
            [](const QVariantList &) {});
        return g_yearRefusal.isEmpty() ? QStringLiteral("the year was not refused") : QString();
    }));
}

// The process's peak resident memory so far, in kB (VmHWM).
qint64 peakKb()
{
    // Reads the Linux proc status file. Without it, or without a VmHWM line, the result is 0.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmHWM:   12345 kB" yields "12345 kB" after the first six characters are
    // trimmed off, and its first word, 12345.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

void BM_StatMonthWritten(benchmark::State &state)
{
    // The temporary directory, with the written file in it, is removed when this function returns.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("month.xlsx"));
    const SalesStatistics::Input in = statInput(g_month, g_month.addMonths(1).addDays(-1));
    // The untimed step deletes the previous iteration's file so that every write starts without
    // one.
    keep(state, "stat month", BenchData::timeSteps(state, 0, [&] { QFile::remove(file); }, [&] {
        // VmHWM is a high-water mark, so the two readings differ only by how far the writing
        // pushed the peak past any earlier one. If it stays below, they are equal.
        g_monthPeakBeforeKb = peakKb();
        QString message;
        if (SalesStatistics::write(in, file, &message) != SalesStatistics::Written::Yes)
            return message;
        g_monthPeakAfterKb = peakKb();
        g_monthFile = QFileInfo(file).size();
        return QString();
    }));
    // After timing, the month is produced once more, untimed, only to count its rows and goods
    // columns. The header callback answers true so that the rows follow.
    SalesStatistics::produce(
        in,
        [](const QStringList &, int goods) {
            g_monthGoods = goods;
            return true;
        },
        [](const QVariantList &) { ++g_monthRows; });
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString message;
    if (!BenchData::openShop(QStringLiteral("bill-manage"), &message)) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
    myFKC = true;
    myD = QStringLiteral("是");
    // The last full month and year of the shop, and its busiest day of that month.
    const QDate last = QDate::fromString(myWorkDate, Qt::ISODate).addDays(-1);
    g_month = QDate(last.year(), last.month(), 1);
    // The month of `last` is full only when the next day is the first of a month; otherwise the
    // previous month is used. A working date on the 1st gives the month just ended, and one on the
    // 15th gives the month before it.
    if (last.addDays(1).day() != 1)
        g_month = g_month.addMonths(-1);
    g_year = QDate(last.year(), 1, 1);
    // Likewise, the year of `last` counts only when `last` is the year's final day; otherwise the
    // year before is used.
    if (last.month() != 12 || last.day() != 31)
        g_year = g_year.addYears(-1);
    // Picks the date with the most sales issues from the month's first day up to `last`, by
    // grouping on the date and taking the largest count.
    g_day = QDate::fromString(Sql::scalar(QStringLiteral("select myDate from UXS where myDate between ? and ? group by myDate "
                                                         "order by count(*) desc limit 1"),
                                          {g_month.toString(Qt::ISODate), last.toString(Qt::ISODate)})
                                  .toString(),
                              Qt::ISODate);
    // Takes up to 2000 undeleted goods with no ordering, in whatever order the engine returns
    // them.
    for (QSqlQuery q = Sql::exec(QStringLiteral("select ID from SShop where theDel='否' limit 2000")); q.next();)
        g_goods.append(q.value(0).toLongLong());
    // Every unit whose type is not supplier can be a customer here, up to 200 of them.
    for (QSqlQuery q = Sql::exec(QStringLiteral("select ID from SUnits where theType<>'供应商' limit 200")); q.next();)
        g_customers.append(q.value(0).toLongLong());
    g_ware = Sql::scalar(QStringLiteral("select theName from SWare limit 1")).toString();

    // A positive count fixes the iterations. A count of 0 instead lets the library repeat the
    // benchmark for at least two seconds.
    const auto reg = [](const char *name, void (*fn)(benchmark::State &), int iterations) {
        auto *b = benchmark::RegisterBenchmark(name, fn)->UseManualTime()->Unit(benchmark::kMillisecond);
        if (iterations > 0)
            b->Iterations(iterations);
        else
            b->MinTime(2.0);
    };
    reg("sales list, one month", BM_MonthList, 0);
    reg("sales list query, one month", BM_MonthQuery, 0);
    reg("sales lines, one year", BM_YearLines, 0);
    reg("sales lines, one year, with its count and sums", BM_YearLinesTotals, 0);
    reg("sales lines, one year, scrolled to the end", BM_YearLinesToEnd, 2);
    reg("sales lines query, one year", BM_YearLinesQuery, 0);
    // Each of the 30 iterations saves its own bill first, so 30 bills are saved for deletion, and
    // 30 more for the bare statements.
    reg("delete a 99-line sales issue", BM_Delete, 30);
    reg("delete, bare statements", BM_DeleteBare, 30);
    reg("statistics sheet, one day", BM_StatDay, 5);
    reg("statistics sheet, one day, cell by cell", BM_StatDayCellByCell, 1);
    reg("statistics sheet, one year, refused", BM_StatYearRefused, 3);
    reg("statistics sheet, one month, written", BM_StatMonthWritten, 1);
    // Command-line flags are read only after every benchmark is registered, so a filter selects
    // among all of them.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nOn %s: month %s, year %d, day %s\n", qPrintable(BenchData::shopDescription()),
                qPrintable(g_month.toString(Qt::ISODate)), g_year.year(), qPrintable(g_day.toString(Qt::ISODate)));
    BenchData::printRow(QStringLiteral("sales list of one month, first screen"), g_ms["month"],
                        QStringLiteral("list query alone"), g_ms["month query"], 100);
    BenchData::printRow(QStringLiteral("sales lines of one year, first screen"), g_ms["year lines"],
                        QStringLiteral("list query alone"), g_ms["year lines query"], 200);
    BenchData::printRow(QStringLiteral("sales lines of one year, with its count and sums"), g_ms["year lines totals"],
                        QStringLiteral("list query alone"), g_ms["year lines query"], 0);
    BenchData::printRow(QStringLiteral("sales lines of one year, scrolled to the end"), g_ms["year lines to end"],
                        QStringLiteral("list query alone"), g_ms["year lines query"], 0);
    BenchData::printRow(QStringLiteral("delete a 99-line sales issue"), g_ms["delete"],
                        QStringLiteral("bare statements"), g_ms["delete bare"], 20);
    // These sizes come from the last day-sheet iteration and stay at 0 if that benchmark did not
    // run.
    std::printf("statistics: day %d rows x %d goods columns\n", g_dayRows, g_dayGoods);
    BenchData::printRow(QStringLiteral("statistics sheet of one day, cell by cell"), g_ms["stat day cells"],
                        QStringLiteral("grouped, same day"), g_ms["stat day"], 0);
    std::printf("statistics of the year refused: %s\n", qPrintable(g_yearRefusal));
    BenchData::printRow(QStringLiteral("statistics sheet of one year, refused"), g_ms["stat year refused"], QString(),
                        {}, 1000);
    // Both peaks are printed as read. Their difference is the growth of the peak while the month's
    // sheet was written.
    std::printf("statistics: month %d rows x %d goods columns, file %lld bytes, peak memory of the process "
                "%lld kB before the sheet and %lld kB after it\n",
                g_monthRows, g_monthGoods, static_cast<long long>(g_monthFile),
                static_cast<long long>(g_monthPeakBeforeKb), static_cast<long long>(g_monthPeakAfterKb));
    BenchData::printRow(QStringLiteral("statistics sheet of one month, written"), g_ms["stat month"], QString(), {}, 0);
    return 0;
}
