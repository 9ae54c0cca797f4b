/*
 * Implements the shared list window: a search panel and a column of buttons above a result grid
 * and a footer row. query builds the filter from the panel plus appendFilter, and queryWith stores
 * it and runs Ref. Ref loads the grid from statement(), binding fixedValues first, and then
 * schedules the footer. The footer is filled later, keyed by a generation counter so that calls
 * left over from an older refresh or a failure are dropped. Title clicks either sort in memory or
 * re-query through sortStatement.
 */
#include "ui/list_window.h"
#include "storage/db_error.h"
#include "storage/sql.h"
#include "ui/grid_export.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"
#include "ui/search_panel.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// How long the footer waits for the grid's paint before it is filled regardless (a window
// covered by another may not paint).
constexpr int PaintWaitMs = 200;
} // namespace

ListWindow::ListWindow(const QString &caption, QWidget *parent)
    : QWidget(parent), m_search(new SearchPanel(this)), m_grid(new ResultGrid(this)),
      m_popup(new QMenu(this)), m_queryButton(new QPushButton(QStringLiteral("查询"), this)),
      m_closeButton(new QPushButton(QStringLiteral("退出"), this)), m_buttons(new QHBoxLayout),
      m_footerRow(new QHBoxLayout), m_footer(new QLabel(this))
{
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *top = new QHBoxLayout;
    top->addWidget(m_search, 1);
    m_buttons->addWidget(m_queryButton);
    m_buttons->addWidget(m_closeButton);
    auto *side = new QVBoxLayout;
    side->addStretch(1);
    side->addLayout(m_buttons);
    top->addLayout(side);

    m_grid->setToolTip(QStringLiteral("亲，鼠标右键 有惊喜哟！"));

    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_grid, 1);
    m_footerRow->addWidget(m_footer);
    m_footerRow->addStretch(1);
    main->addLayout(m_footerRow);

    connect(m_queryButton, &QPushButton::clicked, this, &ListWindow::query);
    m_grid->setSortHandler([this](int column) { sortBy(column); });
    m_grid->viewport()->installEventFilter(this);
    // Inside the main window the frame is closed, which closes and frees this window too.
    connect(m_closeButton, &QPushButton::clicked, this, [this] {
        // Searches every ancestor, not just the direct parent, for an MDI frame; without one, the
        // window closes itself and WA_DeleteOnClose frees it.
        for (QWidget *p = parentWidget(); p; p = p->parentWidget())
            if (auto *frame = qobject_cast<QMdiSubWindow *>(p)) {
                frame->close();
                return;
            }
        close();
    });
    resize(1000, 600);
}

QPushButton *ListWindow::addButton(const QString &text)
{
    auto *b = new QPushButton(text, this);
    // Inserting at the close button's index keeps "退出" last, however many buttons are added.
    m_buttons->insertWidget(m_buttons->indexOf(m_closeButton), b);
    return b;
}

void ListWindow::setExport(const QString &window)
{
    // A later call only replaces the parameter row name, because the button and the action are
    // created once.
    m_exportWindow = window;
    if (m_excelButton)
        return;
    m_excelButton = new QPushButton(QStringLiteral("Excel"), this);
    m_excelButton->setEnabled(m_queried);
    m_buttons->insertWidget(m_buttons->indexOf(m_queryButton) + 1, m_excelButton);
    m_excelAction = new QAction(QStringLiteral("Excel &E"), this);
    connect(m_excelButton, &QPushButton::clicked, this, &ListWindow::exportList);
    connect(m_excelAction, &QAction::triggered, this, &ListWindow::exportList);
    // attach runs at most once: at once when a search has already run, otherwise from
    // firstQueryDone. A separator divides the action from menu items added earlier.
    auto attach = [this] {
        m_excelButton->setEnabled(true);
        if (!m_popup->isEmpty())
            m_popup->addSeparator();
        m_popup->addAction(m_excelAction);
    };
    if (m_queried)
        attach();
    else
        connect(this, &ListWindow::firstQueryDone, this, attach);
}

void ListWindow::exportList()
{
    if (m_queried && !m_exportWindow.isEmpty())
        GridExport::run(this, m_exportWindow, m_grid->result());
}

void ListWindow::addOption(QWidget *widget)
{
    widget->setParent(this);
    m_buttons->insertWidget(0, widget);
}

QLabel *ListWindow::addFooterLabel()
{
    auto *label = new QLabel(this);
    // count() - 1 is the trailing stretch, so each new label goes right of the earlier ones but
    // stays left of the stretch.
    m_footerRow->insertWidget(m_footerRow->count() - 1, label);
    m_footerRow->setSpacing(30);
    return label;
}

void ListWindow::query()
{
    QString where;
    QVariantList values;
    m_search->build(where, values);
    appendFilter(where, values);
    queryWith(where, values);
}

