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

    // The goods a typed text names, for a window that takes one goods item at a time: one
    // hit is taken at once, several are shown to pick from. Nothing found is told
    // ("没有找到商品 …"); 0 then, and when the user closes the lookup without a pick.
    static qint64 chooseOne(QWidget *parent, const QString &modeTag, const QString &typed);

protected:
    void layoutColumns() override;
};
