/*
 * TfrmBB_Period serves the daily, monthly and yearly reports, chosen by m_period. Its query()
 * checks the date order, gathers the ticked filters and lets PeriodReport::run rebuild UBB while
 * the progress bar advances. The grid is loaded from UBB in the run's read-back step. statement()
 * ignores the search conditions and always reads the whole of UBB.
 */
#include "reports/tfrm_bb_period.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "ui/date_range_edit.h"
#include "ui/db_com.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"
#include "ui/search_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

TfrmBB_Period::TfrmBB_Period(const QString &caption, PeriodReport::Period period, QWidget *parent)
    : ListWindow(caption, parent), m_period(period), m_dates(new DateRangeEdit),
      m_progress(new QProgressBar)
{
    SearchPanel *s = search();
    // The date range always applies; its box only shows that it was changed.
    QCheckBox *dateBox = s->addCustom(QStringLiteral("营业日期"), m_dates, QString(), [] { return QVariantList(); });
    dateBox->setChecked(true);
    connect(m_dates, &DateRangeEdit::changed, dateBox, [dateBox] { dateBox->setChecked(true); });
    // A working date that does not parse falls back to today for the default range.
    QDate work = QDate::fromString(myWorkDate, QStringLiteral("yyyy-MM-dd"));
    if (!work.isValid())
        work = QDate::currentDate();
    const auto range = PeriodReport::defaultRange(period, work);
    m_dates->setRange(range.first, range.second);
    // These filters carry no SQL fragment; their values reach PeriodReport only through ticked().
    m_ware = s->addCombo(QStringLiteral("仓库名称"), QString(), filler(DBComWare));
    m_handler = s->addCombo(QStringLiteral("经  手  人"), QString(), filler(DBComStaff));
    m_user = s->addCombo(QStringLiteral("录  入  人"), QString(), filler(DBComUser));
    m_method = s->addCombo(QStringLiteral("收付款方式"), QString(), filler(DBComAccount));

    queryButton()->setText(QStringLiteral("统计"));
    setExport(period == PeriodReport::Day     ? QStringLiteral("TfrmBB_D")
              : period == PeriodReport::Month ? QStringLiteral("TfrmBB_M")
                                              : QStringLiteral("TfrmBB_Y"));
    m_progress->setTextVisible(false);
    // A range of 0 to 1 with value 0 shows an empty bar until the first progress call sets the
    // real total.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    addOption(m_progress);
    footer()->hide();
}

QString TfrmBB_Period::ticked(QComboBox *combo) const
{
    // An unticked box yields an empty text, which sourceCondition() treats as no filter.
    return search()->checkFor(combo)->isChecked() ? combo->currentText() : QString();
}

void TfrmBB_Period::query()
{
    // An inverted range is refused here, before run() would empty UBB.
    if (m_dates->from() > m_dates->to()) {
        Msg::show(this, PeriodReport::dateOrderMessage());
        m_dates->fromEdit()->setFocus();
        return;
    }
    const PeriodReport::Filters f{ticked(m_ware), ticked(m_handler), ticked(m_user), ticked(m_method)};
    queryButton()->setEnabled(false);
    m_progress->setValue(0);
    try {
        PeriodReport::run(
            m_period, m_dates->from(), m_dates->to(), f,
            [this](int done, int total) {
                m_progress->setRange(0, total);
                m_progress->setValue(done);
                // Events other than user input are processed every 64 rows and after the last row.
                // The bar repaints, but no click can start another run inside the open
                // transaction.
                if (done % 64 == 0 || done == total)
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            },
            [this] {
                // Every period row is read before the transaction ends.
                queryWith(QString(), {});
                grid()->result()->fetchAll();
            });
    } catch (const DbError &e) {
        // A DbError from the run or from the read-back is shown in the window.
        showError(e.text());
    }
    // The button is re-enabled whether the run succeeded or threw.
    queryButton()->setEnabled(true);
}

QString TfrmBB_Period::statement(const QString &where) const
{
    Q_UNUSED(where)
    return PeriodReport::gridStatement();
}

void TfrmBB_Period::arrangeColumns()
{
    ResultGrid *g = grid();
    for (int c = 0; c < g->result()->columnCount(); ++c)
        g->setColumnWidth(c, c == 0 ? 80 : 60);
}
