/*
 * Builds the management window of one bill type on top of TfrmBillList. Goods bills get detail
 * grids below the list, which are reloaded from the current bill number whenever a row is chosen.
 * The pop-up menu is ordered by two anchors: print items go before m_printEnd, and extra items go
 * before m_extraEnd, which sits ahead of edit and delete. Editing re-opens only undeleted,
 * pre-stored bills through the factory set by setReopen. Deletion asks for confirmation, removes
 * the bill through BillDeletion and refreshes the list.
 */
#include "bills/manage/tfrm_bill_manage.h"
#include "bills/entry/tfrm_bill_entry.h"
#include "bills/manage/bill_deletion.h"
#include "masterdata/tfrm_units_v.h"
#include "storage/db_error.h"
#include "storage/sql.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QSplitter>
#include <QSqlQuery>

TfrmBillManage::TfrmBillManage(BillKind kind, QWidget *parent)
    : TfrmBillList(BillLists::def(kind), parent)
{
    const BillListDef &d = def();

    // The list above, the detail grids below it, each part resizable; a payment or receipt
    // bill has none.
    if (!d.lines.isEmpty()) {
        auto *split = new QSplitter(Qt::Vertical, this);
        // The splitter takes the list's place in the layout, and the list then moves into the
        // splitter as its first part.
        layout()->replaceWidget(grid(), split);
        split->addWidget(grid());
        DBGrid2 = new ResultGrid(this);
        DBGrid2->setSortable(false);
        // An assembly bill stacks its two line grids, incoming above outgoing.
        if (d.kind == BillKind::CZ) {
            DBGrid3 = new ResultGrid(this);
            DBGrid3->setSortable(false);
            split->addWidget(DBGrid2);
            split->addWidget(DBGrid3);
        } else if (!d.settlement.statement.isEmpty()) {
            auto *bottom = new QSplitter(Qt::Horizontal, this);
            DBGrid5 = new ResultGrid(this);
            DBGrid5->setSortable(false);
            DBGrid5->setFixedWidth(350);
            bottom->addWidget(DBGrid2);
            bottom->addWidget(DBGrid5);
            split->addWidget(bottom);
        } else {
            split->addWidget(DBGrid2);
        }
        // The list gets stretch 3 and each lower part gets 1; with one lower part, the list takes
        // three quarters of any extra height.
        split->setStretchFactor(0, 3);
        for (int i = 1; i < split->count(); ++i)
            split->setStretchFactor(i, 1);
    }

    // QList::value gives nullptr past the end, so a window with fewer sums leaves the remaining
    // labels nullptr.
    Label2 = sumLabels.value(0);
    Label3 = sumLabels.value(1);
    Label4 = sumLabels.value(2);

    QMenu *menu = popupMenu();
    // This separator marks the end of the print items; addPrintItem inserts before it.
    m_printEnd = menu->addSeparator();
    if (!d.unitCaption.isEmpty()) {
        m_view = menu->addAction(d.unitCaption);
        connect(m_view, &QAction::triggered, this, &TfrmBillManage::myView);
    }
    if (d.hasPreStore) {
        m_edit = menu->addAction(QStringLiteral("修改 &M"));
        connect(m_edit, &QAction::triggered, this, &TfrmBillManage::myEdit);
        m_edit->setVisible(false);   // until the window names its entry window
    }
    // A second separator is added only when the view or edit item exists.
    QAction *deleteSection = (m_view || m_edit) ? menu->addSeparator() : nullptr;
    m_delete = menu->addAction(QStringLiteral("删除 &D"));
    // Extra items go before edit if it exists, else before the separator, else before delete; for
    // example, a bill with no unit view and no pre-store puts them directly above "删除 &D".
    m_extraEnd = m_edit ? m_edit : deleteSection ? deleteSection : m_delete;
    connect(m_delete, &QAction::triggered, this, &TfrmBillManage::myDelete);

    // Choosing a row reloads the detail grids for that bill.
    connect(grid(), &ResultGrid::rowChosen, this, &TfrmBillManage::myList);
    resize(1100, 700);
}

