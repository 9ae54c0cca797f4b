// The count windows as a user drives them: starting a count, typing and scanning codes,
// typing counts in the grid, the lookup for a name, 暂存 and resuming, reading counts from a
// spreadsheet, 完成盘点 with the uncounted lines' question, the prints, the management list
// with 作废, and a user whose cost is hidden.
#include "bill_fixture.h"
#include "bills/stocktake/stock_take_layouts.h"
#include "bills/stocktake/stock_take_service.h"
#include "bills/stocktake/stock_take_sheet.h"
#include "bills/stocktake/tfrm_stock_take.h"
#include "bills/stocktake/tfrm_stock_take_manage.h"
#include "bills/tfrm_bills_menu.h"
#include "posting/num_text.h"
#include "spreadsheet/export_params.h"
#include "spreadsheet/sheet_writer.h"
#include "support/test_db.h"
#include "ui/result_grid.h"
#include "ui/window_registry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace BillFixture;

namespace {

const QString Ware = QStringLiteral("商品仓库");

struct Shop
{
    qint64 apple, pear, plum;
};

// Signs in and builds the shop every window test starts from. Clearing myY and setting myD to 是
// gives the state the later tests change: costHiddenUserSeesQuantitiesOnly sets myY to 是 to hide
// costs, and printsAndTheManagementList sets myD to 否 to stop 作废. Apples stock 10 at cost 2 and
// plums 4 at cost 5 in 干果, while the pear gets no stock row. Both categories are inserted so the
// window's category list has items to tick.
Shop makeShop()
{
    signIn();
    myY.clear();
    myD = QStringLiteral("是");
    Shop s;
    s.apple = addGoods(QStringLiteral("A01"), QStringLiteral("苹果"), 2, 3);
    s.pear = addGoods(QStringLiteral("A02"), QStringLiteral("梨"), 1.5, 2);
    s.plum = addGoods(QStringLiteral("B01"), QStringLiteral("李子"), 5, 6);
    Sql::exec(QStringLiteral("UPDATE SShop SET theType = '干果' WHERE ID = ?"), {s.plum});
    Sql::exec(QStringLiteral("INSERT INTO SType (theName, Remark, theState, theZK) VALUES ('水果', '', '启用', 100), ('干果', '', '启用', 100)"));
    setStock(Ware, s.apple, 10, 2);
    setStock(Ware, s.plum, 4, 5);
    return s;
}

// Ticks only the item whose text matches exactly. An unknown name leaves every item unticked, and
// starting then takes all goods in use.
void tickCategory(TfrmStockTake &w, const QString &name)
{
    for (int i = 0; i < w.categoryList->count(); ++i)
        if (w.categoryList->item(i)->text() == name)
            w.categoryList->item(i)->setCheckState(Qt::Checked);
}

// The window reads a code only when Return is pressed in the code box, so setting the text alone
// would do nothing.
void scan(TfrmStockTake &w, const QString &code)
{
    w.codeEdit->setText(code);
    QTest::keyClick(w.codeEdit, Qt::Key_Return);
}

// Types a count into the cell the window moved to and leaves it with Enter.
void typeCount(TfrmStockTake &w, const QString &text)
{
    // The grid's open cell editor is the visible line edit in the viewport. If none is visible,
    // QVERIFY fails and returns from this helper before any key is sent.
    QLineEdit *editor = nullptr;
    for (QLineEdit *e : w.grid()->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            editor = e;
    QVERIFY(editor);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();   // the grid takes the typed count after the key
}

// Counts pass through numText, so 7.0 reads as "7". An uncounted line reads "-", and "none" means
// the code is not on the count at all, which lets tests tell the two cases apart.
QString countedOf(const TfrmStockTake &w, const QString &code)
{
    for (const StockTakeLine &l : w.sheet()->lines())
        if (l.code == code)
            return l.isCounted() ? numText(*l.counted) : QStringLiteral("-");
    return QStringLiteral("none");
}

} // namespace

class TestStockTakeWindow : public QObject
{
    Q_OBJECT
private slots:
    // Every question is answered 是 unless a test chooses otherwise. Each test starts with an empty
    // message history, so Msg::lastText and history().first() refer only to its own prompts.
    void init()
    {
        Msg::clearHistory();
        Msg::answerWith(QMessageBox::Yes);
    }

