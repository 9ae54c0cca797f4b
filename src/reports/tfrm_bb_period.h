#pragma once
// The period reports "日报表", "月报表", "年报表": one window, three periods. "统计" checks
// the dates, fills UBB through PeriodReport::run with a progress bar and shows its rows.
#include "reports/period_report.h"
#include "ui/list_window.h"

class DateRangeEdit;
class QComboBox;
class QProgressBar;

class TfrmBB_Period : public ListWindow
{
    Q_OBJECT
public:
    TfrmBB_Period(const QString &caption, PeriodReport::Period period, QWidget *parent);

    DateRangeEdit *dates() const { return m_dates; }
    QComboBox *wareFilter() const { return m_ware; }
    QComboBox *handlerFilter() const { return m_handler; }
    QComboBox *userFilter() const { return m_user; }
    QComboBox *methodFilter() const { return m_method; }
    QProgressBar *progress() const { return m_progress; }

    void query() override;   // "统计"

protected:
    QString statement(const QString &where) const override;
    void arrangeColumns() override;
    void showTotals() override {}   // no footer

private:
    QString ticked(QComboBox *combo) const;   // the choice when its box is ticked

    PeriodReport::Period m_period;
    DateRangeEdit *m_dates;
    QComboBox *m_ware, *m_handler, *m_user, *m_method;
    QProgressBar *m_progress;
};

class TfrmBB_D : public TfrmBB_Period
{
    Q_OBJECT
public:
    explicit TfrmBB_D(QWidget *parent = nullptr) : TfrmBB_Period(QStringLiteral("日报表"), PeriodReport::Day, parent) {}
};

class TfrmBB_M : public TfrmBB_Period
{
    Q_OBJECT
public:
    explicit TfrmBB_M(QWidget *parent = nullptr) : TfrmBB_Period(QStringLiteral("月报表"), PeriodReport::Month, parent) {}
};

class TfrmBB_Y : public TfrmBB_Period
{
    Q_OBJECT
public:
    explicit TfrmBB_Y(QWidget *parent = nullptr) : TfrmBB_Period(QStringLiteral("年报表"), PeriodReport::Year, parent) {}
};
