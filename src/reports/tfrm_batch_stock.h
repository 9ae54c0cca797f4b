#pragma once
// "批次库存查询": the batches of the goods kept by batch, by warehouse, goods and batch, with
// expiry, days left, quantity and value at cost; "只看近效期" narrows it to the batches
// expiring within the shop's days ahead or expired, which is also how the near-expiry
// alarm ("近效期预警", and at start-up) opens it. The pop-up shows a batch's ledger.
#include "ui/list_window.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class TfrmBatchStock : public ListWindow
{
    Q_OBJECT
public:
    explicit TfrmBatchStock(QWidget *parent = nullptr);

    // Opened as the near-expiry alarm: "只看近效期" ticked and the list queried.
    void showNearExpiry();

    QComboBox *wareFilter() const { return m_ware; }
    QLineEdit *batchFilter() const { return m_batch; }
    QCheckBox *nearExpiryBox() const { return m_near; }
    QAction *ledgerAction() const { return m_ledgerAction; }

protected:
    QString statement(const QString &where) const override;
    QVariantList fixedValues() const override;
    void appendFilter(QString &where, QVariantList &values) const override;
    void arrangeColumns() override;
    void showTotals() override;

private:
    void myLedger();

    QComboBox *m_ware;
    QLineEdit *m_batch;
    QCheckBox *m_near;
    QLabel *m_countLabel, *m_amountLabel;
    QAction *m_ledgerAction;
};
