#include "bills/manage/tfrm_bill_manage.h"
#include "bills/entry/tfrm_bill_entry.h"
#include "bills/manage/bill_deletion.h"
#include "masterdata/tfrm_units_v.h"
#include "posting/num_text.h"
#include "storage/db_error.h"
#include "storage/sql.h"
#include "ui/db_com.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"
#include "ui/search_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QSqlQuery>

namespace {
const QString kNumber = QStringLiteral("单号");

QDateEdit *datePicker(const QDate &date, QWidget *parent)
{
    auto *d = new QDateEdit(date, parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}
} // namespace

TfrmBillManage::TfrmBillManage(BillKind kind, QWidget *parent)
    : ListWindow(BillLists::def(kind).caption, parent), m_def(BillLists::def(kind))
{
    ResultModel::setNumberFormatter(numText);
    setFooterCaption(m_def.countCaption);
    buildFilters();

    // The list above, the detail grids below it, each part resizable; a payment or receipt
    // bill has none.
    if (!m_def.lines.isEmpty()) {
        auto *split = new QSplitter(Qt::Vertical, this);
        layout()->replaceWidget(grid(), split);
        split->addWidget(grid());
        DBGrid2 = new ResultGrid(this);
        DBGrid2->setSortable(false);
        if (m_def.kind == BillKind::CZ) {
            DBGrid3 = new ResultGrid(this);
            DBGrid3->setSortable(false);
            split->addWidget(DBGrid2);
            split->addWidget(DBGrid3);
        } else if (!m_def.settlement.statement.isEmpty()) {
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
        split->setStretchFactor(0, 3);
        for (int i = 1; i < split->count(); ++i)
            split->setStretchFactor(i, 1);
    }

    // Status line: the count, then the sums.
    Label1 = footer();
    auto *status = new QWidget(this);
    auto *row = new QHBoxLayout(status);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(30);
    layout()->replaceWidget(footer(), status);
    row->addWidget(Label1);
    QLabel **sums[] = {&Label2, &Label3, &Label4};
    for (qsizetype i = 0; i < m_def.sumCaptions.size() && i < 3; ++i) {
        *sums[i] = new QLabel(this);
        row->addWidget(*sums[i]);
    }
    row->addStretch(1);

    QMenu *menu = popupMenu();
    m_printEnd = menu->addSeparator();
    if (!m_def.unitCaption.isEmpty()) {
        m_view = menu->addAction(m_def.unitCaption);
        connect(m_view, &QAction::triggered, this, &TfrmBillManage::myView);
    }
    if (m_def.hasPreStore) {
        m_edit = menu->addAction(QStringLiteral("修改 &M"));
        connect(m_edit, &QAction::triggered, this, &TfrmBillManage::myEdit);
        m_edit->setVisible(false);   // until the window names its entry window
    }
    QAction *deleteSection = (m_view || m_edit) ? menu->addSeparator() : nullptr;
    m_delete = menu->addAction(QStringLiteral("删除 &D"));
    m_extraEnd = m_edit ? m_edit : deleteSection ? deleteSection : m_delete;
    connect(m_delete, &QAction::triggered, this, &TfrmBillManage::myDelete);

    connect(this, &ListWindow::refreshed, this, &TfrmBillManage::myList);
    connect(grid(), &QAbstractItemView::clicked, this, &TfrmBillManage::myList);
    resize(1100, 700);
}

void TfrmBillManage::buildFilters()
{
    SearchPanel *s = search();
    const auto fill = [this](void (*filler)(QComboBox *)) {
        return [this, filler](QComboBox *c) {
            try {
                filler(c);
            } catch (const DbError &e) {
                showError(e.text());
            }
        };
    };
    for (const BillFilter &f : m_def.filters) {
        QWidget *input = nullptr;
        QCheckBox *box = nullptr;
        switch (f.input) {
        case BillFilter::Dates: {
            auto *pair = new QWidget(this);
            auto *h = new QHBoxLayout(pair);
            h->setContentsMargins(0, 0, 0, 0);
            const QDateTime now = QDateTime::currentDateTime();
            DateTimePicker1 = datePicker(now.addMonths(-1).date(), pair);
            DateTimePicker2 = datePicker(now.date(), pair);
            h->addWidget(DateTimePicker1);
            h->addWidget(new QLabel(QStringLiteral("至："), pair));
            h->addWidget(DateTimePicker2);
            QDateEdit *from = DateTimePicker1, *to = DateTimePicker2;
            box = s->addCustom(f.caption, pair, f.fragment, [from, to] {
                return QVariantList{from->date().toString(QStringLiteral("yyyy-MM-dd")),
                                    to->date().toString(QStringLiteral("yyyy-MM-dd"))};
            });
            box->setChecked(f.ticked);
            for (QDateEdit *d : {from, to})
                connect(d, &QDateEdit::dateChanged, box, [box] { box->setChecked(true); });
            input = pair;
            break;
        }
        case BillFilter::Text:
            input = s->addText(f.caption, f.fragment, SearchPanel::Contains);
            break;
        case BillFilter::Ware:
            input = s->addCombo(f.caption, f.fragment, fill(&DBComWare));
            break;
        case BillFilter::Staff:
            input = s->addCombo(f.caption, f.fragment, fill(&DBComStaff));
            break;
        case BillFilter::User:
            input = s->addCombo(f.caption, f.fragment, fill(&DBComUser));
            break;
        case BillFilter::Account:
            input = s->addCombo(f.caption, f.fragment, fill(&DBComAccount));
            break;
        case BillFilter::Flag:
        case BillFilter::Deleted:
            box = s->addFlag(f.caption, f.fragment, f.otherwise);
            break;
        }
        if (!box)
            box = s->checkFor(input);
        m_boxes.append({f.caption, box});
        if (input)
            m_inputs.append({f.caption, input});
    }
}

QCheckBox *TfrmBillManage::filterBox(const QString &caption) const
{
    for (const auto &b : m_boxes)
        if (b.first == caption)
            return b.second;
    return nullptr;
}

QWidget *TfrmBillManage::filterInput(const QString &caption) const
{
    for (const auto &i : m_inputs)
        if (i.first == caption)
            return i.second;
    return nullptr;
}

QString TfrmBillManage::statement(const QString &where) const { return BillLists::listStatement(m_def, where); }

QVariantList TfrmBillManage::fixedValues() const
{
    return m_def.wareRestricted ? BillLists::wareValues() : QVariantList();
}

void TfrmBillManage::arrangeColumns()
{
    for (const auto &w : m_def.widths)
        grid()->setColumnWidthOf(w.first, w.second);
    for (const QString &h : m_def.hidden)
        grid()->setColumnHiddenOf(h);
    grid()->setSortable(m_def.sortable);
}

void TfrmBillManage::showTotals()
{
    QSqlQuery q = Sql::exec(BillLists::totalsStatement(m_def, Lab_where), fixedValues() + Lab_whereValues);
    q.next();
    Label1->setText(m_def.countCaption + QString::number(q.value(0).toLongLong()));
    const QList<QLabel *> sums = {Label2, Label3, Label4};
    for (int i = 0; i < m_def.sumCaptions.size() && i < sums.size(); ++i) {
        const QVariant v = q.value(i + 1);
        sums[i]->setText(m_def.sumCaptions.at(i) + (v.isNull() ? QString() : numText(v.toDouble())));
    }
}

QString TfrmBillManage::currentNumber() const { return grid()->currentText(kNumber); }

void TfrmBillManage::loadDetail(ResultGrid *g, const BillGridDef &d, const QString &num)
{
    QSqlQuery q = Sql::exec(d.statement, {num});
    g->load(q);
    for (const auto &w : d.widths)
        g->setColumnWidthOf(w.first, w.second);
    for (const QString &h : d.hidden)
        g->setColumnHiddenOf(h);
}

void TfrmBillManage::myList()
{
    if (!DBGrid2)
        return;
    const QString num = currentNumber();
    try {
        loadDetail(DBGrid2, m_def.lines.at(0), num);
        if (DBGrid3)
            loadDetail(DBGrid3, m_def.lines.at(1), num);
        if (DBGrid5)
            loadDetail(DBGrid5, m_def.settlement, num);
    } catch (const DbError &e) {
        showError(e.text());
    }
}

QAction *TfrmBillManage::addPrintItem(const QString &text, const std::function<void(const QString &)> &print)
{
    auto *a = new QAction(text, this);
    popupMenu()->insertAction(m_printEnd, a);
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
    if (m_edit)
        m_edit->setVisible(bool(create));
}

TfrmBillEntry *TfrmBillManage::createEditor()
{
    const QString num = currentNumber();
    if (!m_reopen || num.isEmpty() || grid()->currentText(QStringLiteral("预存")) == QStringLiteral("否")
        || grid()->currentText(QStringLiteral("theDel")) == QStringLiteral("是"))
        return nullptr;
    TfrmBillEntry *e = m_reopen(this);
    e->EditNum = num;
    e->onReEditSaved = [this] { Ref(); };
    return e;
}

void TfrmBillManage::myEdit()
{
    TfrmBillEntry *e = createEditor();
    if (!e)
        return;
    e->exec();
    delete e;
}

void TfrmBillManage::myDelete()
{
    const QString num = currentNumber();
    if (!BillDeletion::allowed() || num.isEmpty())
        return;
    if (grid()->currentText(QStringLiteral("theDel")) == QStringLiteral("是"))
        return;
    if (!Msg::question(this, BillDeletion::question(), BillDeletion::caption(), true))
        return;
    try {
        BillDeletion::remove(m_def.kind, num);
    } catch (const DbError &e) {
        showError(e.text());
    }
    Ref();
}
