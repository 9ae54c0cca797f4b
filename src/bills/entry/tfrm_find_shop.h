#pragma once
// Goods lookup ("商品查找 上下键选择 回车键确认", caption set by the opener). The opener
// builds the query and decides by the number of rows whether to show it; a pick (Enter,
// double-click) writes the current row into the opener's current grid line by the mode
// tag; "全选 &A" writes every row into the free lines from the current one down.
#include "bills/entry/lookup_modes.h"

#include <QDialog>
#include <QMap>

class GoodsPickTarget;
class QKeyEvent;
class ResultGrid;

// Keys of the lookup grids: Enter picks, Esc closes, the arrows move; every other typed
// key is discarded, so typing never edits or searches.
enum class LookupKey { Pick, Close, Move, Discard };
LookupKey lookupKeyOf(const QKeyEvent *event);

class TfrmFindShop : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFindShop(QWidget *parent = nullptr);

    QString modeTag;                     // Label1
    GoodsPickTarget *target = nullptr;

    void open(const LookupStatement &statement);   // runs the opener's query
    int rowCount() const;
    QMap<QString, QString> row(int index) const;   // a row by its alias names
    GoodsPick pick(int index) const;

    ResultGrid *grid() const { return DBGrid1; }
    void myLoad();        // pick the current row
    void selectAll();     // "全选 &A"

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ResultGrid *DBGrid1;
};
