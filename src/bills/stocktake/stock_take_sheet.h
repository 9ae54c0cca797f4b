#pragma once
// The lines of one stock-take as the count window shows and edits them: every line in
// memory (a count of a whole warehouse has tens of thousands), the counted quantity the only
// editable cell, a view of all lines or only the counted, uncounted or differing ones, and
// the counts typed since the last 暂存 kept apart so that only they are written.
#include "bills/stocktake/stock_take.h"
#include "bills/stocktake/stock_take_service.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>

class StockTakeSheet : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Number, Code, Name, Spec, Unit, Category, Book, Counted, Variance, Price, Amount, ColumnCount };
    enum class Show { All, Counted, Uncounted, Differing };

    explicit StockTakeSheet(QObject *parent = nullptr);

    // The count's lines (none: an empty sheet); editable while `editable`.
    void setLines(const StockTakeLines &lines, bool editable);
    const StockTakeLines &lines() const { return m_lines; }
    void setShow(Show show);
    Show show() const { return m_show; }

    // The shown row of a goods item, -1 when it is not on the count or not shown.
    int rowOfGoods(qint64 goodsId) const;
    bool hasGoods(qint64 goodsId) const { return m_index.contains(goodsId); }
    void addLine(const StockTakeLine &line);     // a goods item just put on the count
    // One more counted (a scan in 扫描计数 mode): `step` base units, the rate of the
    // scanned barcode's unit (a carton of 24 counts 24); returns the new count.
    double countOneMore(qint64 goodsId, double step = 1);
    // Sets a line's counted quantity from a typed text: empty clears it; false when the
    // text is no number or below zero.
    bool setCountText(int row, const QString &text);
    const StockTakeLine &lineAt(int row) const;

    StockTakeService::Counts pendingCounts() const;
    bool hasPending() const { return !m_pending.isEmpty(); }
    void clearPending() { m_pending.clear(); }

    StockTakeVariance variance() const { return StockTakeVariance::of(m_lines); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    static QString title(Column column);

signals:
    void countsChanged();
    // A typed count that is no number or below zero; the line keeps its count.
    void countRefused(const QString &text);

private:
    bool shown(const StockTakeLine &line) const;
    void rebuildRows();
    void lineChanged(int lineIndex);

    StockTakeLines m_lines;
    QList<int> m_rows;                 // shown row -> line index
    QHash<qint64, int> m_index;        // goods -> line index
    QSet<int> m_pending;               // line indexes typed since the last save
    Show m_show = Show::All;
    bool m_editable = false;
};
