/*
 * Holds a query's field names and rows for Qt views, reading rows from a ListCursor in batches as
 * the view asks through canFetchMore and fetchMore. load hands a cursor to start, which resets the
 * model and reads the first batch; the cursor is kept only while rows remain. Rows may also be set
 * directly and sorted in memory. They are shown through per-column text functions and a
 * process-wide number formatter.
 */
#include "ui/result_model.h"
#include "storage/db_error.h"
#include "storage/list_cursor.h"
#include "storage/sql.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// One formatter is shared by every model and set through setNumberFormatter; it is empty until
// then.
std::function<QString(double)> &formatter()
{
    static std::function<QString(double)> f;
    return f;
}

// Integer and floating types count as numbers; strings, dates and anything else sort and show as
// text.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Numbers before texts, numbers by value, texts by their Unicode order, empty first.
bool lessThan(const QVariant &a, const QVariant &b)
{
    // So 2 sorts before 10 when both are numbers, but "10" before "2" when both are texts.
    const bool an = isNumber(a), bn = isNumber(b);
    if (an && bn)
        return a.toDouble() < b.toDouble();
    if (an != bn)
        return an;
    return a.toString() < b.toString();
}
} // namespace

ResultModel::ResultModel(QObject *parent) : QAbstractTableModel(parent) {}

ResultModel::~ResultModel() = default;

void ResultModel::load(const QString &statement, const QVariantList &values)
{
    start(std::make_unique<ListCursor>(statement, values));
}

void ResultModel::load(QSqlQuery &query)
{
    start(std::make_unique<ListCursor>(std::move(query)));
}

void ResultModel::start(std::unique_ptr<ListCursor> cursor)
{
    beginResetModel();
    m_cursor = std::move(cursor);
    m_failed = false;
    m_fields = m_cursor->fields();
    m_rows.clear();
    m_sortColumn = -1;
    m_sortOrder = Qt::AscendingOrder;
    // If the first batch throws, the cursor is released and the reset is still closed. The model
    // is left with the new fields and no rows, and the exception goes on to the caller.
    try {
        m_rows = read(BatchSize);
    } catch (...) {
        m_cursor.reset();
        endResetModel();
        throw;
    }
    endResetModel();
}

void ResultModel::setRows(const QStringList &fields, const QList<QVariantList> &rows)
{
    beginResetModel();
    // Without a cursor, canFetchMore is false and these rows are all there will be.
    m_cursor.reset();
    m_failed = false;
    m_fields = fields;
    m_rows = rows;
    m_sortColumn = -1;
    m_sortOrder = Qt::AscendingOrder;
    endResetModel();
}

void ResultModel::clear()
{
    beginResetModel();
    m_cursor.reset();
    m_failed = false;
    m_fields.clear();
    m_rows.clear();
    m_sortColumn = -1;
    endResetModel();
}

// Reads up to `rows` more rows (every row left: the cursor's rest, which it may read with a
// plan of its own); at the end the cursor is released.
QList<QVariantList> ResultModel::read(int rows)
{
    // The largest int stands for all remaining rows; fetchAll passes it.
    QList<QVariantList> out =
        rows == std::numeric_limits<int>::max() ? m_cursor->fetchRest() : m_cursor->fetch(rows);
    // Releasing the cursor at its end is what makes canFetchMore turn false.
    if (m_cursor->atEnd())
        m_cursor.reset();
    return out;
}

bool ResultModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_cursor;
}

void ResultModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        fetchRows(BatchSize);
}

bool ResultModel::fetchAll()
{
    // Every row left in one insertion: the view lays out its rows once, not once a batch.
    if (canFetchMore())
        fetchRows(std::numeric_limits<int>::max());
    // The result is false once any fetch has failed since the last load, setRows or clear, even a
    // failure from an earlier fetchMore.
    return !m_failed;
}

