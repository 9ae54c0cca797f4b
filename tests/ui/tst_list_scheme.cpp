// The pieces of the shared list-window scheme on their own: literal LIKE patterns, the
// filter built from ticked boxes in a fixed order, sorting of fetched rows, and the footer
// filled after the first screen.
#include "storage/sql.h"
#include "support/test_db.h"
#include "ui/like_pattern.h"
#include "ui/list_window.h"
#include "ui/result_grid.h"
#include "ui/result_model.h"
#include "ui/search_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

class TestListScheme : public QObject
{
    Q_OBJECT
private slots:
    void likeMatchesLiterally_data();
    void likeMatchesLiterally();
    void filterFollowsBuildOrder();
    void sortsNumbersByValue();
    void footerFollowsFirstScreen_data();
    void footerFollowsFirstScreen();
};

namespace {

// A list of the staff whose footer records what it saw when it was filled.
class StaffList : public ListWindow
{
public:
    StaffList() : ListWindow(QStringLiteral("职员"))
    {
        setFooterCaption(QStringLiteral("数量："));
        grid()->viewport()->installEventFilter(this);
    }
    int filled = 0;
    int paints = 0;
    int paintsWhenFilled = -1;
    qsizetype rowsWhenFilled = -1;

protected:
    QString statement(const QString &where) const override
    {
        return QStringLiteral("select theName as 名称 from SStaff where Remark = '列表'") + where + QStringLiteral(" order by ID");
    }
    void showTotals() override
    {
        ++filled;
        paintsWhenFilled = paints;
        rowsWhenFilled = grid()->result()->rowCount();
        ListWindow::showTotals();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched == grid()->viewport())
            ++paints;
        return ListWindow::eventFilter(watched, event);
    }
};

} // namespace

void TestListScheme::likeMatchesLiterally_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("percent") << "5%" << QStringList{"5%off"};
    QTest::newRow("underscore") << "a_b" << QStringList{"a_b"};
    QTest::newRow("backslash") << "c\\d" << QStringList{"c\\d"};
    QTest::newRow("quote") << "O'B" << QStringList{"O'Brien"};
    QTest::newRow("case-insensitive") << "o'b" << QStringList{"O'Brien"};
}

void TestListScheme::likeMatchesLiterally()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    TestDb db;
    for (const char *n : {"5%off", "50off", "a_b", "axb", "c\\d", "cd", "O'Brien"})
        Sql::exec("insert into SStaff(theName,Remark,theState) values(?,'','启用')", {QString::fromUtf8(n)});
    QCOMPARE(TestDb::rows("select theName from SStaff where " + LikePattern::contains("theName") + " order by ID",
                          {LikePattern::value(typed)}),
             expected);
}

void TestListScheme::filterFollowsBuildOrder()
{
    SearchPanel panel;
    QLineEdit *name = panel.addText("名称", " AND (theName LIKE ? OR thePY LIKE ?)");
    QComboBox *type = panel.addCombo("类型", " AND (theType = ?)", [](QComboBox *c) { c->addItems({"甲", "乙"}); });
    QLineEdit *code = panel.addText("编码", " AND (theNum = ?)", SearchPanel::Exact);
    auto *from = new QLineEdit("2024-03-01");
    QCheckBox *dates = panel.addCustom("日期", from, " AND (theDate BETWEEN ? AND ?)",
                                       [from] { return QVariantList{from->text(), QStringLiteral("2024-03-31")}; });
    panel.setBuildOrder({code, type});

    QString where;
    QVariantList values;
    panel.build(where, values);
    QVERIFY(where.isEmpty());

    // Changing an input ticks its box; an unticked box adds nothing even with text.
    name->setText("x");
    code->setText("A1");
    QVERIFY(panel.checkFor(name)->isChecked());
    panel.checkFor(name)->setChecked(false);
    type->setCurrentIndex(1);
    QVERIFY(!panel.checkFor(type)->isChecked());   // only a user's choice ticks it
    panel.checkFor(type)->setChecked(true);
    panel.checkFor(name)->setChecked(true);
    dates->setChecked(true);
    panel.build(where, values);
    QCOMPARE(where, QStringLiteral(" AND (theNum = ?) AND (theType = ?) AND (theName LIKE ? OR thePY LIKE ?)"
                                   " AND (theDate BETWEEN ? AND ?)"));
    QCOMPARE(values, (QVariantList{"A1", "乙", "%x%", "%x%", "2024-03-01", "2024-03-31"}));
}

void TestListScheme::sortsNumbersByValue()
{
    TestDb db;
    QSqlQuery q = Sql::exec("select 10.5 as n, 'b' as t union all select 9, 'a' union all select -1, 'c'");
    ResultModel m;
    m.load(q);
    m.toggleSort(0);
    QCOMPARE(m.text(0, "n"), QStringLiteral("-1"));
    QCOMPARE(m.text(2, "n"), QStringLiteral("10.5"));
    QCOMPARE(m.sortOrder(), Qt::AscendingOrder);
    m.toggleSort(0);
    QCOMPARE(m.text(0, "n"), QStringLiteral("10.5"));
    QCOMPARE(m.sortOrder(), Qt::DescendingOrder);
    m.toggleSort(1);   // another column starts ascending again
    QCOMPARE(m.text(0, "t"), QStringLiteral("a"));
    QCOMPARE(m.sortOrder(), Qt::AscendingOrder);
}

void TestListScheme::footerFollowsFirstScreen_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("shown") << true;
    QTest::newRow("not shown") << false;
}

// The rows come first and the count once the grid is drawn; a search made while the
// count of the one before is still to come counts only once, for its own rows.
void TestListScheme::footerFollowsFirstScreen()
{
    QFETCH(bool, shown);
    TestDb db;
    for (const char *n : {"甲", "乙", "丙"})
        Sql::exec("insert into SStaff(theName,Remark,theState) values(?,'列表','启用')", {QString::fromUtf8(n)});
    StaffList w;
    if (shown) {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    w.queryWith(QString(), {});
    QCOMPARE(w.grid()->result()->rowCount(), 3);
    QVERIFY(w.totalsPending());
    QCOMPARE(w.filled, 0);
    w.queryWith(QStringLiteral(" AND (theName <> ?)"), {QStringLiteral("乙")});
    QCOMPARE(w.grid()->result()->rowCount(), 2);
    QTRY_VERIFY(!w.totalsPending());
    QCOMPARE(w.footer()->text(), QStringLiteral("数量：2"));
    QCOMPARE(w.rowsWhenFilled, 2);
    if (shown)
        QVERIFY(w.paintsWhenFilled > 0);
    QTest::qWait(300);   // past the wait for a paint that did not come
    QCOMPARE(w.filled, 1);
    // A new search empties the footer until its own count is in: the old count never stands
    // beside the new rows.
    w.queryWith(QStringLiteral(" AND (theName = ?)"), {QStringLiteral("甲")});
    QVERIFY(w.totalsPending());
    QCOMPARE(w.footer()->text(), QString());
    QTRY_COMPARE(w.footer()->text(), QStringLiteral("数量：1"));
}

QTEST_MAIN(TestListScheme)
#include "tst_list_scheme.moc"