    void countByCodeScanAndLookupThenResume();
    void finishAsksAboutUncountedLines_data();
    void finishAsksAboutUncountedLines();
    void countsFromASpreadsheetFile();
    void printsAndTheManagementList();
    void costHiddenUserSeesQuantitiesOnly();
};

void TestStockTakeWindow::countByCodeScanAndLookupThenResume()
{
    TestDb db;
    const Shop s = makeShop();
    // Registering the bill windows must make both count windows reachable by their keys.
    registerBillWindows();
    QVERIFY(WindowRegistry::has(QStringLiteral("N79")) && WindowRegistry::has(QStringLiteral("N80")));
    QString num;
    {
        TfrmStockTake w;
        w.show();
        // Before a count is started there is no current number and codes cannot be entered.
        QVERIFY(w.currentNum().isEmpty());
        QVERIFY(!w.codeEdit->isEnabled());
        tickCategory(w, QStringLiteral("水果"));
        w.startButton->click();
        num = w.currentNum();
        // The first count of the day gets serial 0001.
        QCOMPARE(num, QStringLiteral("PD240305-0001"));
        QVERIFY(w.codeEdit->isEnabled() && !w.startButton->isEnabled());
        // Ticking 水果 takes the apple and the pear, and the pear is listed even though it has no
        // stock row.
        QCOMPARE(w.sheet()->rowCount(), 2);

        // A code moves to the line and the count is typed there; Enter goes back to the code.
        scan(w, QStringLiteral("a01"));
        // The lower-case "a01" still finds A01 on the first row, so codes match regardless of
        // case.
        QCOMPARE(w.grid()->currentIndex().row(), 0);
        typeCount(w, QStringLiteral("7"));
        QCOMPARE(countedOf(w, QStringLiteral("A01")), QStringLiteral("7"));
        QVERIFY(w.codeEdit->text().isEmpty());   // ready for the next code
        // 扫描计数: each scan adds one; an item not on the count joins it.
        w.scanBox->setChecked(true);
        for (int i = 0; i < 3; ++i)
            scan(w, QStringLiteral("B01"));
        QCOMPARE(countedOf(w, QStringLiteral("B01")), QStringLiteral("3"));
        QCOMPARE(w.sheet()->rowCount(), 3);
        // The barcode of a box of 12 counts the 12 it holds: the count stays in the base unit.
        Sql::exec(QStringLiteral("INSERT INTO SShopUnit (SID, theBH, theName, theRate, theCode) VALUES (?, 1, '盒', 12, '16901234567899')"),
                  {s.plum});
        // A unit code adds its rate in base units: 3 plums already counted plus one box of 12
        // gives 15.
        scan(w, QStringLiteral("16901234567899"));
        QCOMPARE(countedOf(w, QStringLiteral("B01")), QStringLiteral("15"));
        // A name finds its goods through the lookup (one hit: at once).
        scan(w, QStringLiteral("梨"));
        QCOMPARE(countedOf(w, QStringLiteral("A02")), QStringLiteral("1"));
        scan(w, QStringLiteral("榴莲"));
        QCOMPARE(Msg::lastText(), QStringLiteral("没有找到商品 “榴莲”，请重新录入！"));
        // All three lines now hold a count, so none is left uncounted.
        QVERIFY(w.totalsLabel->text().contains(QStringLiteral("未盘点：0 个")));
        // A count that is no number is refused and the line keeps its count.
        QVERIFY(!w.sheet()->setData(w.sheet()->index(0, StockTakeSheet::Counted), QStringLiteral("x"), Qt::EditRole));
        QCOMPARE(Msg::lastText(), QStringLiteral("实盘数量 “x” 不是有效的数字，请重新录入！"));
        w.saveButton->click();
        QCOMPARE(Msg::lastText(), QStringLiteral("盘点单 PD240305-0001 暂存成功！"));
        // Unsaved counts are asked about on leaving: "否" drops them.
        scan(w, QStringLiteral("A02"));
        Msg::answerWith(QMessageBox::No);
        w.exitButton->click();
        QCOMPARE(Msg::lastText(), QStringLiteral("盘点单 PD240305-0001 的实盘数量尚未暂存，是否暂存？"));
        QVERIFY(!w.isVisible());
    }
    // Another day: the window opens on the count in progress with what was saved.
    TfrmStockTake again;
    QCOMPARE(again.currentNum(), num);
    QCOMPARE(countedOf(again, QStringLiteral("A01")), QStringLiteral("7"));
    QCOMPARE(countedOf(again, QStringLiteral("A02")), QStringLiteral("1"));
    QCOMPARE(countedOf(again, QStringLiteral("B01")), QStringLiteral("15"));
    // A second count of the same goods is refused, naming this one.
    again.countBox->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the signal is sent by hand to switch the window
    // to a new count.
    emit again.countBox->activated(0);
    QVERIFY(again.currentNum().isEmpty());
    // No category is ticked, so every item is wanted. The plum is already on the open count, so
    // the start is refused and no number is set.
    again.startButton->click();
    QCOMPARE(Msg::lastText(),
             QStringLiteral("商品 B01 李子 已在盘点单 PD240305-0001 中盘点，同一仓库的商品不能同时在两张盘点单中！"));
    QVERIFY(again.currentNum().isEmpty());
}

void TestStockTakeWindow::finishAsksAboutUncountedLines_data()
{
    // Yes leaves uncounted lines as they are, No counts them as 0, and Cancel returns to counting
    // with the count still open.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("state");
    QTest::addColumn<double>("plums");
    QTest::newRow("unchanged") << int(QMessageBox::Yes) << "已完成" << 4.0;
    QTest::newRow("as zero") << int(QMessageBox::No) << "已完成" << 0.0;
    QTest::newRow("back to counting") << int(QMessageBox::Cancel) << "盘点中" << 4.0;
}

void TestStockTakeWindow::finishAsksAboutUncountedLines()
{
    QFETCH(int, answer);
    QFETCH(QString, state);
    QFETCH(double, plums);
    TestDb db;
    const Shop s = makeShop();
    RecordingTarget printer;
    TfrmStockTake w;
    w.show();
    // No category is ticked, so all three goods are listed. Only the apple is counted, at 12,
    // leaving the pear and the plum uncounted, hence "2 个商品".
    w.startButton->click();
    scan(w, QStringLiteral("A01"));
    typeCount(w, QStringLiteral("12"));
    Msg::answerWith(QMessageBox::StandardButton(answer));
    w.finishButton->click();
    // The question about uncounted lines is the first message, before any result notice.
    QCOMPARE(Msg::history().first().text,
             QStringLiteral("还有 2 个商品没有盘点：\n按“是”视为数量不变（不生成盈亏）；\n按“否”视为实盘数量为 0（全部报损）；\n"
                            "按“取消”返回继续盘点。"));
    QCOMPARE(StockTakeService::header(w.currentNum()).state, state);
    QCOMPARE(Sql::scalar(QStringLiteral("SELECT theCount FROM UKC WHERE SID = ?"), {s.plum}).toDouble(), plums);
    if (state == QStringLiteral("已完成")) {
        // The apple is 12 against a book of 10, a gain of 2 that lands on its stock. The variance
        // report shows that gain at cost 2, worth 4.00.
        QVERIFY(Msg::lastText().startsWith(QStringLiteral("盘点单 PD240305-0001 盘点完成！已生成 报溢单 BY240305-0001")));
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT theCount FROM UKC WHERE SID = ?"), {s.apple}).toDouble(), 12.0);
        // Shown read-only now, with its variance report.
        QVERIFY(!w.codeEdit->isEnabled() && !w.finishButton->isEnabled());
        QVERIFY(w.printVarianceButton->isEnabled());
        w.printVarianceButton->click();
        QCOMPARE(printer.jobs.size(), 1);
        QVERIFY(printer.jobs.first().texts.contains(QStringLiteral("盘盈数量：2    盘盈金额：4.00")));
    } else {
        // After Cancel the count stays editable.
        QVERIFY(w.finishButton->isEnabled());
    }
}

void TestStockTakeWindow::countsFromASpreadsheetFile()
{
    TestDb db;
    makeShop();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("counts.xlsx"));
    {
        // The writer is closed at the end of this block so the file is complete before the window
        // reads it. Only the two columns 商品编码 and 实盘数量 are written.
        SheetWriter sheet(file);
        QVERIFY(sheet.ok());
        const QList<QVariantList> rows = {{QStringLiteral("商品编码"), QStringLiteral("实盘数量")},
                                          {QStringLiteral("A01"), 9.0},
                                          {QStringLiteral("B01"), 2.0}};
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows.at(r).size(); ++c)
                sheet.write(r, c, rows.at(r).at(c), CellStyle());
        QString error;
        QVERIFY2(sheet.close(&error), qPrintable(error));
    }
    TfrmStockTake w;
    tickCategory(w, QStringLiteral("水果"));
    w.startButton->click();
    // B01 is not in the 水果 count, so importing its row adds the plum to it.
    w.importCounts(file);
    QCOMPARE(Msg::lastText(), QStringLiteral("导入完成，共读入 2 个商品的实盘数量。"));
    QCOMPARE(countedOf(w, QStringLiteral("A01")), QStringLiteral("9"));
    QCOMPARE(countedOf(w, QStringLiteral("B01")), QStringLiteral("2"));
}

