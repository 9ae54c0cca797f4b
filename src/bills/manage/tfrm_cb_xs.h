#pragma once
// "修改商品成本": the cost price recorded on one sales issue line. The opener (the sales
// line list) fills the line key, the goods and line values, the cost price and the cost;
// "保存" stores the cost price through SalesCostService and tells the opener (saved).
#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmCB_XS : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCB_XS(QWidget *parent = nullptr);

    qint64 myID = 0;            // UXS_List.ID of the line
    // 商品编码, 商品名称, 规格型号, 单位, 销售单价, 折扣, 数量, 金额 (read-only).
    QLineEdit *Edit[8];
    QLineEdit *Edit9;           // "成本单价：", editable
    QLineEdit *Edit10;          // "成        本：", computed
    QPushButton *BitBtn1;       // "保存"

    void BitBtn1Click();

signals:
    void saved();
};
