#pragma once
// Read-only grid over a ResultModel: whole-row selection, title click sorts the fetched
// rows (ascending red, descending blue), columns are addressed by their query alias.
// The pop-up menu is attached only when a window says so (after its first query).
// New rows (a query, a refresh, a sort) make the first row current; a click with either
// button makes the clicked row current, a right click before its pop-up menu opens.
// Each of these says rowChosen, which the grids showing the current row's details follow.
// Ctrl+End goes to the last row of the whole list: the rows not fetched yet are read at
// once (ResultModel::fetchAll), not a batch per step of the scroll bar.
#include "ui/result_model.h"

#include <QTableView>
#include <functional>

class QMenu;

class ResultGrid : public QTableView
{
    Q_OBJECT
public:
    explicit ResultGrid(QWidget *parent = nullptr);

    ResultModel *result() const { return m_model; }
    // The rows of the statement, read as the grid needs them (ResultModel::load); the first
    // row becomes current. Throws DbError when the statement cannot run.
    void load(const QString &statement, const QVariantList &values = {});
    void load(QSqlQuery &query);          // the same for a query already run

    void setColumnWidthOf(const QString &field, int width);
    void setColumnHiddenOf(const QString &field, bool hidden = true);
    bool isColumnHiddenOf(const QString &field) const;

    bool hasRows() const { return m_model->rowCount() > 0; }
    int currentRowIndex() const;          // -1 when no row is current
    QVariant current(const QString &field) const;
    QString currentText(const QString &field) const;
    void selectRowAt(int row);
    bool selectRowWhere(const QString &field, const QVariant &value);

    void setSortable(bool on) { m_sortable = on; }
    // What a title click does instead of sorting the fetched rows (a list window re-queries).
    void setSortHandler(std::function<void(int column)> handler) { m_sortHandler = std::move(handler); }
    void attachPopup(QMenu *menu);        // shown on right click from now on
    QMenu *popup() const { return m_popup; }

signals:
    void rowActivated();                  // double click on a row
    void rowChosen();                     // the current row was set by new rows or a click

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void chooseFirstRow();
    void arrangeColumns(const QStringList &oldFields);

    ResultModel *m_model;
    QMenu *m_popup = nullptr;
    bool m_sortable = true;
    std::function<void(int)> m_sortHandler;
};
