// The bill line grid on its own: both layouts, the key filters per column, the rules run
// on key release, Enter moves, the pop-up menu, and a grid without one.
#include "ui/bill_grid.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

// Qt Test fixture whose private slots each run as one test case; the static helpers send keys the
// way a user would, to the cell editor when one is open and otherwise to the grid.
class TstBillGrid : public QObject
{
    Q_OBJECT

    static QLineEdit *editor(BillGrid *g)
    {
        // The open cell editor is the visible QLineEdit in the viewport; with none open the result
        // is nullptr, and callers then send the key to the grid itself.
        for (QLineEdit *e : g->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
    static void type(BillGrid *g, const QString &text)
    {
        // Each character looks up the editor again, because the first key may be what opens it
        // when it goes to the grid.
        for (const QChar c : text) {
            QLineEdit *e = editor(g);
            QTest::keyClicks(e ? static_cast<QWidget *>(e) : g, QString(c));
        }
    }
    static void key(BillGrid *g, Qt::Key k)
    {
        QLineEdit *e = editor(g);
        QTest::keyClick(e ? static_cast<QWidget *>(e) : g, k);
    }
    // A line with goods as a lookup leaves it.
    static void fill(BillGrid *g, int line, const QString &price, const QString &quantity, const QString &discount = {})
    {
        const BillGrid::Layout &l = g->layout();
        g->setLine(line, {{1, "G" + QString::number(line)}, {2, "货"}, {l.priceColumn, price},
                          {l.quantityColumn, quantity}, {l.keyColumn, QString::number(100 + line)}});
        // A negative discount column means the layout has none, so the discount argument is
        // ignored there.
        if (l.discountColumn >= 0)
            g->setText(line, l.discountColumn, discount);
        g->recomputeAmount(line);
    }

private slots:
    // Checks the two layouts' shapes: the nine-column layout has 11 model columns with "@ n"
    // labels in column 0, and the ten-column one has 13, with header 6 turning from quantity to
    // discount.
    void layouts()
    {
        BillGrid nine(BillGrid::Layout::nineColumns());
        QCOMPARE(nine.rowCount(), BillGrid::kLines);
        QCOMPARE(nine.columnCount(), 11);
        QCOMPARE(nine.text(1, 0), QStringLiteral("@ 1"));
        QCOMPARE(nine.text(99, 0), QStringLiteral("@ 99"));
        QCOMPARE(nine.model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("数量"));
        QVERIFY(nine.isColumnHidden(9));
        QCOMPARE(nine.columnWidth(2), 160);
        QCOMPARE(nine.currentLine(), 1);
        QCOMPARE(nine.currentColumn(), 1);
        QVERIFY(nine.popup());
        QVERIFY(!nine.historyAction());

        BillGrid ten(BillGrid::Layout::tenColumnsWithDiscount());
        QCOMPARE(ten.columnCount(), 13);
        QCOMPARE(ten.model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("折扣"));
        QVERIFY(ten.isColumnHidden(10));
        QVERIFY(ten.isColumnHidden(11));

        // Turning off popupMenu leaves the grid with no pop-up and no delete-line action.
        BillGrid::Layout bare = BillGrid::Layout::nineColumns();
        bare.popupMenu = false;
        BillGrid none(bare);
        QVERIFY(!none.popup());
        QVERIFY(!none.deleteLineAction());
    }

    void keyFilters_data()
    {
        QTest::addColumn<bool>("discount");
        QTest::addColumn<bool>("goods");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("code, empty line") << false << false << 1 << "ab1" << "ab1";
        QTest::newRow("code, line with goods") << false << true << 1 << "x" << "G1";
        QTest::newRow("name") << false << true << 2 << "x" << "货";
        QTest::newRow("price") << false << true << 5 << "1a.5" << "1.5";
        QTest::newRow("quantity") << false << true << 6 << "2-" << "2";
        QTest::newRow("amount") << false << true << 7 << "9" << "";
        QTest::newRow("remark") << false << true << 8 << "a'b%" << "a'b%";
        QTest::newRow("discount takes no point") << true << true << 6 << "8.5" << "85";
    }
    void keyFilters()
    {
        QFETCH(bool, discount);
        QFETCH(bool, goods);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        BillGrid g(discount ? BillGrid::Layout::tenColumnsWithDiscount() : BillGrid::Layout::nineColumns());
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // The discount "100" only takes effect in the ten-column layout.
        if (goods)
            fill(&g, 1, "1", "1", "100");
        const QString before = g.text(1, column);
        g.setCurrent(1, column);
        type(&g, typed);
        // In the nine-column layout column 7 is the amount, which typing must not change, so it is
        // compared with its text before typing rather than with the row's "kept" value.
        if (column == 7 && !discount)
            QCOMPARE(g.text(1, column), before);   // the amount follows price and quantity only
        else
            QCOMPARE(g.text(1, column), kept);
    }

    void keyReleaseRules()
    {
        BillGrid g(BillGrid::Layout::nineColumns());
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QSignalSpy changed(&g, &BillGrid::linesChanged);
        fill(&g, 2, "2.5", "3");
        // Price 2.5 times quantity 3 gives 7.5 in amount column 7.
        QCOMPARE(g.text(2, 7), QStringLiteral("7.5"));
        // An emptied price becomes 0, and so does the amount.
        g.setCurrent(2, 5);
        key(&g, Qt::Key_Backspace);
        // The release rule may put "0" back into the emptied price, so backspacing stops on "0",
        // on empty text, or when no editor is open.
        while (editor(&g) && !editor(&g)->text().isEmpty() && editor(&g)->text() != "0")
            key(&g, Qt::Key_Backspace);
        QCOMPARE(g.text(2, 5), QStringLiteral("0"));
        QCOMPARE(g.text(2, 7), QStringLiteral("0"));
        // The spy was set up before fill, so this only asserts that some linesChanged was emitted.
        QVERIFY(!changed.isEmpty());
        // A line without goods gets no zeros while its code is typed.
        g.setCurrent(3, 1);
        type(&g, QStringLiteral("ab"));
        QCOMPARE(g.text(3, 5), QString());
        // A cell that is not a number leaves the amount alone.
        g.setText(2, 5, QStringLiteral("1.2.3"));
        g.applyKeyRelease(2);
        QCOMPARE(g.text(2, 7), QStringLiteral("0"));
        // An emptied code removes the whole line, key included.
        g.setText(2, 1, QString());
        // With the code emptied, the rules clear the whole line, name and goods key included.
        g.applyKeyRelease(2);
        QVERIFY(!g.hasGoods(2));
        QCOMPARE(g.text(2, 2), QString());
    }

    void enterMoves()
    {
        BillGrid g(BillGrid::Layout::tenColumnsWithDiscount());
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QSignalSpy lookups(&g, &BillGrid::lookupRequested);
        fill(&g, 1, "10", "1", "100");
        g.setCurrent(1, 1);
        // From the code column on a line with goods, Enter steps through columns 5, 6 and 7, then
        // goes to column 1 of the next line.
        for (int column : {5, 6, 7}) {
            key(&g, Qt::Key_Return);
            QCOMPARE(g.currentColumn(), column);
        }
        key(&g, Qt::Key_Return);
        QCOMPARE(g.currentLine(), 2);
        QCOMPARE(g.currentColumn(), 1);
        QCOMPARE(lookups.size(), 4);
        // On a line without goods Enter only asks for the lookup.
        key(&g, Qt::Key_Return);
        QCOMPARE(g.currentLine(), 2);
        QCOMPARE(lookups.size(), 5);
    }

    // The grid is not shown here; the actions are triggered directly instead of through the menu.
    void popupActions()
    {
        BillGrid g(BillGrid::Layout::nineColumns());
        fill(&g, 1, "1", "1");
        fill(&g, 2, "2", "1");
        fill(&g, 3, "3", "1");
        QCOMPARE(g.goodsKeys(), (QList<qint64>{101, 102, 103}));
        QCOMPARE(g.lineOfGoods(103), 3);
        g.setCurrent(2, 5);
        g.deleteLineAction()->trigger();
        QVERIFY(!g.hasGoods(2));
        QCOMPARE(g.text(3, 1), QStringLiteral("G3"));   // lines below stay where they are
        QCOMPARE(g.text(2, 0), QStringLiteral("@ 2"));
        // Delete all removes every goods key but keeps the line labels.
        g.deleteAllAction()->trigger();
        QVERIFY(g.goodsKeys().isEmpty());
        QCOMPARE(g.text(3, 0), QStringLiteral("@ 3"));
        const QStringList texts = {g.popup()->actions().value(0)->text(), g.popup()->actions().value(1)->text()};
        // The first two menu entries carry the accelerators D and A.
        QCOMPARE(texts, (QStringList{"删除本行 &D", "全部删除 &A"}));
    }
};

// QTEST_MAIN supplies main, which runs every private slot; the .moc include is needed because the
// Q_OBJECT class is defined in this file.
QTEST_MAIN(TstBillGrid)
#include "tst_bill_grid.moc"
