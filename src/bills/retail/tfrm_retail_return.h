#pragma once
// 退货 at the front desk, opened by scanning or typing a sale's bill number: the sale's goods
// with what was sold and already taken back; the cashier types the quantities coming back
// (or takes everything left with "全部退货"), and "确认退货" saves the sales return and pays
// the refund back in cash.
#include "bills/retail/retail_service.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

class TfrmRetailReturn : public QDialog
{
    Q_OBJECT
public:
    // `openingFloat`: the float of the shift the return opens, if it opens one.
    TfrmRetailReturn(const RefundSale &sale, const QString &handler, double openingFloat, QWidget *parent = nullptr);

    QTableWidget *grid;
    QLabel *totalLabel;
    QPushButton *allButton;      // "全部退货"
    QPushButton *okButton;       // "确认退货"
    QPushButton *cancelButton;   // "取消"

    enum Column { CCode, CName, CUnit, CPrice, CSold, CReturned, CQuantity, CColumns };

    // The return saved; empty until then.
    QString returnNum() const { return m_returnNum; }
    double refunded() const { return m_refunded; }

    void takeAll();
    void confirm();

private:
    // The quantities typed; false (with the message shown) when one is not a number.
    bool readQuantities();
    void showTotal();

    RefundSale m_sale;
    QString m_handler;
    double m_float = 0;
    QString m_returnNum;
    double m_refunded = 0;
};
