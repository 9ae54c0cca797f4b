#pragma once
// Goods lookup ("商品查找 上下键选择 回车键确认", caption set by the opener). The opener
// builds the query and decides by the number of rows whether to show it; a pick (Enter,
// double-click) writes the current row into the opener's current grid line by the mode
// tag; "全选 &A" writes every row into the free lines from the current one down.
#include "bills/entry/lookup_modes.h"
#include "ui/lookup_dialog.h"

#include <QMap>

class GoodsPickTarget;

class TfrmFindShop : public LookupDialog
{
    Q_OBJECT
public:
    explicit TfrmFindShop(QWidget *parent = nullptr);

    QString modeTag;                     // Label1
    GoodsPickTarget *target = nullptr;

    void open(const LookupStatement &statement);   // runs the opener's query
    QMap<QString, QString> row(int index) const;   // a row by its alias names
    GoodsPick pick(int index) const;

    void myLoad() override;   // pick the current row
    void selectAll();         // "全选 &A"

protected:
    void layoutColumns() override;
};