void ListWindow::queryWith(const QString &where, const QVariantList &values)
{
    Lab_where = where;
    Lab_whereValues = values;
    // first is read before m_queried is set, so the popup is attached and firstQueryDone emitted
    // on one search only.
    const bool first = !m_queried;
    m_queried = true;
    Ref();
    if (first) {
        m_grid->attachPopup(m_popup);
        emit firstQueryDone();
    }
}

void ListWindow::Ref()
{
    if (!m_queried)
        return;
    try {
        m_grid->load(statement(Lab_where), fixedValues() + Lab_whereValues);
        arrangeColumns();
    } catch (const DbError &e) {
        // Moving the generation on drops any totals call still queued for the previous list. The
        // grid is emptied rather than left showing the old rows.
        ++m_totalsGeneration;
        m_totalsPending = m_waitingForPaint = false;
        m_grid->result()->clear();
        showError(e.text());
        return;
    }
    scheduleTotals();
    emit refreshed();
}

void ListWindow::scheduleTotals()
{
    // The figures of the search before are not this search's: the footer stays empty until
    // its own count and sums are in.
    for (int i = 0; i < m_footerRow->count(); ++i)
        if (auto *label = qobject_cast<QLabel *>(m_footerRow->itemAt(i)->widget()))
            label->clear();
    m_totalsPending = true;
    const quint64 generation = ++m_totalsGeneration;
    // A hidden viewport gets no Paint event, so the totals are simply queued. A visible one waits
    // for its paint in eventFilter, with the timer as a fallback.
    if (m_grid->viewport()->isVisible()) {
        // The grid draws its new rows when the event loop next paints; the footer follows.
        m_waitingForPaint = true;
        QTimer::singleShot(PaintWaitMs, this, [this, generation] { runTotals(generation); });
    } else {
        m_waitingForPaint = false;
        QMetaObject::invokeMethod(this, [this, generation] { runTotals(generation); }, Qt::QueuedConnection);
    }
}

bool ListWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Queued from the paint, so the footer's statement runs once the drawn rows are on screen.
    if (m_waitingForPaint && event->type() == QEvent::Paint && watched == m_grid->viewport()) {
        // Clearing the flag means only the first paint after a refresh queues the totals. The
        // timer's call still arrives, but runTotals drops whichever call comes second, because
        // m_totalsPending is already false.
        m_waitingForPaint = false;
        const quint64 generation = m_totalsGeneration;
        QMetaObject::invokeMethod(this, [this, generation] { runTotals(generation); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void ListWindow::runTotals(quint64 generation)
{
    if (!m_totalsPending || generation != m_totalsGeneration)
        return;   // filled already, or the list was searched again since
    m_totalsPending = m_waitingForPaint = false;
    try {
        showTotals();
    } catch (const DbError &e) {
        showError(e.text());
        return;
    }
    emit totalsShown();
}

QString ListWindow::countStatement(const QString &where) const
{
    // With the statement "select a from t where x=?", this gives "select count(*) from (select a
    // from t where x=?) as counted", which binds the same values.
    return QStringLiteral("select count(*) from (%1) as counted").arg(statement(where));
}

void ListWindow::showTotals()
{
    const QVariant n = Sql::scalar(countStatement(Lab_where), fixedValues() + Lab_whereValues);
    m_footer->setText(m_footerCaption + QString::number(n.toLongLong()));
}

void ListWindow::sortBy(int column)
{
    ResultModel *model = m_grid->result();
    // When only part of the list is fetched, nextOrder gives the direction the toggle would reach.
    // The sort mark is set only after the re-query succeeds, so a failure leaves the old mark in
    // place.
    if (model->allFetched()) {
        model->toggleSort(column);
        return;
    }
    const Qt::SortOrder order = model->nextOrder(column);
    const QString field = model->fields().value(column);
    // The field is quoted as an identifier around the wrapped subquery, so sortStatement needs no
    // order clause of its own.
    const QString sorted = QStringLiteral("select * from (%1) as listed order by \"%2\" %3")
                               .arg(sortStatement(Lab_where), field,
                                    order == Qt::AscendingOrder ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    try {
        m_grid->load(sorted, fixedValues() + Lab_whereValues);
    } catch (const DbError &e) {
        showError(e.text());
        return;
    }
    model->setSortMark(column, order);
}

void ListWindow::showError(const QString &text) { Msg::error(this, text); }

std::function<void(QComboBox *)> ListWindow::filler(void (*fill)(QComboBox *))
{
    // A DbError thrown while filling is shown as a message through this window instead of reaching
    // the caller.
    return [this, fill](QComboBox *c) {
        try {
            fill(c);
        } catch (const DbError &e) {
            showError(e.text());
        }
    };
}