void TestStockTakeWindow::printsAndTheManagementList()
{
    TestDb db;
    makeShop();
    RecordingTarget printer;
    QString open, done;
    {
        TfrmStockTake w;
        tickCategory(w, QStringLiteral("水果"));
        w.startButton->click();
        done = w.currentNum();
        // The first print includes book quantities. The blind print leaves out the book column, so
        // the apples' 10 does not appear.
        w.printSheetButton->click();
        w.blindBox->setChecked(true);
        w.printSheetButton->click();
        QCOMPARE(printer.jobs.size(), 2);
        QVERIFY(printer.jobs.at(0).texts.contains(QStringLiteral("10")));    // the apples' book quantity
        QVERIFY(!printer.jobs.at(1).texts.contains(QStringLiteral("10")));
        const ReportTable full = StockTakeLayouts::countSheet(done, false).tables.first();
        const ReportTable blind = StockTakeLayouts::countSheet(done, true).tables.first();
        QCOMPARE(full.caption, QStringLiteral("商品分类：水果    共 2 个商品"));
        QCOMPARE(full.columns.at(5).heading, QStringLiteral("账面数量"));
        QCOMPARE(blind.columns.last().heading, QStringLiteral("实盘数量"));
        QCOMPARE(blind.columns.size(), full.columns.size() - 1);
        QCOMPARE(blind.rows.first().last().toString(), QString());   // left empty to write in
        // With the default 是 answer, the uncounted lines are left unchanged and the count
        // finishes.
        w.finishButton->click();
    }
    {
        TfrmStockTake w;
        // The finished count is not resumed, so a fresh count is chosen and started for 干果, which
        // takes only the plum.
        w.countBox->setCurrentIndex(0);
        emit w.countBox->activated(0);
        tickCategory(w, QStringLiteral("干果"));
        w.startButton->click();
        open = w.currentNum();
    }
    TfrmStockTakeManage m;
    m.query();
    // Row 0 is the newer open count and row 1 the finished one. The open count's single plum line
    // is still uncounted.
    QCOMPARE(m.grid()->result()->rowCount(), 2);
    QCOMPARE(m.grid()->result()->text(0, QStringLiteral("单号")), open);
    QCOMPARE(m.grid()->result()->text(1, QStringLiteral("状态")), QStringLiteral("已完成"));
    QCOMPARE(m.grid()->result()->text(0, QStringLiteral("未盘点")), QStringLiteral("1"));
    // A finished count is not cancelled; an open one is, after the question.
    m.grid()->selectRowAt(1);
    m.cancelAction->trigger();
    QVERIFY(Msg::lastText().startsWith(QStringLiteral("盘点单 %1 已完成，不能作废！").arg(done)));
    m.grid()->selectRowAt(0);
    // Once the question is answered 是, the count is cancelled and its row in the list is refreshed
    // in place.
    m.cancelAction->trigger();
    QCOMPARE(Msg::lastText(), QStringLiteral("确认要作废盘点单 %1 吗？该作废将不可恢复！").arg(open));
    QCOMPARE(StockTakeService::header(open).state, QStringLiteral("已作废"));
    QCOMPARE(m.grid()->result()->text(0, QStringLiteral("状态")), QStringLiteral("已作废"));
    // Without the delete right nothing happens.
    myD = QStringLiteral("否");
    Msg::clearHistory();
    m.cancelAction->trigger();
    QVERIFY(Msg::history().isEmpty());
}

