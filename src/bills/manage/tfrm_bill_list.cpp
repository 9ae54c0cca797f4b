/*
 * Builds a bill or bill-line list window from a BillListDef. The constructor creates the search
 * filters in the definition's order and replaces the footer with a status row that holds the count
 * label and one label per sum. Each filter's caption is recorded with its tick box and input, so
 * later code can find them by caption. The list, sort and totals statements come from BillLists,
 * bound with the warehouse values first and then the search's own values. arrangeColumns and
 * showTotals apply the definition's widths and hidden fields and hide cost data from users whose
 * cost is hidden.
 */
#include "bills/manage/tfrm_bill_list.h"
#include "posting/num_text.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "ui/db_com.h"
#include "ui/result_grid.h"
#include "ui/search_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSqlQuery>

namespace {
// A drop-down calendar editor that shows dates as "yyyy-MM-dd", the same text the date filter
// binds.
QDateEdit *datePicker(const QDate &date, QWidget *parent)
{
    auto *d = new QDateEdit(date, parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}
} // namespace

TfrmBillList::TfrmBillList(const BillListDef &def, QWidget *parent) : ListWindow(def.caption, parent), m_def(def)
{
    ResultModel::setNumberFormatter(numText);
    setFooterCaption(m_def.countCaption);
    buildFilters();

    // Status line: the count, then the sums.
    Label1 = footer();
    auto *status = new QWidget(this);
    auto *row = new QHBoxLayout(status);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(30);
    layout()->replaceWidget(footer(), status);
    row->addWidget(Label1);
    // Labels are created in sumCaptions order, so label i shows the sum in column i + 1 of the
    // totals query.
    for (qsizetype i = 0; i < m_def.sumCaptions.size(); ++i) {
        auto *l = new QLabel(this);
        row->addWidget(l);
        sumLabels.append(l);
    }
    row->addStretch(1);
}

void TfrmBillList::buildFilters()
{
    SearchPanel *s = search();
    // Wraps a combo filler so that a DbError raised while filling is shown as an error and does
    // not propagate out of the search panel.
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
            // The pickers start one month back and at today, for example 2024-02-20 to 2024-03-20.
            const QDateTime now = QDateTime::currentDateTime();
            DateTimePicker1 = datePicker(now.addMonths(-1).date(), pair);
            DateTimePicker2 = datePicker(now.date(), pair);
            h->addWidget(DateTimePicker1);
            h->addWidget(new QLabel(QStringLiteral("至："), pair));
            h->addWidget(DateTimePicker2);
            QDateEdit *from = DateTimePicker1, *to = DateTimePicker2;
            // The custom filter binds the two dates as strings, in order, into the fragment.
            box = s->addCustom(f.caption, pair, f.fragment, [from, to] {
                return QVariantList{from->date().toString(QStringLiteral("yyyy-MM-dd")),
                                    to->date().toString(QStringLiteral("yyyy-MM-dd"))};
            });
            box->setChecked(f.ticked);
            // Picking any date ticks the date box, so the next search uses the new range.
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
        // Flag-like filters have no input widget; their tick box comes from addFlag.
        case BillFilter::Deleted:
            box = s->addFlag(f.caption, f.fragment, f.otherwise);
            break;
        }
        // Every other filter uses the tick box the panel made for its input.
        if (!box)
            box = s->checkFor(input);
        // Boxes are recorded for every filter, but inputs only where one exists, so filterInput
        // returns nullptr for flag filters.
        m_boxes.append({f.caption, box});
        if (input)
            m_inputs.append({f.caption, input});
    }
}

QCheckBox *TfrmBillList::filterBox(const QString &caption) const
{
    // The first filter with a matching caption wins.
    for (const auto &b : m_boxes)
        if (b.first == caption)
            return b.second;
    return nullptr;
}

QWidget *TfrmBillList::filterInput(const QString &caption) const
{
    for (const auto &i : m_inputs)
        if (i.first == caption)
            return i.second;
    return nullptr;
}

QString TfrmBillList::currentNumber() const { return grid()->currentText(QStringLiteral("单号")); }

QString TfrmBillList::statement(const QString &where) const { return BillLists::listStatement(m_def, where); }

QString TfrmBillList::sortStatement(const QString &where) const { return BillLists::sortStatement(m_def, where); }

QVariantList TfrmBillList::fixedValues() const
{
    // Only warehouse-restricted definitions bind the signed-in user's warehouse values; showTotals
    // puts them ahead of the search values.
    return m_def.wareRestricted ? BillLists::wareValues() : QVariantList();
}

void TfrmBillList::arrangeColumns()
{
    // The bill number is shown whole ("CG240320-0001").
    grid()->setColumnWidthOf(QStringLiteral("单号"), 120);
    // These widths come after the 120-pixel default, so a definition that lists "单号" overrides it.
    for (const auto &w : m_def.widths)
        grid()->setColumnWidthOf(w.first, w.second);
    for (const QString &h : m_def.hidden)
        grid()->setColumnHiddenOf(h);
    if (Globals::costHidden())
        for (const QString &c : m_def.costFields)
            grid()->setColumnHiddenOf(c);
    grid()->setSortable(m_def.sortable);
}

void TfrmBillList::showTotals()
{
    // Column 0 is the count and columns 1 onwards are the sums, in sumCaptions order.
    QSqlQuery q = Sql::exec(BillLists::totalsStatement(m_def, Lab_where), fixedValues() + Lab_whereValues);
    q.next();
    Label1->setText(m_def.countCaption + QString::number(q.value(0).toLongLong()));
    for (qsizetype i = 0; i < sumLabels.size(); ++i) {
        const QVariant v = q.value(int(i) + 1);
        // A null sum, for example a sum over no rows, leaves the caption with no number.
        sumLabels[i]->setText(m_def.sumCaptions.at(i) + (v.isNull() ? QString() : sumText(v.toDouble())));
    }

    // A user whose cost is hidden sees no sum of cost or profit.
    for (qsizetype i = 0; i < sumLabels.size() && Globals::costHidden(); ++i)
        if (m_def.costFields.contains(Sql::fieldName(q, int(i) + 1))) {
            sumLabels[i]->clear();
            sumLabels[i]->hide();
        }
}
