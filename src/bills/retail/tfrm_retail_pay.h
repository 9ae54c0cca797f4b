#pragma once
// 结账 at the front desk: the amount due, an amount box per payment method (现金 first,
// preset with the amount due and selected, so that typing the cash handed over replaces
// it), the change, and "确认" on Enter. A sale may be split over several methods; only cash
// gives change. Money short of the amount due is refused with the shortfall named.
#include "bills/retail/retail_sale.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmRetailPay : public QDialog
{
    Q_OBJECT
public:
    TfrmRetailPay(const RetailSale &sale, QWidget *parent = nullptr);

    QLineEdit *amountEdit(const QString &method) const;
    QLabel *changeLabel;
    QPushButton *okButton;      // "确认"
    QPushButton *cancelButton;  // "取消"

    // The money handed over by method, as typed (empty boxes left out).
    QList<RetailPayment> payments() const;

    void accept() override;

private:
    void showChange();

    RetailSale m_sale;
    QList<QPair<QString, QLineEdit *>> m_edits;
};