void TestStockTakeWindow::costHiddenUserSeesQuantitiesOnly()
{
    TestDb db;
    const Shop s = makeShop();
    RecordingTarget printer;
    // The count covers all goods and is finished through the service before any window opens. The
    // apple is counted at 7 against a book of 10, a loss of 3.
    const QString num = [] {
        StockTakeService::Start st;
        st.ware = Ware;
        st.handler = QStringLiteral("店小二");
        QString refusal;
        return StockTakeService::start(st, &refusal);
    }();
    QString refusal;
    qint64 appleLine = 0;
    for (const StockTakeLine &l : StockTakeService::lines(num))
        if (l.goodsId == s.apple)
            appleLine = l.id;
    StockTakeService::finish(num, {{appleLine, 7.0}}, false, &refusal);
    QVERIFY(refusal.isEmpty());
    // myY is set only after the count is finished, so it affects just what the window, the print
    // and the list show.
    myY = QStringLiteral("是");
    TfrmStockTake w(nullptr, num);
    // Price and amount columns are hidden, but the variance column stays visible, so quantities
    // are still shown.
    QVERIFY(w.grid()->isColumnHidden(StockTakeSheet::Price) && w.grid()->isColumnHidden(StockTakeSheet::Amount));
    QVERIFY(!w.grid()->isColumnHidden(StockTakeSheet::Variance));
    QVERIFY(!w.totalsLabel->text().contains(QStringLiteral("金额")));
    QVERIFY(w.totalsLabel->text().contains(QStringLiteral("盘亏数量：3")));
    w.printVarianceButton->click();
    const QStringList texts = printer.jobs.first().texts;
    QVERIFY(!texts.contains(QStringLiteral("盈亏金额")) && !texts.contains(QStringLiteral("成本单价")));
    QVERIFY(texts.contains(QStringLiteral("盘亏数量：3")));
    TfrmStockTakeManage m;
    m.query();
    QVERIFY(m.grid()->isColumnHiddenOf(QStringLiteral("盘亏金额")) && m.grid()->isColumnHiddenOf(QStringLiteral("盘盈金额")));
    QVERIFY(!m.grid()->isColumnHiddenOf(QStringLiteral("盘亏数量")));
    // The export leaves the amounts out for such a user.
    QStringList costColumns;
    // Only the two amount columns carry the cost flag. Those are the columns the export leaves out
    // when costs are hidden.
    for (const ExportColumn &c : ExportParams::find(QStringLiteral("TfrmStockTakeManage"))->columns)
        if (c.cost)
            costColumns.append(c.caption);
    QCOMPARE(costColumns, QStringList({"盘盈金额", "盘亏金额"}));
    myY.clear();
}

QTEST_MAIN(TestStockTakeWindow)
#include "tst_stock_take_window.moc"
