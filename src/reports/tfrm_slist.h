#pragma once
// The goods ledger "商品流动记录": the card of one goods item above its stock movements,
// in every warehouse or in the one the opener names. Modal; built once on show.
#include <QDialog>
#include <QList>

class QLineEdit;
class QPushButton;
class ResultGrid;

class TfrmSList : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSList(QWidget *parent = nullptr);

    qint64 goodsId = 0;   // set by the opener before showing
    QString ware;         // empty: every warehouse
    // The ledger of one batch of goods kept by batch (its number; empty: the batch
    // without a number) when batchOnly is set.
    QString batch;
    bool batchOnly = false;

    ResultGrid *grid() const { return m_grid; }
    QString cardText(int i) const;   // the card's fields in their order

    // Opens the ledger modally (the opener the reports register for other windows).
    static void open(QWidget *parent, qint64 goodsId, const QString &ware);
    // The ledger of one batch in one warehouse ("批次流动记录").
    static void openBatch(QWidget *parent, qint64 goodsId, const QString &ware, const QString &batch);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    QList<QLineEdit *> m_card;
    ResultGrid *m_grid;
    bool m_shown = false;
};
