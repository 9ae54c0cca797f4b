#pragma once
// Rows fetched by a list query, shown read-only. Column titles are the query's aliases, which
// are also the names by which commands read the current row ("ID", "单位名称", ...).
// A title click sorts the fetched rows: first ascending (title red and bold), then
// descending (title blue and bold); no new query is run.
#include <QAbstractTableModel>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <functional>

class ResultModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ResultModel(QObject *parent = nullptr);

    // Replaces the rows with everything the query returns; the sort marks are reset.
    void load(QSqlQuery &query);
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Title click: ascending unless this column is already sorted ascending.
    void toggleSort(int column);
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    const QStringList &fields() const { return m_fields; }
    int column(const QString &field) const;                  // -1 when absent
    QVariant value(int row, const QString &field) const;     // invalid when absent
    QString text(int row, const QString &field) const;       // as shown in the grid

    // How numbers read from the database are shown (general decimal by default).
    static void setNumberFormatter(std::function<QString(double)> formatter);
    static QString numberText(double value);

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