void ResultModel::fetchRows(int rows)
{
    QList<QVariantList> added;
    try {
        added = read(rows);
    } catch (const DbError &e) {
        m_cursor.reset();
        m_failed = true;
        // The view asks for rows while it paints: the failure is told once that is over.
        QMetaObject::invokeMethod(this, [this, text = e.text()] { emit fetchFailed(text); }, Qt::QueuedConnection);
        return;
    }
    // Without this check, an empty batch would call beginInsertRows with last below first.
    if (added.isEmpty())
        return;
    // With 100 rows held and 30 read, rows 100 to 129 are inserted.
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(added.size()) - 1);
    m_rows.append(added);
    endInsertRows();
}

int ResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant ResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_fields.size())
        return {};
    const QVariant &v = m_rows.at(index.row()).at(index.column());
    // A computed column shows and exports its text; it sorts by the value beneath.
    if (!m_columnTexts.isEmpty() && (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::UserRole)) {
        const auto t = m_columnTexts.constFind(m_fields.at(index.column()));
        if (t != m_columnTexts.cend())
            return (*t)(*this, index.row());
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        // Null shows as empty text and numbers go through numberText, while UserRole returns the
        // stored value unchanged.
        if (v.isNull())
            return QString();
        if (isNumber(v))
            return numberText(v.toDouble());
        return v.toString();
    }
    if (role == Qt::UserRole)
        return v;
    return {};
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_fields.at(section);
    // Colour and font are answered only for the marked sort column; other sections fall back to
    // the view's defaults.
    if (section == m_sortColumn) {
        if (role == Qt::ForegroundRole)
            return QBrush(m_sortOrder == Qt::AscendingOrder ? QColor(Qt::red) : QColor(Qt::blue));
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
    }
    return {};
}

void ResultModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_fields.size())
        return;
    // All rows are fetched first so the sort covers the whole result, not just the batches read.
    // stable_sort keeps rows with equal keys in their fetched order.
    fetchAll();
    emit layoutAboutToBeChanged();
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const QVariantList &a, const QVariantList &b) {
        return order == Qt::AscendingOrder ? lessThan(a.at(column), b.at(column))
                                           : lessThan(b.at(column), a.at(column));
    });
    m_sortColumn = column;
    m_sortOrder = order;
    emit layoutChanged();
    // All sections are refreshed, since the mark may have moved from another column.
    emit headerDataChanged(Qt::Horizontal, 0, int(m_fields.size()) - 1);
}

Qt::SortOrder ResultModel::nextOrder(int column) const
{
    // A first click on a column sorts ascending, a second descending, a third ascending again; a
    // click on another column always starts ascending.
    const bool ascNow = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder;
    return ascNow ? Qt::DescendingOrder : Qt::AscendingOrder;
}

void ResultModel::toggleSort(int column)
{
    sort(column, nextOrder(column));
}

void ResultModel::setSortMark(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    emit headerDataChanged(Qt::Horizontal, 0, int(m_fields.size()) - 1);
}

int ResultModel::column(const QString &field) const
{
    // The match is case-insensitive; with duplicate aliases the first column wins.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ResultModel::value(int row, const QString &field) const
{
    const int c = column(field);
    if (c < 0 || row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).at(c);
}

QString ResultModel::text(int row, const QString &field) const
{
    const int c = column(field);
    if (c < 0)
        return {};
    // The text goes through data, so computed texts and number formatting apply. An out-of-range
    // row gives an invalid index and so an empty text.
    return data(index(row, c), Qt::DisplayRole).toString();
}

void ResultModel::setColumnText(const QString &field, const ColumnText &text)
{
    // An empty function removes the column's text.
    if (text)
        m_columnTexts.insert(field, text);
    else
        m_columnTexts.remove(field);
}

void ResultModel::setNumberFormatter(std::function<QString(double)> f) { formatter() = std::move(f); }

QString ResultModel::numberText(double value)
{
    if (formatter())
        return formatter()(value);
    // Zero, -0.0 included, shows as "0". Other values use up to 15 significant digits, so
    // 1234567.5 shows in full and 1e20 as "1e+20".
    if (value == 0.0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}
