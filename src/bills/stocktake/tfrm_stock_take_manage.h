#pragma once
// 库存盘点管理: the counts with their state (盘点中, 已完成, 已作废), warehouse, start and
// finish, user and variance sums, searched by date, number, warehouse and state. A count is
// opened in 库存盘点单 (double click or "查看 &V"), printed, exported, and an open one is
// cancelled with "作废 &D" (the delete right). A finished count is undone by deleting the
// surplus and loss bills it made in their own lists.
#include "ui/list_window.h"

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmStockTakeManage : public ListWindow
{
    Q_OBJECT
public:
    explicit TfrmStockTakeManage(QWidget *parent = nullptr);

    QComboBox *wareBox = nullptr;
    QComboBox *stateBox = nullptr;
    QLineEdit *numEdit = nullptr;
    QAction *openAction;       // "查看 &V"
    QAction *printAction;      // "打印盈亏表 &P"
    QAction *sheetAction;      // "打印盘点表 &S"
    QAction *cancelAction;     // "作废 &D"

    QString currentNum() const;
    void openCurrent();
    void cancelCurrent();

protected:
    QString statement(const QString &where) const override;
    void arrangeColumns() override;
    void showTotals() override;

private:
    QLabel *m_sums = nullptr;
};
