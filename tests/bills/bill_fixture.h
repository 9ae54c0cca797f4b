#pragma once
// What the bill entry tests share: goods and units written into the test database, a bill
// as the services take it, the signed-in user's defaults, a print target that records
// instead of printing, and the hands of a user: typing into the line grid, pressing Enter,
// answering a modal dialog.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

#include "bills/entry/entry_bill.h"
#include "posting/print/print_target.h"
#include "posting/print/report_engine.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "ui/bill_grid.h"
#include "ui/message_layer.h"

namespace BillFixture {

inline qint64 insert(const QString &statement, const QVariantList &values)
{
    return Sql::exec(statement, values).lastInsertId().toLongLong();
}

// The user's defaults as the login sets them.
inline void signIn()
{
    myCK = QStringLiteral("商品仓库");
    myZH = QStringLiteral("现金");
    myJSR = QStringLiteral("店小二");
    mySFKR = QStringLiteral("掌柜");
}

inline qint64 addUnit(const QString &name, const QString &type, const QString &contact = QStringLiteral("张三"))
{
    return insert(QStringLiteral("insert into SUnits(theName,thePro,thePho,theAdd,thePY,theType,theYS,theYF,theState,"
                                 "theDel) values(?,?,?,?,'',?,0,0,'启用','否')"),
                  {name, contact, QStringLiteral("13800001111"), QStringLiteral("北京路1号"), type});
}

inline qint64 addGoods(const QString &code, const QString &name, double purchase, double sales, int zk = 100,
                       const QString &remark = QString())
{
    return insert(QStringLiteral("insert into SShop(theNum,theName,theType,theStand,theUnit,theJH,theXS,theZK,thePY,"
                                 "Remark,theState,theDel) values(?,?,?,?,?,?,?,?,'',?,'启用','否')"),
                  {code, name, QStringLiteral("水果"), QStringLiteral("大号"), QStringLiteral("箱"), purchase, sales, zk,
                   remark});
}

inline void setStock(const QString &ware, qint64 goods, double count, double cost)
{
    insert(QStringLiteral("insert into UKC(WName,SID,theCount,theCB) values(?,?,?,?)"), {ware, goods, count, cost});
}

// A goods line of 3 at 2, as the bill services take it.
inline EntryLine goodsLine(qint64 goods, const QString &remark = QStringLiteral("行"))
{
    EntryLine l;
    l.row = 1;
    l.goodsId = goods;
    l.price = QStringLiteral("2");
    l.quantity = QStringLiteral("3");
    l.amount = QStringLiteral("6");
    l.discount = QStringLiteral("100");
    l.purchasePrice = QStringLiteral("2");
    l.remark = remark;
    return l;
}

// A trading bill of `unit` with that line, the signed-in user's defaults and `paid` paid at once.
inline EntryBill tradingBill(qint64 unit, qint64 goods, const QString &paid = QStringLiteral("1"))
{
    EntryBill b;
    b.unitId = unit;
    b.unitName = QStringLiteral("单位");
    b.billDate = QStringLiteral("2024-03-05");
    b.ware = QStringLiteral("商品仓库");
    b.handler = QStringLiteral("店小二");
    b.paid = paid;
    b.method = QStringLiteral("现金");
    b.person = QStringLiteral("掌柜");
    b.lines = {goodsLine(goods)};
    return b;
}

// Records every print instead of showing or printing it.
class RecordingTarget : public PrintTarget
{
public:
    struct Job
    {
        QString kind;        // "preview", "print", "text"
        QString fileName;    // the layout's name ("Print/cg.rf3"); empty for receipts
        QStringList texts;   // every text of the document
    };
    QList<Job> jobs;

    RecordingTarget() { ReportEngine::setTarget(this); }
    ~RecordingTarget() override { ReportEngine::setTarget(nullptr); }

    static QStringList textsOf(const ReportLayout &l)
    {
        QStringList t{l.title};
        const auto rows = [&t](const QList<ReportRow> &rs) {
            for (const ReportRow &r : rs)
                for (const ReportCell &c : r.cells)
                    t.append(c.text);
        };
        rows(l.pageHeader);
        for (const ReportTable &tb : l.tables) {
            for (const QVariantList &r : tb.rows)
                for (const QVariant &v : r)
                    t.append(v.toString());
            rows(tb.totals);
        }
        rows(l.footer);
        return t;
    }
    bool preview(const ReportLayout &l, QWidget *) override
    {
        jobs.append({QStringLiteral("preview"), l.fileName, textsOf(l)});
        return true;
    }
    bool print(const ReportLayout &l, QWidget *) override
    {
        jobs.append({QStringLiteral("print"), l.fileName, textsOf(l)});
        return true;
    }
    bool printText(const QStringList &lines, const QFont &, QWidget *) override
    {
        jobs.append({QStringLiteral("text"), QString(), lines});
        return true;
    }
};

// The editor open in the grid, if any.
inline QLineEdit *gridEditor(BillGrid *grid)
{
    for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            return e;
    return nullptr;
}

// Types text into the current cell as a user does: the first key opens the editor, the
// others go to it.
inline void typeInGrid(BillGrid *grid, const QString &text)
{
    for (const QChar c : text) {
        QLineEdit *e = gridEditor(grid);
        QWidget *to = e ? static_cast<QWidget *>(e) : grid;
        QTest::keyClicks(to, QString(c));
    }
}

inline void keyInGrid(BillGrid *grid, Qt::Key key)
{
    QLineEdit *e = gridEditor(grid);
    QTest::keyClick(e ? static_cast<QWidget *>(e) : grid, key);
}

// Selects a cell and types over its text, then leaves it with Enter.
inline void enterInCell(BillGrid *grid, int line, int column, const QString &text)
{
    grid->setCurrent(line, column);
    typeInGrid(grid, text);
    keyInGrid(grid, Qt::Key_Return);
}

// Runs `act` on the next modal dialog that opens (e.g. a lookup shown with exec()).
inline void onNextModal(std::function<void(QWidget *)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            onNextModal(act);
            return;
        }
        act(w);
        // A dialog the action left open would wait for ever: close it, the test fails after.
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
            d->reject();
    });
}

} // namespace BillFixture
