#include "ui/result_model.h"
#include "storage/sql.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace {
std::function<QString(double)> &formatter()
{
    static std::function<QString(double)> f;
    return f;
}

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
    const bool an = isNumber(a), bn = isNumber(b);
    if (an && bn)
        return a.toDouble() < b.toDouble();
    if (an != bn)
        return an;
    return a.toString() < b.toString();
}
} // namespace

ResultModel::ResultModel(QObject *parent) : QAbstractTableModel(parent) {}

void ResultModel::load(QSqlQuery &query)
{
    beginResetModel();
    m_query.finish();
    m_fields.clear();
    m_rows.clear();
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i)
        m_fields.append(Sql::fieldName(query, i));
    m_query = std::move(query);
    m_sortColumn = -1;
    m_sortOrder = Qt::AscendingOrder;
    m_rows = read(BatchSize);
    endResetModel();
}

void ResultModel::setRows(const QStringList &fields, const QList<QVariantList> &rows)
{
    beginResetModel();
    m_query.finish();
    m_query = QSqlQuery();
    m_fields = fields;
    m_rows = rows;
    m_sortColumn = -1;
    m_sortOrder = Qt::AscendingOrder;
    endResetModel();
}

void ResultModel::clear()
{
    beginResetModel();
    m_query.finish();
    m_query = QSqlQuery();
    m_fields.clear();
    m_rows.clear();
    m_sortColumn = -1;
    endResetModel();
}

// Reads up to `rows` more rows; at the end (or when the statement was aborted by a write
// rolled back on the connection) the query is finished and released.
QList<QVariantList> ResultModel::read(int rows)
{
    QList<QVariantList> out;
    while (int(out.size()) < rows) {
        if (!m_query.isActive() || !m_query.next()) {
            m_query.finish();
            m_query = QSqlQuery();
            break;
        }
        QVariantList row;
        row.reserve(m_fields.size());
        for (int i = 0; i < m_fields.size(); ++i)
            row.append(m_query.value(i));
        out.append(row);
    }
    return out;
}

bool ResultModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_query.isActive();
}

void ResultModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    const QList<QVariantList> added = read(BatchSize);
    if (added.isEmpty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(added.size()) - 1);
    m_rows.append(added);
    endInsertRows();
}

void ResultModel::fetchAll()
{
    while (canFetchMore())
        fetchMore();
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
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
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
    fetchAll();
    emit layoutAboutToBeChanged();
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const QVariantList &a, const QVariantList &b) {
        return order == Qt::AscendingOrder ? lessThan(a.at(column), b.at(column))
                                           : lessThan(b.at(column), a.at(column));
    });
    m_sortColumn = column;
    m_sortOrder = order;
    emit layoutChanged();
    emit headerDataChanged(Qt::Horizontal, 0, int(m_fields.size()) - 1);
}

Qt::SortOrder ResultModel::nextOrder(int column) const
{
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
    return data(index(row, c), Qt::DisplayRole).toString();
}

void ResultModel::setNumberFormatter(std::function<QString(double)> f) { formatter() = std::move(f); }

QString ResultModel::numberText(double value)
{
    if (formatter())
        return formatter()(value);
    if (value == 0.0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}
