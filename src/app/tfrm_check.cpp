/*
 * Runs ConsistencyCheck once, when the dialog first shows, and again on each "检查", listing every
 * rule's result in the upper grid. Moving the current row there calls showRule, which fills the
 * lower grid with the breaking rows kept for that rule. Excel is enabled only when that rule has
 * rows. m_rules holds the last successful run, and both grids and exportRows index into it. A row
 * number in the rules grid is therefore also an index into m_rules.
 */
#include "app/tfrm_check.h"
#include "spreadsheet/export_params.h"
#include "storage/db_error.h"
#include "ui/dialog_layout.h"
#include "ui/grid_export.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"
#include "ui/result_model.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// These column names of the rules grid are also used to set the two column widths by name.
const QString kRuleField = QStringLiteral("检查项目");
const QString kResultField = QStringLiteral("结果");
} // namespace

TfrmCheck::TfrmCheck(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("数据检查"));
    resize(900, 620);
    m_summary = new QLabel(this);
    m_rulesGrid = new ResultGrid(this);
    // Sorting is off so that each row of the rules grid keeps the same index as its rule in
    // m_rules, which showRule and exportRows rely on.
    m_rulesGrid->setSortable(false);
    m_rulesGrid->horizontalHeader()->setStretchLastSection(true);
    m_rowsCaption = new QLabel(this);
    m_rowsGrid = new ResultGrid(this);
    m_check = new QPushButton(QStringLiteral("检查"), this);
    m_excel = new QPushButton(QStringLiteral("Excel"), this);
    // Excel stays disabled until a rule with listed rows is shown.
    m_excel->setEnabled(false);
    auto *exit = new QPushButton(QStringLiteral("退出"), this);

    auto *main = new QVBoxLayout(this);
    main->addWidget(m_summary);
    main->addWidget(m_rulesGrid, 2);
    main->addWidget(m_rowsCaption);
    main->addWidget(m_rowsGrid, 3);
    main->addLayout(DialogLayout::buttonRow({m_check, m_excel, exit}));

    connect(m_check, &QPushButton::clicked, this, &TfrmCheck::runCheck);
    connect(m_excel, &QPushButton::clicked, this, &TfrmCheck::exportRows);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_rulesGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { showRule(current.row()); });
}

void TfrmCheck::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The first check runs once the window is on screen, so the user sees what is coming.
    if (!m_checked) {
        // The flag is set before the timer so that hiding and showing the dialog again does not
        // start a second check.
        m_checked = true;
        // A zero-delay timer runs the check only after the show event has been handled and the
        // event loop resumes.
        QTimer::singleShot(0, this, &TfrmCheck::runCheck);
    }
}

void TfrmCheck::runCheck()
{
    m_summary->setText(QStringLiteral("正在检查数据，请稍候……"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Repaints the waiting text without handling clicks or keys.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        // The progress callback rewrites the summary as index of count, for example "（3/12）", and
        // repaints it each time.
        m_rules = ConsistencyCheck::run(200, [this](int index, int count) {
            m_summary->setText(QStringLiteral("正在检查数据（%1/%2），请稍候……").arg(index).arg(count));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const DbError &e) {
        // On a database error, the cursor is restored and the summary emptied. m_rules keeps the
        // previous run, because the assignment never happened.
        QApplication::restoreOverrideCursor();
        m_summary->clear();
        Msg::error(this, e.text());
        return;
    }
    QApplication::restoreOverrideCursor();
    QList<QVariantList> rows;
    int broken = 0;
    for (const CheckRule &r : m_rules) {
        QString result = QStringLiteral("✓");
        // A skipped rule reads 不适用 and does not count as broken. A rule that holds keeps ✓.
        // Otherwise the count of breaking rows is shown, so a count of 5 reads "5 行不符" and adds
        // one to broken.
        if (r.skipped)
            result = QStringLiteral("不适用");
        else if (!r.holds()) {
            result = QStringLiteral("%1 行不符").arg(r.count);
            ++broken;
        }
        rows.append({r.caption, result});
    }
    m_rulesGrid->result()->setRows({kRuleField, kResultField}, rows);
    m_rulesGrid->setColumnWidthOf(kRuleField, 420);
    m_rulesGrid->setColumnWidthOf(kResultField, 160);
    m_summary->setText(broken == 0 ? QStringLiteral("共检查 %1 项，全部相符。").arg(m_rules.size())
                                   : QStringLiteral("共检查 %1 项，其中 %2 项不符，请查看下面列出的记录。")
                                         .arg(m_rules.size())
                                         .arg(broken));
    // The first rule that breaks is shown at once.
    int first = 0;
    // The first rule whose holds() is false is picked. When every rule holds, first stays 0 and
    // the first rule is shown.
    for (int i = 0; i < m_rules.size(); ++i)
        if (!m_rules.at(i).holds()) {
            first = i;
            break;
        }
    m_rulesGrid->selectRowAt(first);
    // showRule is also called directly, so the lower grid is filled even if selecting the row
    // raises no currentRowChanged.
    showRule(first);
}

void TfrmCheck::showRule(int index)
{
    // An index out of range, such as -1 with no current row or any index while m_rules is empty,
    // empties the lower grid and disables Excel.
    if (index < 0 || index >= m_rules.size()) {
        m_rowsGrid->result()->clear();
        m_excel->setEnabled(false);
        return;
    }
    const CheckRule &r = m_rules.at(index);
    m_rowsGrid->result()->setRows(r.columns, r.rows);
    // Every column of the breaking rows gets the same width of 120.
    for (int c = 0; c < r.columns.size(); ++c)
        m_rowsGrid->setColumnWidth(c, 120);
    QString caption = QStringLiteral("不符的记录：%1").arg(r.caption);
    // When fewer rows were kept than break the rule, the caption says so. A count of 350 with 200
    // rows listed adds "（共 350 行，列出前 200 行）".
    if (r.rows.size() < r.count)
        caption += QStringLiteral("（共 %1 行，列出前 %2 行）").arg(r.count).arg(r.rows.size());
    m_rowsCaption->setText(caption);
    m_excel->setEnabled(!r.rows.isEmpty());
}

void TfrmCheck::exportRows()
{
    // The current row of the rules grid decides which rule is exported, and a rule without rows
    // exports nothing.
    const int index = m_rulesGrid->currentRowIndex();
    if (index < 0 || index >= m_rules.size() || m_rules.at(index).rows.isEmpty())
        return;
    const CheckRule &r = m_rules.at(index);
    // Each rule has columns of its own: its sheet is laid out from them.
    ExportParams params;
    params.window = QStringLiteral("TfrmCheck");
    params.suffix = QStringLiteral("数据检查（%1）").arg(r.caption);
    for (const QString &c : r.columns)
        params.columns.append({c, c, 16});
    params.footerName = QStringLiteral("禾岚进销存软件");
    // The lower grid's model is exported, so the sheet holds only the rows kept for the rule,
    // which can be fewer than r.count.
    GridExport::run(this, params, m_rowsGrid->result());
}
