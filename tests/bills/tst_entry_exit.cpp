// "退出" on the bill windows: a bill typed and not saved is not thrown away without a word;
// an empty bill, a saved one and a re-opened one left as it was close at once.
#include "bill_fixture.h"
#include "bills/entry/purchase_receipt_service.h"
#include "bills/entry/tfrm_bs_in.h"
#include "bills/entry/tfrm_by_in.h"
#include "bills/entry/tfrm_cg_o_in.h"
#include "bills/entry/tfrm_cz_in.h"
#include "bills/entry/tfrm_db_in.h"
#include "bills/entry/tfrm_fk_in.h"
#include "bills/entry/tfrm_jh_in.h"
#include "bills/entry/tfrm_sk_in.h"
#include "bills/entry/tfrm_xs_in.h"
#include "bills/entry/tfrm_xs_o_in.h"
#include "support/test_db.h"
#include "ui/discard_question.h"

#include <QCheckBox>
#include <QPushButton>
#include <memory>

using namespace BillFixture;

namespace {

struct Shop
{
    TestDb db;
    qint64 supplier = 0;
    qint64 apple = 0;
    RecordingTarget printer;

    Shop()
    {
        signIn();
        supplier = addUnit(QStringLiteral("甲供"), QStringLiteral("供应商"));
        addUnit(QStringLiteral("乙客"), QStringLiteral("客户"));
        apple = addGoods(QStringLiteral("A001"), QStringLiteral("苹果"), 2, 4);
        setStock(QStringLiteral("商品仓库"), apple, 10, 2);
        Msg::answerWith(QMessageBox::Ok);
        Msg::clearHistory();
    }
};

std::unique_ptr<QDialog> billWindow(const QString &bill)
{
    if (bill == "jh")
        return std::make_unique<TfrmJH_In>();
    if (bill == "xs")
        return std::make_unique<TfrmXS_In>();
    if (bill == "cgth")
        return std::make_unique<TfrmCG_O_In>();
    if (bill == "xsth")
        return std::make_unique<TfrmXS_O_In>();
    if (bill == "db")
        return std::make_unique<TfrmDB_In>();
    if (bill == "bs")
        return std::make_unique<TfrmBS_In>();
    if (bill == "by")
        return std::make_unique<TfrmBY_In>();
    if (bill == "cz")
        return std::make_unique<TfrmCZ_In>();
    if (bill == "fk")
        return std::make_unique<TfrmFK_In>();
    return std::make_unique<TfrmSK_In>();
}

void showWindow(QDialog *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

QPushButton *exitButton(QDialog *w)
{
    if (auto *l = qobject_cast<TfrmLineEntry *>(w))
        return l->BitBtn2;
    return qobject_cast<TfrmMoneyEntry *>(w)->BitBtn2;
}

// Types the bill's first goods line, or the amount of a payment or receipt; returns what
// was typed as the window shows it.
QString typeBill(QDialog *w)
{
    if (auto *m = qobject_cast<TfrmMoneyEntry *>(w)) {
        m->Edit2->selectAll();
        QTest::keyClicks(m->Edit2, QStringLiteral("50"));
        return m->Edit2->text();
    }
    BillGrid *g = w->findChild<BillGrid *>();
    enterInCell(g, 1, g->layout().codeColumn, QStringLiteral("A001"));
    return g->text(1, 2);
}

// What typeBill() typed, as the window shows it now.
QString shown(QDialog *w)
{
    if (auto *m = qobject_cast<TfrmMoneyEntry *>(w))
        return m->Edit2->text();
    return w->findChild<BillGrid *>()->text(1, 2);
}

} // namespace

class TstEntryExit : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Msg::setResponder({}); }

    void typedBillAsksEmptyClosesAtOnce_data()
    {
        QTest::addColumn<QString>("bill");
        for (const char *b : {"jh", "xs", "cgth", "xsth", "db", "bs", "by", "cz", "fk", "sk"})
            QTest::newRow(b) << b;
    }
    void typedBillAsksEmptyClosesAtOnce()
    {
        QFETCH(QString, bill);
        Shop shop;
        {
            auto empty = billWindow(bill);
            showWindow(empty.get());
            exitButton(empty.get())->click();
            QVERIFY2(Msg::history().isEmpty(), qPrintable(Msg::lastText()));
            QVERIFY(!empty->isVisible());
        }

        auto w = billWindow(bill);
        showWindow(w.get());
        const QString typed = typeBill(w.get());
        QVERIFY(typed == QStringLiteral("苹果") || typed == QStringLiteral("50"));
        // No: the window stays with the bill as typed.
        Msg::answerWith(QMessageBox::No);
        exitButton(w.get())->click();
        QCOMPARE(Msg::history().size(), 1);
        const Msg::Record asked = Msg::history().first();
        QCOMPARE(asked.text, QStringLiteral("单据尚未保存，确定要退出吗？"));
        QCOMPARE(asked.caption, w->windowTitle());
        QCOMPARE(asked.defaultButton, QMessageBox::No);
        QVERIFY(w->isVisible());
        QCOMPARE(shown(w.get()), typed);
        // The close box asks the same; Yes closes without saving.
        Msg::answerWith(QMessageBox::Yes);
        w->close();
        QCOMPARE(Msg::history().size(), 2);
        QVERIFY(!w->isVisible());
        QCOMPARE(TestDb::count("SList"), 0);
    }

    // A bill saved and left on screen closes at once; changed after the save, it asks.
    void savedBillClosesAtOnce()
    {
        Shop shop;
        TfrmBY_In w;
        showWindow(&w);
        typeBill(&w);
        w.CheckBox1->setChecked(false);
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        QVERIFY2(Msg::history().isEmpty(), qPrintable(Msg::lastText()));
        QCOMPARE(TestDb::count("UBY"), 1);
        enterInCell(w.StringGrid1, 1, w.StringGrid1->layout().quantityColumn, QStringLiteral("3"));
        Msg::answerWith(QMessageBox::No);
        w.BitBtn2->click();
        QCOMPARE(Msg::lastText(), DiscardQuestion::text());
        QVERIFY(w.isVisible());
        enterInCell(w.StringGrid1, 1, w.StringGrid1->layout().quantityColumn, QStringLiteral("1"));
        Msg::clearHistory();
        w.BitBtn2->click();
        QVERIFY2(Msg::history().isEmpty(), qPrintable(Msg::lastText()));
        QVERIFY(!w.isVisible());
    }

    // A pre-stored bill re-opened from its list and left as it was closes at once; with a
    // line changed it asks.
    void reopenedBillAsksOnlyWhenChanged()
    {
        Shop shop;
        EntryBill b = tradingBill(shop.supplier, shop.apple);
        b.preStore = true;
        EntryCheck refusal;
        const QString num = PurchaseReceiptService::save(b, &refusal);
        QVERIFY2(!num.isEmpty(), qPrintable(refusal.message));
        for (const bool change : {false, true}) {
            TfrmJH_In w;
            w.EditNum = num;
            showWindow(&w);
            QCOMPARE(w.StringGrid1->text(1, 2), QStringLiteral("苹果"));
            if (change)
                enterInCell(w.StringGrid1, 1, w.StringGrid1->layout().quantityColumn, QStringLiteral("7"));
            Msg::clearHistory();
            Msg::answerWith(QMessageBox::Yes);
            w.BitBtn2->click();
            QCOMPARE(Msg::history().size(), change ? 1 : 0);
            QVERIFY(!w.isVisible());
        }
        QCOMPARE(TestDb::rows("select theCount from UJH_List where theNum=?", {num}), QStringList{"3"});
    }
};

QTEST_MAIN(TstEntryExit)
#include "tst_entry_exit.moc"