void TfrmBillManage::loadDetail(ResultGrid *g, const BillGridDef &d, const QString &num)
{
    // The detail statement is bound to the bill number alone, and an empty number is bound as it
    // is.
    QSqlQuery q = Sql::exec(d.statement, {num});
    g->load(q);
    for (const auto &w : d.widths)
        g->setColumnWidthOf(w.first, w.second);
    for (const QString &h : d.hidden)
        g->setColumnHiddenOf(h);
}

void TfrmBillManage::myList()
{
    // Payment and receipt bills have no detail grids.
    if (!DBGrid2)
        return;
    const QString num = currentNumber();
    try {
        // lines.at(1) is read only when DBGrid3 exists, which happens only for an assembly bill.
        loadDetail(DBGrid2, def().lines.at(0), num);
        if (DBGrid3)
            loadDetail(DBGrid3, def().lines.at(1), num);
        if (DBGrid5)
            loadDetail(DBGrid5, def().settlement, num);
    } catch (const DbError &e) {
        showError(e.text());
    }
}

QAction *TfrmBillManage::addPrintItem(const QString &text, const std::function<void(const QString &)> &print)
{
    auto *a = new QAction(text, this);
    popupMenu()->insertAction(m_printEnd, a);
    // An empty current number, as in an empty list, makes the item do nothing.
    connect(a, &QAction::triggered, this, [this, print] {
        const QString num = currentNumber();
        if (!num.isEmpty())
            print(num);
    });
    return a;
}

QAction *TfrmBillManage::addPopupItem(const QString &text, const std::function<void()> &action)
{
    auto *a = new QAction(text, this);
    popupMenu()->insertAction(m_extraEnd, a);
    connect(a, &QAction::triggered, this, action);
    return a;
}

void TfrmBillManage::myView()
{
    if (currentNumber().isEmpty())
        return;
    Tfrmunits_v dlg(this);
    dlg.UID = grid()->current(QStringLiteral("UID")).toInt();
    dlg.exec();
}

void TfrmBillManage::setReopen(const std::function<TfrmBillEntry *(QWidget *)> &create)
{
    m_reopen = create;
    // The edit item stays hidden until a non-empty factory is set.
    if (m_edit)
        m_edit->setVisible(bool(create));
}

QString TfrmBillManage::editRefusal() const
{
    const QString num = currentNumber();
    if (num.isEmpty())
        return {};
    // Only a pre-stored bill has posted nothing yet; a posted one is corrected by deleting it
    // and entering it again.
    if (grid()->currentText(QStringLiteral("theDel")) == QStringLiteral("是"))
        return QStringLiteral("单号 %1 已删除，不能修改！").arg(num);
    if (grid()->currentText(QStringLiteral("预存")) == QStringLiteral("否"))
        return QStringLiteral("单号 %1 已过账，不能修改！只有预存单可以修改；已过账的单据请删除后重新录入。").arg(num);
    return {};
}

TfrmBillEntry *TfrmBillManage::createEditor()
{
    const QString num = currentNumber();
    // The refusal is checked again here, so callers other than myEdit also get nullptr for posted
    // or deleted bills.
    if (!m_reopen || num.isEmpty() || !editRefusal().isEmpty())
        return nullptr;
    TfrmBillEntry *e = m_reopen(this);
    e->EditNum = num;
    // Saving the re-opened bill refreshes this list.
    e->onReEditSaved = [this] { Ref(); };
    return e;
}

void TfrmBillManage::myEdit()
{
    const QString refusal = editRefusal();
    if (!refusal.isEmpty()) {
        Msg::show(this, refusal);
        return;
    }
    TfrmBillEntry *e = createEditor();
    if (!e)
        return;
    // The caller owns the editor returned by createEditor, so it is deleted after the modal run.
    e->exec();
    delete e;
}

void TfrmBillManage::myDelete()
{
    const QString num = currentNumber();
    // Without the deletion permission or a current row, nothing happens.
    if (!BillDeletion::allowed() || num.isEmpty())
        return;
    // An already deleted bill is skipped without a message.
    if (grid()->currentText(QStringLiteral("theDel")) == QStringLiteral("是"))
        return;
    if (!Msg::question(this, BillDeletion::question(), BillDeletion::caption(), true))
        return;
    try {
        BillDeletion::remove(def().kind, num);
    } catch (const DbError &e) {
        showError(e.text());
    }
    // The list is refreshed even when removal failed, so it shows what the database now holds.
    Ref();
}
