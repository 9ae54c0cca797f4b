/*
 * Holds every line of one stock-take in memory and serves it as a table model. m_rows maps each
 * shown row to a line index under the current Show filter, and m_index maps each goods id to its
 * line index. A typed count (setCountText) and a scanned one (countOneMore) both end in
 * lineChanged, which marks the line pending, refreshes or rebuilds the view and emits
 * countsChanged. pendingCounts hands the changed lines to the service; the caller clears them
 * after a successful write, and setLines clears them along with everything else.
 */
#include "bills/stocktake/stock_take_sheet.h"
#include "posting/num_text.h"
#include "storage/sql.h"

#include <algorithm>

StockTakeSheet::StockTakeSheet(QObject *parent) : QAbstractTableModel(parent) {}

QString StockTakeSheet::title(Column column)
{
    static const QStringList titles = {"序号", "商品编码", "商品名称", "规格型号", "单位", "商品分类",
                                       "账面数量", "实盘数量", "盈亏数量", "成本单价", "盈亏金额"};
    return titles.value(int(column));
}

// Replaces all state at once; pending is emptied because the new lines are taken as already
// written. If two lines share a goods id, the later index wins in m_index.
void StockTakeSheet::setLines(const StockTakeLines &lines, bool editable)
{
    beginResetModel();
    m_lines = lines;
    m_editable = editable;
    m_pending.clear();
    m_index.clear();
    for (int i = 0; i < m_lines.size(); ++i)
        m_index.insert(m_lines.at(i).goodsId, i);
    m_rows.clear();
    for (int i = 0; i < m_lines.size(); ++i)
        if (shown(m_lines.at(i)))
            m_rows.append(i);
    endResetModel();
    emit countsChanged();
}

bool StockTakeSheet::shown(const StockTakeLine &l) const
{
    switch (m_show) {
    case Show::All: return true;
    case Show::Counted: return l.isCounted();
    case Show::Uncounted: return !l.isCounted();
    // An uncounted line never counts as differing, however far its book quantity is from zero.
    case Show::Differing: return l.isCounted() && l.variance() != 0;
    }
    // Reached only for a value outside the enumerators.
    return true;
}

void StockTakeSheet::rebuildRows()
{
    // A full reset, since a filter change can drop or add rows anywhere.
    beginResetModel();
    m_rows.clear();
    for (int i = 0; i < m_lines.size(); ++i)
        if (shown(m_lines.at(i)))
            m_rows.append(i);
    endResetModel();
}

void StockTakeSheet::setShow(Show show)
{
    if (show == m_show)
        return;
    m_show = show;
    rebuildRows();
}

int StockTakeSheet::rowOfGoods(qint64 goodsId) const
{
    const auto it = m_index.constFind(goodsId);
    if (it == m_index.cend())
        return -1;
    // Under All, m_rows holds every line index in order, so the row equals the line index and the
    // linear indexOf is skipped; otherwise indexOf gives -1 for a line that is filtered out.
    if (m_show == Show::All)
        return *it;
    return int(m_rows.indexOf(*it));
}

void StockTakeSheet::addLine(const StockTakeLine &line)
{
    // A refused addGoods gives a line with id 0; it and a goods item already on the sheet are
    // ignored.
    if (line.goodsId == 0 || m_index.contains(line.goodsId))
        return;
    const int i = int(m_lines.size());
    const bool visible = shown(line);
    // Only a line the filter shows is announced to views; it goes at the end of m_rows, which
    // keeps m_rows in line order because the new index is the largest.
    if (visible)
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_lines.append(line);
    m_index.insert(line.goodsId, i);
    if (visible) {
        m_rows.append(i);
        endInsertRows();
    }
    emit countsChanged();
}

void StockTakeSheet::lineChanged(int lineIndex)
{
    // The row lookup mirrors rowOfGoods: under Uncounted, counting a line makes shown() false
    // while row is still >= 0, so rebuildRows drops it.
    m_pending.insert(lineIndex);
    // A line may leave or join the rows shown; the whole view follows only then.
    const int row = m_show == Show::All ? lineIndex : int(m_rows.indexOf(lineIndex));
    if (shown(m_lines.at(lineIndex)) != (row >= 0))
        rebuildRows();
    else if (row >= 0)
        emit dataChanged(index(row, Counted), index(row, Amount));
    emit countsChanged();
}

double StockTakeSheet::countOneMore(qint64 goodsId, double step)
{
    const auto it = m_index.constFind(goodsId);
    if (it == m_index.cend())
        return 0;
    StockTakeLine &l = m_lines[*it];
    // An uncounted line starts from 0: scanning a carton with step 24 on it gives 24, a second
    // scan 48, each rounded by Sql::money.
    l.counted = Sql::money(l.counted.value_or(0) + step);
    lineChanged(*it);
    return *l.counted;
}

bool StockTakeSheet::setCountText(int row, const QString &text)
{
    // row is a shown row, mapped to its line through m_rows.
    if (row < 0 || row >= m_rows.size())
        return false;
    const int i = m_rows.at(row);
    StockTakeLine &l = m_lines[i];
    // Blank text sets the line back to not counted, which pendingCounts then sends as an empty
    // optional.
    if (text.trimmed().isEmpty()) {
        l.counted.reset();
    } else {
        double v = 0;
        // A refused text leaves the line's count and the pending set untouched.
        if (!parseNumber(text, &v) || v < 0)
            return false;
        l.counted = Sql::money(v);
    }
    lineChanged(i);
    return true;
}

const StockTakeLine &StockTakeSheet::lineAt(int row) const
{
    // row must be a shown row below rowCount().
    return m_lines.at(m_rows.at(row));
}

StockTakeService::Counts StockTakeSheet::pendingCounts() const
{
    StockTakeService::Counts out;
    // A QSet has no order, so the indexes are sorted to send the counts in line order; each is
    // sent under its line id, not its index.
    QList<int> order(m_pending.cbegin(), m_pending.cend());
    std::sort(order.begin(), order.end());
    for (int i : order)
        out.append({m_lines.at(i).id, m_lines.at(i).counted});
    return out;
}

int StockTakeSheet::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int StockTakeSheet::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StockTakeSheet::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const StockTakeLine &l = m_lines.at(m_rows.at(index.row()));
    // Book and every column after it in the enum hold numbers, so they are right-aligned.
    if (role == Qt::TextAlignmentRole && index.column() >= Book)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (Column(index.column())) {
    case Number: return l.bh;
    case Code: return l.code;
    case Name: return l.name;
    case Spec: return l.spec;
    case Unit: return l.unit;
    case Category: return l.category;
    case Book: return numText(l.book);
    // Counted, Variance and Amount stay empty until the line is counted, so an empty cell tells
    // not counted apart from counted 0.
    case Counted: return l.isCounted() ? numText(*l.counted) : QString();
    case Variance: return l.isCounted() ? numText(l.variance()) : QString();
    case Price: return numText(l.price);
    case Amount: return l.isCounted() ? numText(l.varianceAmount()) : QString();
    case ColumnCount: break;
    }
    return {};
}

QVariant StockTakeSheet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return title(Column(section));
    return section + 1;
}

Qt::ItemFlags StockTakeSheet::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the counted quantity is editable, and only while the sheet was set editable.
    if (m_editable && index.column() == Counted)
        f |= Qt::ItemIsEditable;
    return f;
}

bool StockTakeSheet::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || index.column() != Counted || !m_editable)
        return false;
    if (setCountText(index.row(), value.toString()))
        return true;
    // The refused text goes out with countRefused for the window to report; the line keeps its old
    // count.
    emit countRefused(value.toString());
    return false;
}
