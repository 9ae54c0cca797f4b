// The pieces of the shared list-window scheme on their own: literal LIKE patterns, the
// filter built from ticked boxes in a fixed order, and sorting of fetched rows.
#include "storage/sql.h"
#include "support/test_db.h"
#include "ui/like_pattern.h"
#include "ui/result_model.h"
#include "ui/search_panel.h"

#include <QCheckBox>
#include <QComboBox>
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
};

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

QTEST_MAIN(TestListScheme)
#include "tst_list_scheme.moc"
