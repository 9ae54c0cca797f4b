#pragma once
// The fund-flow log "资金流动日志": the money journal with filters by date, type, payment
// method, person and user, and the totals of income, expense and balance in the footer.
#include "ui/list_window.h"

class DateRangeEdit;
class QComboBox;

class TfrmList : public ListWindow
{
    Q_OBJECT
public:
    explicit TfrmList(QWidget *parent = nullptr);

    DateRangeEdit *dates() const { return m_dates; }
    QComboBox *typeFilter() const { return m_type; }
    QComboBox *methodFilter() const { return m_method; }
    QLabel *inLabel() const { return m_in; }
    QLabel *outLabel() const { return m_out; }
    QLabel *balanceLabel() const { return m_balance; }

protected:
    QString statement(const QString &where) const override;
    void arrangeColumns() override;
    void showTotals() override;   // 日志数量 and the sums from one query

private:
    DateRangeEdit *m_dates;
    QComboBox *m_type, *m_method;
    QLabel *m_in, *m_out, *m_balance;
};
