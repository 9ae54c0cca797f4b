/*
 * The stock-take window: pick an open count or set up a new one, find goods by barcode, code or
 * lookup, type or scan counted quantities into a StockTakeSheet, then save, import, print, finish
 * or leave. m_num names the count shown, empty while a new one is being set up; openCount reloads
 * its header and lines from StockTakeService and derives widget state through setMode. Typed
 * counts stay pending in the sheet until saveCounts or finishCount writes them, and leaveCount
 * asks about them before another count is opened or the window closes. Every service call catches
 * DbError and shows its text rather than passing it on.
 */
#include "bills/stocktake/tfrm_stock_take.h"
#include "masterdata/goods_units.h"
#include "bills/entry/lookup_modes.h"
#include "bills/entry/tfrm_find_shop.h"
#include "bills/stocktake/stock_take_layouts.h"
#include "bills/stocktake/stock_take_service.h"
#include "bills/stocktake/stock_take_sheet.h"
#include "masterdata/sheet_import.h"
#include "masterdata/tfrm_goods_filters.h"
#include "posting/num_text.h"
#include "posting/print/print_run.h"
#include "spreadsheet/sheet_reader.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "ui/db_com.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"
#include "ui/search_panel.h"
#include "ui/text_limit.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Cost prices and amounts are hidden when the global myY holds "是"; columns, totals and the
// variance print all follow this.
bool costHidden() { return myY == QStringLiteral("是"); }

// The tag findGoods passes to the goods lookup.
const QString kModeTag = QStringLiteral("pd");

