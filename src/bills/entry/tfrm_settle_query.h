#pragma once
// A settlement query window (TfrmJH_FKQ, TfrmCG_O_SKQ, TfrmXS_SKQ, TfrmXS_O_FKQ): thirteen
// filters on the bill, its unit and the settlement row, the rows listed with their count and
// money total. Only reads.
#include "bills/entry/settlement_query.h"
#include "ui/list_window.h"

class DateRangeEdit;
class QLabel;

class TfrmSettleQuery : public ListWindow
{
    Q_OBJECT
public:
    SettlementService::Kind kind() const { return m_kind; }

    DateRangeEdit *billDates;       // the bill date ("采购日期"), ticked at start
    DateRangeEdit *settleDates;     // the settlement date ("付款日期")
    QLabel *Label2;                 // the money total

protected:
    TfrmSettleQuery(SettlementService::Kind kind, QWidget *parent);
    QString statement(const QString &where) const override;
    void arrangeColumns() override;
    void showTotals() override;   // the count and the total in one query

private:
    SettlementService::Kind m_kind;
};
