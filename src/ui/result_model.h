#pragma once
// Rows fetched by a list query, shown read-only. Column titles are the query's aliases, which
// are also the names by which commands read the current row ("ID", "单位名称", ...).
// Rows are fetched as the view needs them: the first batch on load, the next ones as the
// user scrolls towards the end (canFetchMore/fetchMore), so a list of hundreds of
// thousands of rows opens at once. A sort reorders the rows in memory and so needs them
// all (fetchAll); a list that may be long re-queries with the order instead and marks the
// title with setSortMark. Ascending: title red and bold; descending: blue and bold.
#include <QAbstractTableModel>
#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class ListCursor;

class ResultModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ResultModel(QObject *parent = nullptr);
    ~ResultModel() override;

    // Replaces the rows with those of the statement, read as rows are needed through a
    // ListCursor (on the server a cursor of its own, so long lists stream); the sort marks
    // are reset. Throws DbError when the statement cannot run (the rows stay as they were).
    void load(const QString &statement, const QVariantList &values);
    // The same for a query already run, which the model takes over (the caller's object is
    // left empty).
    void load(QSqlQuery &query);
    // Replaces the rows with rows held in memory (a window's own findings), all at once.
    void setRows(const QStringList &fields, const QList<QVariantList> &rows);
    void clear();

    static constexpr int BatchSize = 256;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;
    bool fetchAll();     // true when every row is there (false: reading them failed)
    bool allFetched() const { return !m_cursor; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Title click: ascending unless this column is already sorted ascending.
    void toggleSort(int column);
    // The order a title click asks for next on this column.
    Qt::SortOrder nextOrder(int column) const;
    // Marks the title of a column sorted by the query (no rows are moved).
    void setSortMark(int column, Qt::SortOrder order);
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    const QStringList &fields() const { return m_fields; }
    int column(const QString &field) const;                  // -1 when absent
    QVariant value(int row, const QString &field) const;     // invalid when absent
    QString text(int row, const QString &field) const;       // as shown in the grid

    // The text of a column computed from its row (e.g. a quantity in several units), shown
    // and exported (the column still sorts by its value), for every query the model loads
    // until it is set again; an empty function removes it.
    using ColumnText = std::function<QString(const ResultModel &model, int row)>;
    void setColumnText(const QString &field, const ColumnText &text);

signals:
    // Reading further rows failed (the connection to the server dropped): the rows read so
    // far stay, no more follow. Emitted once the fetch has returned.
    void fetchFailed(const QString &text);

public:
    // How numbers read from the database are shown (general decimal by default).
    static void setNumberFormatter(std::function<QString(double)> formatter);
    static QString numberText(double value);

private:
    void start(std::unique_ptr<ListCursor> cursor);
    void fetchRows(int rows);
    QList<QVariantList> read(int rows);

    std::unique_ptr<ListCursor> m_cursor;   // while rows are left to fetch
    bool m_failed = false;                  // reading further rows failed
    QStringList m_fields;
    QList<QVariantList> m_rows;
    QHash<QString, ColumnText> m_columnTexts;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
