/*
 * Previews a spreadsheet and hands it to the import of a subclass. "打开" picks a file, and openFile
 * reads it through IsolatedSheetReader and lets SheetImport::checkOpened refuse it. It keeps an
 * accepted table in m_table, which SheetTableModel shows through a pointer. "导入" calls the virtual
 * runImport on that table, drives the progress bar from its callback, shows its answer and hands a
 * named field to focusField. The model's pointer must be reset whenever m_table is replaced.
 */
#include "masterdata/tfrm_sheet_import.h"
#include "masterdata/sheet_import.h"
#include "spreadsheet/isolated_sheet_reader.h"
#include "storage/db_error.h"
#include "ui/dialog_layout.h"
#include "ui/message_layer.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

// The sheet's rows under its titles, read-only.
class SheetTableModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;
    // Resetting around the pointer change makes an attached view drop what it holds and reread
    // counts and cells from the new table; nullptr shows an empty grid.
    void setTable(const SheetTable *t)
    {
        beginResetModel();
        m_table = t;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The model is flat, so child indexes have no rows; with no table it reports zero rows.
        return parent.isValid() || !m_table ? 0 : SheetImport::dataRows(*m_table);
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_table ? 0 : m_table->columnCount;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !m_table)
            return {};
        // Row 0 of the sheet holds the column titles, so view row r reads sheet row r + 1: view
        // row 0 shows sheet row 1.
        return m_table->cell(index.row() + 1, index.column());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole || !m_table)
            return {};
        // Column headers come from the title row; row headers count data rows from 1, so section 0
        // is labelled 1.
        return o == Qt::Horizontal ? QVariant(m_table->cell(0, section)) : QVariant(section + 1);
    }

private:
    const SheetTable *m_table = nullptr;
};

TfrmSheetImport::TfrmSheetImport(const QString &caption, const QString &hint, const QStringList &titles,
                                 const QList<int> &widths, QWidget *parent)
    : QDialog(parent), m_titles(titles), m_widths(widths), m_model(new SheetTableModel(this)),
      m_open(new QPushButton(QStringLiteral("打开"), this)), m_import(new QPushButton(QStringLiteral("导入"), this)),
      m_dataGroup(new QGroupBox(QStringLiteral("EXCEL数据"), this)), m_preview(new QTableView(this)),
      m_progress(new QProgressBar(this)), m_extra(new QHBoxLayout)
{
    setWindowTitle(caption);
    auto *openGroup = new QGroupBox(QStringLiteral("打开EXCEL文件"), this);
    auto *hintLabel = new QLabel(hint, openGroup);
    hintLabel->setWordWrap(true);
    auto *openRow = new QHBoxLayout(openGroup);
    openRow->addWidget(hintLabel, 1);
    openRow->addWidget(m_open);

    m_preview->setModel(m_model);
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *dataLayout = new QVBoxLayout(m_dataGroup);
    dataLayout->addWidget(m_preview);

    m_progress->setVisible(false);
    m_import->setEnabled(false);
    auto *exit = new QPushButton(QStringLiteral("退出"), this);

    auto *main = new QVBoxLayout(this);
    main->addWidget(openGroup);
    main->addWidget(m_dataGroup, 1);
    main->addLayout(m_extra);
    main->addWidget(m_progress);
    main->addLayout(DialogLayout::buttonRow({m_import, exit}));

    connect(m_open, &QPushButton::clicked, this, &TfrmSheetImport::BitBtn1Click);
    connect(m_import, &QPushButton::clicked, this, &TfrmSheetImport::BitBtn2Click);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 560);
}

void TfrmSheetImport::BitBtn1Click()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("打开EXCEL文件"), QString(),
                                                      QStringLiteral("Excel文件(*.xlsx *.xls);;Excel文件(*.xls);;Excel文件(*.xlsx)"));
    if (!file.isEmpty())
        openFile(file);
}

bool TfrmSheetImport::openFile(const QString &file)
{
    // The wait cursor covers only the read and is restored before any warning box appears.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    SheetReadResult read = IsolatedSheetReader::read(file);
    QGuiApplication::restoreOverrideCursor();
    const QString refusal = SheetImport::checkOpened(file, read, m_titles);
    // The model is cleared before m_table is overwritten, so the view never reads a table while it
    // is being replaced; the next setTable resets it onto the new contents.
    m_model->setTable(nullptr);
    // A refused file leaves an empty table, so the preview is emptied rather than still showing
    // the previous file.
    m_table = refusal.isEmpty() ? std::move(read.table) : SheetTable();
    m_model->setTable(&m_table);
    const int n = SheetImport::dataRows(m_table);
    m_dataGroup->setTitle(refusal.isEmpty() ? QStringLiteral("EXCEL数据  共有 %1 条数据").arg(n)
                                            : QStringLiteral("EXCEL数据"));
    // Widths apply only to columns that exist: with 13 widths and a 10-column sheet, columns 0 to
    // 9 get the first ten.
    for (int i = 0; i < m_widths.size() && i < m_table.columnCount; ++i)
        m_preview->setColumnWidth(i, m_widths.at(i));
    // Import needs an accepted file with at least one data row; a file with only titles opens but
    // keeps the button disabled.
    m_import->setEnabled(refusal.isEmpty() && n > 0);
    if (!refusal.isEmpty())
        Msg::warning(this, refusal, QStringLiteral("打开"));
    return refusal.isEmpty();
}

void TfrmSheetImport::BitBtn2Click()
{
    // The button stays disabled for the run and is re-enabled afterwards whatever the result.
    m_import->setEnabled(false);
    m_progress->setRange(0, SheetImport::dataRows(m_table));
    m_progress->setValue(0);
    m_progress->setVisible(true);
    ImportResult r;
    try {
        // The callback may report a different total, so the range is set again on each call;
        // processEvents repaints the bar but excludes user input, so clicks and keys wait until
        // the import returns.
        r = runImport([this](int done, int total) {
            m_progress->setRange(0, total);
            m_progress->setValue(done);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const DbError &e) {
        // A database error is shown like any other answer of the import.
        r.message = e.text();
    }
    m_progress->setVisible(false);
    m_import->setEnabled(true);
    // An empty message ends quietly and keeps the window open.
    if (r.message.isEmpty())
        return;
    Msg::show(this, r.message);
    if (!r.field.isEmpty())
        focusField(r.field);
    if (r.ok)
        accept();
}
