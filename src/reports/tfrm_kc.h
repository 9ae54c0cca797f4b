#pragma once
// The stock query "商品库存查询": stock rows of live goods with filters, the option buttons
// "全部" … "未销售", totals in the footer and the corrections of one row in the pop-up.
// Opened from the menu, and at start-up as the stock alarm list (queryWith the alarm
// condition).
#include "reports/stock_query.h"
#include "ui/list_window.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class TfrmKC_Count;
class TfrmKC_Price;

class TfrmKC : public ListWindow
{
    Q_OBJECT
public:
    explicit TfrmKC(QWidget *parent = nullptr);

    QComboBox *wareFilter() const { return m_ware; }
    QComboBox *categoryFilter() const { return m_category; }
    QLineEdit *codeFilter() const { return m_code; }
    QLineEdit *nameFilter() const { return m_name; }
    QLineEdit *specFilter() const { return m_spec; }
    QLineEdit *unitFilter() const { return m_unit; }
    QLineEdit *remarkFilter() const { return m_remark; }
    QLineEdit *supplierFilter() const { return m_supplier; }
    QRadioButton *showButton(StockQuery::Show show) const { return m_show.value(show); }
    QCheckBox *hideCost() const { return m_hideCost; }
    QLabel *countLabel() const { return m_countLabel; }
    QLabel *amountLabel() const { return m_amountLabel; }
    QAction *countAction() const { return m_countAction; }
    QAction *priceAction() const { return m_priceAction; }
    QAction *ledgerAction() const { return m_ledgerAction; }
    QAction *deleteAction() const { return m_deleteAction; }

    // The correction dialogs for the current row, or nullptr when the rights or the list
    // do not allow them; the pop-up items show them modally and refresh after a save.
    TfrmKC_Count *createCountDialog();
    TfrmKC_Price *createPriceDialog();

protected:
    QString statement(const QString &where) const override;
    QVariantList fixedValues() const override;
    void appendFilter(QString &where, QVariantList &values) const override;
    void arrangeColumns() override;
    void showTotals() override;   // 记录, 数量, 金额 from one query

private:
    bool hasCurrent() const;
    void myLedger();
    void myDelete();

    QComboBox *m_ware, *m_category;
    QLineEdit *m_code, *m_name, *m_spec, *m_unit, *m_remark, *m_supplier;
    QList<QRadioButton *> m_show;
    QCheckBox *m_hideCost;
    QLabel *m_countLabel, *m_amountLabel;
    QAction *m_countAction, *m_priceAction, *m_ledgerAction, *m_deleteAction;
};
