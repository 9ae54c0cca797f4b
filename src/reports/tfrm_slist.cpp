/*
 * The goods ledger dialog shows a read-only card of goods fields above the goods' stock movements.
 * open and openBatch set goodsId, ware, batch and batchOnly, then run it modally. FormShow reads
 * the card and the grid on the first show only, so those fields must be set before exec. The Excel
 * button exports the grid together with the card values.
 */
#include "reports/tfrm_slist.h"
#include "masterdata/goods_units.h"
#include "ui/grid_export.h"
#include "reports/goods_ledger.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "ui/dialog_layout.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"
#include "ui/result_model.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSList::TfrmSList(QWidget *parent) : QDialog(parent), m_grid(new ResultGrid(this))
{
    setWindowTitle(QStringLiteral("商品流动记录"));
    auto *cardGroup = new QGroupBox(QStringLiteral("商品信息"), this);
    auto *cardGrid = new QGridLayout(cardGroup);
    const QStringList &captions = GoodsLedger::cardCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        auto *edit = new QLineEdit(cardGroup);
        m_card.append(edit);
        // Name and remark take the whole row; the others go two by two.
        const int row = i < 2 ? 0 : i == 2 ? 1 : i < 7 ? 2 + (i - 3) / 2 : 4;
        const int col = (i == 1 || i == 4 || i == 6) ? 2 : 0;
        const int span = (i == 2 || i == 7) ? 3 : 1;
        cardGrid->addWidget(new QLabel(captions.at(i), cardGroup), row, col);
        cardGrid->addWidget(edit, row, col + 1, 1, span);
    }
    // The whole card group is disabled, so the card fields are shown but cannot be edited.
    cardGroup->setEnabled(false);

    auto *flowGroup = new QGroupBox(QStringLiteral("流动信息"), this);
    auto *flowLayout = new QVBoxLayout(flowGroup);
    flowLayout->addWidget(m_grid);
    m_grid->setToolTip(QString());

    auto *excel = new QPushButton(QStringLiteral("Excel"), this);
    connect(excel, &QPushButton::clicked, this, [this] {
        QVariantList card;
        for (int i = 0; i < m_card.size(); ++i) {
            bool number = false;
            const double v = m_card.at(i)->text().toDouble(&number);
            // The two prices as numbers, the rest as the texts shown.
            card.append((i == 5 || i == 6) && number ? QVariant(v) : QVariant(m_card.at(i)->text()));
        }
        GridExport::run(this, QStringLiteral("TfrmSList"), m_grid->result(), card);
    });
    auto *exit = new QPushButton(QStringLiteral("退出"), this);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto *main = new QVBoxLayout(this);
    main->addWidget(cardGroup);
    main->addWidget(flowGroup, 1);
    main->addLayout(DialogLayout::buttonRow({excel, exit}));
    resize(820, 560);
}

QString TfrmSList::cardText(int i) const { return m_card.value(i) ? m_card.at(i)->text() : QString(); }

void TfrmSList::showEvent(QShowEvent *event)
{
    // m_shown limits FormShow to the first show, so hiding and showing again does not reload the
    // grid.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TfrmSList::FormShow()
{
    try {
        const QStringList card = GoodsLedger::card(goodsId);
        // Only as many fields are filled as both the card and the edits have.
        for (int i = 0; i < card.size() && i < m_card.size(); ++i)
            m_card.at(i)->setText(card.at(i));
        // The stock after each movement also in the goods' own units ("3箱5瓶").
        const GoodsUnitList units = GoodsUnits::of(goodsId);
        // The units of this one goods item are read once, and the callback converts each row's
        // 库存数量 with them.
        m_grid->result()->setColumnText(GoodsLedger::unitsCountCaption(), [units](const ResultModel &m, int row) {
            return GoodsUnits::quantityText(m.value(row, QStringLiteral("库存数量")).toDouble(), units);
        });
        // Goods kept by batch show each movement's batch.
        const bool batched = batchOnly || Sql::scalar(QStringLiteral("select coalesce(theBatch,0) from SShop where ID=?"),
                                                      {goodsId}).toInt() == 1;
        // The batch value is passed only for a batch ledger; the plain ledger gets an empty one.
        m_grid->load(GoodsLedger::statement(ware, Globals::costHidden(), batched, batchOnly),
                     GoodsLedger::values(goodsId, ware, batchOnly ? batch : QString(), batchOnly));
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        // After an error the method returns before the widths are set, leaving the grid as it was.
        return;
    }
    // Every column on screen at the dialog's width, the bill number whole.
    m_grid->setColumnWidthOf(QStringLiteral("录入人"), 80);
    m_grid->setColumnWidthOf(QStringLiteral("仓库名称"), 80);
    m_grid->setColumnWidthOf(QStringLiteral("单号"), 110);
    m_grid->setColumnWidthOf(QStringLiteral("操作事件"), 90);
    for (const char *f : {"入库数量", "出库数量", "单价", "库存数量"})
        m_grid->setColumnWidthOf(QString::fromUtf8(f), 70);
    m_grid->setColumnWidthOf(GoodsLedger::unitsCountCaption(), 90);
}

void TfrmSList::openBatch(QWidget *parent, qint64 goodsId, const QString &ware, const QString &batch)
{
    TfrmSList dlg(parent);
    dlg.goodsId = goodsId;
    dlg.ware = ware;
    dlg.batch = batch;
    dlg.batchOnly = true;
    // An empty batch shows "（无批号）" in the title but is still passed as an empty batch number.
    dlg.setWindowTitle(QStringLiteral("批次流动记录 — 批号 %1").arg(batch.isEmpty() ? QStringLiteral("（无批号）") : batch));
    dlg.exec();
}

void TfrmSList::open(QWidget *parent, qint64 goodsId, const QString &ware)
{
    TfrmSList dlg(parent);
    dlg.goodsId = goodsId;
    dlg.ware = ware;
    dlg.exec();
}
