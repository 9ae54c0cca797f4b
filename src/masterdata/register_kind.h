#pragma once
// The three small registers of names (warehouses, payment methods, handlers) share one
// design; this says what differs between them.
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>

struct RegisterKind
{
    QString table;          // "SWare"
    QString caption;        // window caption "仓库设置"
    QString groupCaption;   // "仓库信息"
    QString nameCaption;    // "仓库名称": name column title and the messages' field name
    QString savedThing;     // "仓库信息" in "恭喜！恭喜！ 仓库信息 保存成功！"
    bool refuseWithStock;   // a warehouse with stock rows cannot be deleted
    QString nameLabel = {}; // label of the name field; empty: nameCaption + "："
    int remarkWidth = 280;  // width of the 备注 column
    QSize size = {520, 420};
    QList<QPair<QString, int>> widths = {};   // widths of further columns, by title

    static const RegisterKind &ware();
    static const RegisterKind &account();
    static const RegisterKind &staff();
};