QPushButton *button(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    // Without autoDefault, pressing Enter in the code field runs findGoods only and presses no
    // button of the dialog.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmStockTake::TfrmStockTake(QWidget *parent, const QString &num)
    : QDialog(parent), countBox(new QComboBox(this)), wareBox(new QComboBox(this)), handlerBox(new QComboBox(this)),
      categoryList(new QListWidget(this)), goodsFilters(new SearchPanel(this, 3)), remarkEdit(new QLineEdit(this)),
      startButton(button(QStringLiteral("开始盘点"), this)), codeEdit(new QLineEdit(this)),
      scanBox(new QCheckBox(QStringLiteral("扫描计数"), this)), showBox(new QComboBox(this)),
      blindBox(new QCheckBox(QStringLiteral("盲盘"), this)), totalsLabel(new QLabel(this)),
      importButton(button(QStringLiteral("导入实盘"), this)), printSheetButton(button(QStringLiteral("打印盘点表"), this)),
      printVarianceButton(button(QStringLiteral("打印盈亏表"), this)), saveButton(button(QStringLiteral("暂存"), this)),
      finishButton(button(QStringLiteral("完成盘点"), this)), exitButton(button(QStringLiteral("退出"), this)),
      m_sheet(new StockTakeSheet(this)), m_grid(new QTableView(this))
{
    setWindowTitle(QStringLiteral("库存盘点单"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(1000, 680);
    TextLimit::set(remarkEdit, 100);
    TextLimit::set(codeEdit, 50);
    codeEdit->setToolTip(QStringLiteral("录入商品编码、名称或拼音首字母，或扫描条码，按回车"));
    // The entries follow the order of StockTakeSheet::Show, because the index is cast straight to
    // that enum when it changes.
    showBox->addItems({QStringLiteral("全部"), QStringLiteral("已盘点"), QStringLiteral("未盘点"), QStringLiteral("有盈亏")});
    blindBox->setToolTip(QStringLiteral("盘点表不印账面数量"));

    // What is counted.
    auto *start = new QGroupBox(QStringLiteral("盘点信息"), this);
    auto *sg = new QGridLayout(start);
    const auto label = [this](const QString &t) { return new QLabel(t, this); };
    sg->addWidget(label(QStringLiteral("盘点单号：")), 0, 0);
    sg->addWidget(countBox, 0, 1);
    sg->addWidget(label(QStringLiteral("仓库名称：")), 0, 2);
    sg->addWidget(wareBox, 0, 3);
    sg->addWidget(label(QStringLiteral("经  手  人：")), 0, 4);
    sg->addWidget(handlerBox, 0, 5);
    sg->addWidget(label(QStringLiteral("备        注：")), 0, 6);
    sg->addWidget(remarkEdit, 0, 7);
    sg->setColumnStretch(1, 1);
    sg->setColumnStretch(3, 1);
    sg->setColumnStretch(5, 1);
    sg->addWidget(label(QStringLiteral("商品分类：")), 1, 0, Qt::AlignTop);
    categoryList->setMaximumHeight(84);
    categoryList->setMinimumWidth(170);
    categoryList->setToolTip(QStringLiteral("勾选要盘点的分类；都不勾选时盘点全部分类"));
    sg->addWidget(categoryList, 1, 1);
    goodsFilters->setTitle(QStringLiteral("商品范围"));
    TfrmGoodsFilters::add(goodsFilters);
    sg->addWidget(goodsFilters, 1, 2, 1, 5);
    sg->addWidget(startButton, 1, 7, Qt::AlignRight | Qt::AlignBottom);
    sg->setColumnStretch(7, 1);

    // Counting.
    auto *count = new QGroupBox(
        QStringLiteral("盘点明细 在商品编码处录入商品编码、名称或拼音首字母，或扫描条码，按回车到该商品的行，录入实盘数量"), this);
    auto *cl = new QVBoxLayout(count);
    auto *scanRow = new QHBoxLayout;
    scanRow->addWidget(label(QStringLiteral("商品编码：")));
    scanRow->addWidget(codeEdit, 2);
    scanRow->addWidget(scanBox);
    scanRow->addSpacing(20);
    scanRow->addWidget(label(QStringLiteral("显示：")));
    scanRow->addWidget(showBox);
    scanRow->addStretch(1);
    cl->addLayout(scanRow);
    m_grid->setModel(m_sheet);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    cl->addWidget(m_grid, 1);
    cl->addWidget(totalsLabel);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(importButton);
    buttons->addWidget(printSheetButton);
    buttons->addWidget(blindBox);
    buttons->addWidget(printVarianceButton);
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(finishButton);
    buttons->addWidget(exitButton);

    auto *main = new QVBoxLayout(this);
    main->addWidget(start);
    main->addWidget(count, 1);
    main->addLayout(buttons);

    // A failure here is shown but the window still opens with whatever was loaded.
    try {
        DBComWare(wareBox);
        DBComStaff(handlerBox);
        // Only categories in the state 启用 are offered for the count's scope.
        QSqlQuery q = Sql::exec(QStringLiteral("select theName from SType where theState='启用'"));
        while (q.next()) {
            auto *item = new QListWidgetItem(q.value(0).toString(), categoryList);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }

    // activated fires only on a user's choice, so the programmatic changes in fillCounts do not
    // land here; when leaveCount says stay, the box goes back to the count still shown.
    connect(countBox, &QComboBox::activated, this, [this] {
        const QString chosen = countBox->currentData().toString();
        if (chosen == m_num)
            return;
        if (leaveCount())
            openCount(chosen);
        else
            countBox->setCurrentIndex(countBox->findData(m_num));
    });
    connect(startButton, &QPushButton::clicked, this, &TfrmStockTake::startCount);
    connect(codeEdit, &QLineEdit::returnPressed, this, &TfrmStockTake::findGoods);
    connect(showBox, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_sheet->setShow(StockTakeSheet::Show(i)); });
    connect(m_sheet, &StockTakeSheet::countsChanged, this, &TfrmStockTake::showTotals);
    connect(m_sheet, &StockTakeSheet::countRefused, this, [this](const QString &text) {
        Msg::show(this, QStringLiteral("实盘数量 “%1” 不是有效的数字，请重新录入！").arg(text));
    });
    // After a count typed for a goods item found by its code, the next code is typed.
    connect(m_grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        if (m_backToCode) {
            m_backToCode = false;
            codeEdit->clear();
            codeEdit->setFocus();
        }
    });
    // Called with no file, so the user is asked to pick one.
    connect(importButton, &QPushButton::clicked, this, [this] { importCounts(); });
    connect(printSheetButton, &QPushButton::clicked, this, &TfrmStockTake::printSheet);
    connect(printVarianceButton, &QPushButton::clicked, this, &TfrmStockTake::printVariance);
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (saveCounts())
            Msg::show(this, QStringLiteral("盘点单 %1 暂存成功！").arg(m_num));
    });
    connect(finishButton, &QPushButton::clicked, this, &TfrmStockTake::finishCount);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);

    // Without a number the newest open count is shown (openCounts is oldest first), or the
    // new-count setup when none is open.
    QString first = num;
    if (first.isEmpty()) {
        try {
            const QList<StockTakeHeader> open = StockTakeService::openCounts();
            if (!open.isEmpty())
                first = open.last().num;
        } catch (const DbError &e) {
            Msg::error(this, e.text());
        }
    }
    openCount(first);
}

