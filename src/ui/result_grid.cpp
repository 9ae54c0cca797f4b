/*
 * Wraps a ResultModel in a single-selection, read-only table and turns the model's and view's
 * signals into rowChosen and rowActivated. Loading goes through the model, after which
 * arrangeColumns resets the columns only when the field list changed. The model's reset or
 * relayout then makes the first row current. Header clicks go to the sort handler or to the
 * model's own toggleSort, and fetch failures become error messages.
 */
#include "ui/result_grid.h"

#include "ui/message_layer.h"

#include <QHeaderView>
#include <QMenu>

ResultGrid::ResultGrid(QWidget *parent) : QTableView(parent), m_model(new ResultModel(this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // With sorting off, header clicks do nothing; a handler, when set, replaces the model's sort
    // entirely.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (!m_sortable)
            return;
        if (m_sortHandler)
            m_sortHandler(section);
        else
            m_model->toggleSort(section);
    });
    // Only resets and relayouts (a load or a sort) move to the first row. Rows added by fetching
    // more leave the current row where it is.
    connect(m_model, &QAbstractItemModel::modelReset, this, &ResultGrid::chooseFirstRow);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &ResultGrid::chooseFirstRow);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            emit rowChosen();
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            emit rowActivated();
    });
    // The message uses the default error caption; the model queues the signal, so it arrives after
    // painting.
    connect(m_model, &ResultModel::fetchFailed, this, [this](const QString &text) { Msg::error(this, text); });
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (!m_popup)
            return;
        // The pop-up's commands act on the row under the pointer, shown as current first.
        const QModelIndex i = indexAt(pos);
        if (i.isValid()) {
            selectRowAt(i.row());
            emit rowChosen();
        }
        // The menu opens even over empty space, where no row is made current first.
        m_popup->popup(viewport()->mapToGlobal(pos));
    });
}

void ResultGrid::load(const QString &statement, const QVariantList &values)
{
    // When the fields are the same as before, as on a refresh of the same statement, the widths
    // and hidden columns a window set are kept.
    const QStringList oldFields = m_model->fields();
    m_model->load(statement, values);
    arrangeColumns(oldFields);
}

void ResultGrid::load(QSqlQuery &query)
{
    const QStringList oldFields = m_model->fields();
    m_model->load(query);
    arrangeColumns(oldFields);
}

// New columns (another statement) start visible at the default width.
void ResultGrid::arrangeColumns(const QStringList &oldFields)
{
    if (m_model->fields() != oldFields) {
        for (int c = 0; c < m_model->columnCount(); ++c) {
            setColumnHidden(c, false);
            setColumnWidth(c, 100);
        }
    }
}

void ResultGrid::chooseFirstRow()
{
    // A row index kept from the rows before would now address another row.
    if (m_model->rowCount() > 0)
        selectRowAt(0);
    else
        setCurrentIndex({});
    // rowChosen is emitted even when no row is left, so followers hear of an empty list too.
    emit rowChosen();
}

void ResultGrid::selectRowAt(int row)
{
    // Out-of-range rows, -1 included, are ignored and the current row stays.
    if (row < 0 || row >= m_model->rowCount())
        return;
    setCurrentIndex(m_model->index(row, 0));
    selectRow(row);
}

void ResultGrid::setColumnWidthOf(const QString &field, int width)
{
    const int c = m_model->column(field);
    if (c >= 0)
        setColumnWidth(c, width);
}

void ResultGrid::setColumnHiddenOf(const QString &field, bool hidden)
{
    const int c = m_model->column(field);
    if (c >= 0)
        setColumnHidden(c, hidden);
}

bool ResultGrid::isColumnHiddenOf(const QString &field) const
{
    const int c = m_model->column(field);
    // A field the query does not have counts as hidden.
    return c < 0 || isColumnHidden(c);
}

int ResultGrid::currentRowIndex() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

QVariant ResultGrid::current(const QString &field) const
{
    return m_model->value(currentRowIndex(), field);
}

QString ResultGrid::currentText(const QString &field) const
{
    const int r = currentRowIndex();
    return r < 0 ? QString() : m_model->text(r, field);
}

QModelIndex ResultGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Fetching first lets the base class find the true last row.
    if (action == MoveEnd && (modifiers & Qt::ControlModifier))
        m_model->fetchAll();   // a failure is told through fetchFailed; the rows read stay
    return QTableView::moveCursor(action, modifiers);
}

bool ResultGrid::selectRowWhere(const QString &field, const QVariant &value)
{
    // Rows not fetched yet are fetched as the search reaches them.
    for (int r = 0; r < m_model->rowCount() || m_model->canFetchMore(); ++r) {
        if (r >= m_model->rowCount())
            m_model->fetchMore();
        if (r < m_model->rowCount() && m_model->value(r, field).toString() == value.toString()) {
            selectRowAt(r);
            return true;
        }
    }
    return false;
}

void ResultGrid::attachPopup(QMenu *menu) { m_popup = menu; }
