#pragma once
// Sales discount of a category and all its goods (mode "分类") or of one goods item
// (mode "商品"): "修改销售折扣".
#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmSZK : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSZK(QWidget *parent = nullptr);

    QString mode = QStringLiteral("分类");   // "分类" or "商品"
    QString category;                        // the category name (mode "分类")
    int rowId = 0;                           // SType.ID or SShop.ID by mode

    QLineEdit *discountEdit() const { return m_discount; }
    QPushButton *saveButton() const { return m_save; }

signals:
    void saved();   // the opener refreshes its list

private:
    void mySave();

    QLineEdit *m_discount;
    QPushButton *m_save;
};