void TfrmStockTake::fillCounts(const QString &select)
{
    // The first entry, with empty data, stands for a new count.
    countBox->clear();
    countBox->addItem(QStringLiteral("（新盘点）"), QString());
    try {
        for (const StockTakeHeader &h : StockTakeService::openCounts())
            countBox->addItem(h.num + QLatin1Char(' ') + h.ware, h.num);
        // A done or cancelled count is not among the open ones, so it is added with its state to
        // stay selectable; this reads m_header, so openCount sets it first.
        if (!select.isEmpty() && countBox->findData(select) < 0)
            countBox->addItem(select + QLatin1Char(' ') + m_header.ware + QLatin1Char(' ') + m_header.state, select);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    // When the number is not found, the new-count entry is selected.
    countBox->setCurrentIndex(qMax(0, countBox->findData(select)));
}

void TfrmStockTake::openCount(const QString &num)
{
    // Cleared first so that an empty number or a failed load both end in the new-count setup.
    m_header = StockTakeHeader();
    StockTakeLines lines;
    if (!num.isEmpty()) {
        try {
            m_header = StockTakeService::header(num);
            lines = StockTakeService::lines(num);
        } catch (const DbError &e) {
            Msg::error(this, e.text());
            m_header = StockTakeHeader();
        }
    }
    m_num = m_header.num;
    // The sheet is editable only for an open count.
    m_sheet->setLines(lines, m_header.state == StockTakeService::openState());
    if (m_num.isEmpty()) {
        wareBox->setCurrentIndex(wareBox->findText(myCK));
        handlerBox->setCurrentIndex(handlerBox->findText(myJSR));
        remarkEdit->clear();
        setWindowTitle(QStringLiteral("库存盘点单"));
    } else {
        // A warehouse or handler missing from the lists is added so the count's own values can
        // still be shown.
        if (wareBox->findText(m_header.ware) < 0)
            wareBox->addItem(m_header.ware);
        wareBox->setCurrentIndex(wareBox->findText(m_header.ware));
        if (handlerBox->findText(m_header.handler) < 0)
            handlerBox->addItem(m_header.handler);
        handlerBox->setCurrentIndex(handlerBox->findText(m_header.handler));
        remarkEdit->setText(m_header.remark);
        setWindowTitle(QStringLiteral("库存盘点单 %1  %2  %3  开始于 %4")
                           .arg(m_num, m_header.state,
                                m_header.scope.isEmpty() ? QStringLiteral("全部商品") : m_header.scope,
                                m_header.started));
    }
    // Order matters: fillCounts reads m_header, and setMode and showTotals depend on m_num and the
    // lines just set.
    fillCounts(m_num);
    arrangeColumns();
    setMode();
    showTotals();
    if (m_num.isEmpty())
        wareBox->setFocus();
    else
        codeEdit->setFocus();
}

void TfrmStockTake::setMode()
{
    // Three states: setup widgets only for a new count, counting widgets only for an open one, and
    // for a done or cancelled count printing only, with the variance print only once done.
    const bool fresh = m_num.isEmpty();
    const bool editable = !fresh && m_header.state == StockTakeService::openState();
    for (QWidget *w : std::initializer_list<QWidget *>{wareBox, handlerBox, categoryList, goodsFilters, remarkEdit,
                                                         startButton})
        w->setEnabled(fresh);
    for (QWidget *w : std::initializer_list<QWidget *>{codeEdit, scanBox, importButton, saveButton, finishButton})
        w->setEnabled(editable);
    printSheetButton->setEnabled(!fresh);
    blindBox->setEnabled(!fresh);
    printVarianceButton->setEnabled(m_header.state == StockTakeService::doneState());
}

void TfrmStockTake::arrangeColumns()
{
    const QList<QPair<int, int>> widths = {{StockTakeSheet::Number, 50},   {StockTakeSheet::Code, 110},
                                           {StockTakeSheet::Name, 180},    {StockTakeSheet::Spec, 90},
                                           {StockTakeSheet::Unit, 50},     {StockTakeSheet::Category, 80},
                                           {StockTakeSheet::Book, 80},     {StockTakeSheet::Counted, 80},
                                           {StockTakeSheet::Variance, 80}, {StockTakeSheet::Price, 80},
                                           {StockTakeSheet::Amount, 90}};
    for (const auto &w : widths)
        m_grid->setColumnWidth(w.first, w.second);
    // A user whose cost is hidden sees quantities only.
    m_grid->setColumnHidden(StockTakeSheet::Price, costHidden());
    m_grid->setColumnHidden(StockTakeSheet::Amount, costHidden());
}

void TfrmStockTake::showTotals()
{
    // The totals cover every line, not just the rows the filter shows.
    const StockTakeVariance v = m_sheet->variance();
    QString text = QStringLiteral("商品：%1 个    未盘点：%2 个    盘盈数量：%3").arg(v.lines).arg(v.uncounted).arg(numText(v.gainQuantity));
    if (!costHidden())
        text += QStringLiteral("    盘盈金额：%1").arg(numText(v.gainAmount));
    text += QStringLiteral("    盘亏数量：%1").arg(numText(v.lossQuantity));
    if (!costHidden())
        text += QStringLiteral("    盘亏金额：%1").arg(numText(v.lossAmount));
    totalsLabel->setText(text);
}

void TfrmStockTake::startCount()
{
    StockTakeService::Start s;
    s.ware = wareBox->currentText();
    s.handler = handlerBox->currentText();
    s.remark = remarkEdit->text();
    // The scope kept with the count, in words, joined with "；".
    QStringList scope;
    for (int i = 0; i < categoryList->count(); ++i)
        if (categoryList->item(i)->checkState() == Qt::Checked)
            s.categories.append(categoryList->item(i)->text());
    if (!s.categories.isEmpty())
        scope.append(QStringLiteral("商品分类：") + s.categories.join(QStringLiteral("、")));
    // Fills the where fragment and its placeholder values from the goods filter panel.
    goodsFilters->build(s.goodsWhere, s.goodsValues);
    // Each text field whose check box is ticked adds "label含“text”", the label with its spaces
    // removed.
    for (QLineEdit *e : goodsFilters->findChildren<QLineEdit *>()) {
        const QCheckBox *box = goodsFilters->checkFor(e);
        if (box && box->isChecked())
            scope.append(QStringLiteral("%1含“%2”").arg(box->text().remove(QLatin1Char(' ')), e->text()));
    }
    s.scope = scope.join(QStringLiteral("；"));
    QString refusal;
    QString num;
    try {
        num = StockTakeService::start(s, &refusal);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    // An empty number means refused; focus goes to the warehouse or handler box when the message
    // names it.
    if (num.isEmpty()) {
        Msg::show(this, refusal);
        if (refusal.contains(QStringLiteral("仓库")))
            wareBox->setFocus();
        else if (refusal.contains(QStringLiteral("经手人")))
            handlerBox->setFocus();
        return;
    }
    openCount(num);
}

void TfrmStockTake::findGoods()
{
    const QString typed = codeEdit->text().trimmed();
    // Nothing happens until a count is open.
    if (typed.isEmpty() || m_num.isEmpty())
        return;
    qint64 id = 0;
    double step = 1;
    try {
        // A scanned barcode or a typed code finds its goods at once; any other text goes
        // through the goods lookup. The count stays in the base unit, against the book
        // stock: a scanned barcode of a larger unit counts its base units.
        const GoodsUnits::BarcodeHit hit = GoodsUnits::findBarcode(typed);
        // A barcode hit wins over an exact code, and only a barcode sets the step, from its unit's
        // factor; a code counts one base unit.
        id = hit.goodsId != 0 ? hit.goodsId : StockTakeService::goodsByCode(typed);
        step = hit.goodsId != 0 ? hit.factor() : 1;
        // The lookup dialog is the last resort; 0 means nothing was chosen, and the text stays
        // selected for retyping.
        if (id == 0)
            id = TfrmFindShop::chooseOne(this, kModeTag, typed);
        if (id == 0) {
            codeEdit->selectAll();
            return;
        }
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    goToGoods(id, step);
}

void TfrmStockTake::goToGoods(qint64 goodsId, double step)
{
    // An item not on the sheet is first put on the count by the service; a refusal leaves the
    // sheet unchanged.
    if (!m_sheet->hasGoods(goodsId)) {
        QString refusal;
        StockTakeLine line;
        try {
            line = StockTakeService::addGoods(m_num, goodsId, &refusal);
        } catch (const DbError &e) {
            Msg::error(this, e.text());
            return;
        }
        if (!refusal.isEmpty()) {
            Msg::show(this, refusal);
            codeEdit->selectAll();
            return;
        }
        m_sheet->addLine(line);
    }
    // In scan mode the step is added before the row is sought, so the count shown is already the
    // new one.
    if (scanBox->isChecked())
        m_sheet->countOneMore(goodsId, step);
    int row = m_sheet->rowOfGoods(goodsId);
    // -1 means the filter hides the line; choosing 全部 switches the sheet to Show::All through the
    // box's signal, after which the row is the line index.
    if (row < 0) {
        showBox->setCurrentIndex(0);
        row = m_sheet->rowOfGoods(goodsId);
    }
    const QModelIndex cell = m_sheet->index(row, StockTakeSheet::Counted);
    m_grid->setCurrentIndex(cell);
    m_grid->scrollTo(cell, QAbstractItemView::PositionAtCenter);
    // In scan mode focus stays in the code field for the next scan; otherwise the counted cell
    // opens for typing and focus returns to the code field when its editor closes.
    if (scanBox->isChecked()) {
        codeEdit->clear();
        codeEdit->setFocus();
        return;
    }
    m_grid->setFocus();
    m_backToCode = true;
    m_grid->edit(cell);
}

bool TfrmStockTake::saveCounts()
{
    if (m_num.isEmpty())
        return false;
    QString refusal;
    try {
        // Only the pending lines are written.
        if (!StockTakeService::saveCounts(m_num, m_sheet->pendingCounts(), &refusal)) {
            Msg::show(this, refusal);
            return false;
        }
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return false;
    }
    // Pending is cleared only after a successful write, so after a refusal or error the counts
    // stay pending for another try.
    m_sheet->clearPending();
    return true;
}

void TfrmStockTake::finishCount()
{
    if (m_num.isEmpty())
        return;
    const StockTakeVariance v = m_sheet->variance();
    bool asZero = false;
    // Yes keeps uncounted lines unchanged, No counts them as 0 so they all become losses, and
    // Cancel or closing the box returns to counting.
    if (v.uncounted > 0) {
        Msg::Record r;
        r.text = QStringLiteral("还有 %1 个商品没有盘点：\n按“是”视为数量不变（不生成盈亏）；\n按“否”视为实盘数量为 0（全部报损）；\n"
                                "按“取消”返回继续盘点。")
                     .arg(v.uncounted);
        r.caption = QStringLiteral("完成盘点");
        r.icon = QMessageBox::Question;
        r.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        r.defaultButton = QMessageBox::Yes;
        const QMessageBox::StandardButton answer = Msg::ask(this, r);
        if (answer != QMessageBox::Yes && answer != QMessageBox::No)
            return;
        asZero = answer == QMessageBox::No;
    } else if (!Msg::question(this, QStringLiteral("确认完成盘点吗？完成后将生成报溢单和报损单，盘点单不能再修改！"),
                              QStringLiteral("完成盘点"))) {
        return;
    }
    QString refusal;
    StockTakeService::Finished f;
    try {
        // The pending counts go along, so counts typed since the last 暂存 are written in the same
        // finish.
        f = StockTakeService::finish(m_num, m_sheet->pendingCounts(), asZero, &refusal);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    // Success is judged by the refusal, since both numbers empty also means a count with no
    // differences.
    if (!refusal.isEmpty()) {
        Msg::show(this, refusal);
        return;
    }
    m_sheet->clearPending();
    QStringList made;
    if (!f.surplusNum.isEmpty())
        made.append(QStringLiteral("报溢单 ") + f.surplusNum);
    if (!f.lossNum.isEmpty())
        made.append(QStringLiteral("报损单 ") + f.lossNum);
    Msg::show(this, made.isEmpty() ? QStringLiteral("盘点单 %1 盘点完成！没有盈亏。").arg(m_num)
                                   : QStringLiteral("盘点单 %1 盘点完成！已生成 %2。").arg(m_num, made.join(QStringLiteral("、"))));
    // Reloading shows the count as done: read-only, with the variance print enabled.
    openCount(m_num);
}

void TfrmStockTake::importCounts(const QString &chosen)
{
    if (m_num.isEmpty())
        return;
    // A given file skips the dialog; a cancelled dialog gives an empty name and nothing happens.
    const QString file = chosen.isEmpty()
        ? QFileDialog::getOpenFileName(this, QStringLiteral("打开EXCEL文件"), QString(),
                                       QStringLiteral("Excel文件(*.xls *.xlsx)"))
        : chosen;
    if (file.isEmpty())
        return;
    const SheetReadResult read = SheetReader::readFile(file);
    // The file and its column titles are checked before anything is saved or imported.
    const QString refusal = SheetImport::checkOpened(file, read, StockTakeService::sheetTitles());
    if (!refusal.isEmpty()) {
        Msg::show(this, refusal);
        return;
    }
    // The counts typed so far are written first, so that the sheet's counts join them.
    if (m_sheet->hasPending() && !saveCounts())
        return;
    StockTakeService::SheetResult r;
    try {
        r = StockTakeService::importCounts(m_num, read.table);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    Msg::show(this, r.message);
    // Only a successful import reloads the count, so the sheet shows the imported counts.
    if (r.ok)
        openCount(m_num);
}

void TfrmStockTake::printSheet()
{
    if (m_num.isEmpty())
        return;
    const QString num = m_num;
    const bool blind = blindBox->isChecked();
    // The number and the blind choice are captured by value when printing starts; blind leaves out
    // the book quantities.
    PrintRun::run([num, blind] { return StockTakeLayouts::countSheet(num, blind); }, PrintRun::Output::Preview, this);
}

void TfrmStockTake::printVariance()
{
    if (m_num.isEmpty())
        return;
    const QString num = m_num;
    // costHidden() is read when the layout is built.
    PrintRun::run([num] { return StockTakeLayouts::variance(num, costHidden()); }, PrintRun::Output::Preview, this);
}

bool TfrmStockTake::leaveCount()
{
    // true means the count may be left; without pending counts nothing is asked.
    if (!m_sheet->hasPending())
        return true;
    Msg::Record r;
    r.text = QStringLiteral("盘点单 %1 的实盘数量尚未暂存，是否暂存？").arg(m_num);
    r.caption = QStringLiteral("暂存");
    r.icon = QMessageBox::Question;
    r.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    r.defaultButton = QMessageBox::Yes;
    switch (Msg::ask(this, r)) {
    // Yes leaves only if the save succeeds; No drops the pending set and lets the caller move on.
    case QMessageBox::Yes: return saveCounts();
    case QMessageBox::No: m_sheet->clearPending(); return true;
    default: return false;
    }
}

void TfrmStockTake::keyPressEvent(QKeyEvent *event)
{
    // Esc never throws counts away; "退出" closes the window (asking about unsaved counts).
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmStockTake::reject()
{
    // The 退出 button ends here too, so unsaved counts are always asked about before the window
    // closes.
    if (leaveCount())
        QDialog::reject();
}
