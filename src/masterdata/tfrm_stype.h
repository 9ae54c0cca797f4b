#pragma once
// Goods categories ("商品分类") with their default sales discount.
#include <QDialog>

class QAction;
class QLineEdit;
class QPushButton;
class ResultGrid;
class TfrmKCJJ;
class TfrmSZK;

class TfrmSType : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSType(QWidget *parent = nullptr);

    void Ref();

    ResultGrid *grid() const { return m_grid; }
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *remarkEdit() const { return m_remark; }
    QLineEdit *discountEdit() const { return m_discount; }
    QPushButton *newButton() const { return m_new; }
    QPushButton *saveButton() const { return m_save; }
    QAction *startAction() const { return m_start; }
    QAction *stopAction() const { return m_stop; }
    QAction *alarmAction() const { return m_alarm; }
    QAction *discountAction() const { return m_discountAct; }
    QAction *deleteAction() const { return m_delete; }

    // The dialogs of the pop-up for the current row, or nullptr when the action does not
    // apply (no row, no right, alarms off); "库存警戒设置 &K" and "修改销售折扣 &Z" show them.
    TfrmKCJJ *createAlarmDialog();
    TfrmSZK *createDiscountDialog();

private:
    void myNew();
    void mySave();
    void mySetState(const QString &state);
    void myAlarm();
    void myDiscount();
    void myDelete();
    bool hasCurrent() const;

    ResultGrid *m_grid;
    QLineEdit *m_name, *m_remark, *m_discount;
    QPushButton *m_new, *m_save, *m_close;
    QAction *m_start, *m_stop, *m_alarm, *m_discountAct, *m_delete;
};
