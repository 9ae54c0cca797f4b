/*
 * Shows the lines of a copy of the refund sale in a grid where only the 本次退货 column can be edited.
 * Each cell edit reparses the quantities on a scratch copy to refresh the cash total. 全部退货 fills
 * every line with what is left to return and triggers the same refresh through itemChanged.
 * Confirming writes the parsed quantities into m_sale and passes it to RetailService::refund with
 * the handler and opening float. The dialog is accepted only when a return number comes back; a
 * DbError or a refusal keeps it open with the message shown.
 */
#include "bills/retail/tfrm_retail_return.h"
#include "bills/retail/tfrm_till_look.h"
#include "posting/num_text.h"
#include "storage/db_error.h"
#include "ui/dialog_layout.h"
#include "ui/message_layer.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmRetailReturn::TfrmRetailReturn(const RefundSale &sale, const QString &handler, double openingFloat, QWidget *parent)
    : QDialog(parent), grid(new QTableWidget(int(sale.lines.size()), CColumns, this)), totalLabel(new QLabel(this)),
      allButton(new QPushButton(QStringLiteral("全部退货"), this)), okButton(new QPushButton(QStringLiteral("确认退货"), this)),
      cancelButton(new QPushButton(QStringLiteral("取消"), this)), m_sale(sale), m_handler(handler), m_float(openingFloat)
{
    setWindowTitle(QStringLiteral("退货"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *main = new QVBoxLayout(this);
    main->addWidget(new QLabel(QStringLiteral("原销售单号：%1    客户：%2").arg(sale.num, sale.unitName), this));
    // The labels follow the order of the Column enum, so adding a column means changing both.
    grid->setHorizontalHeaderLabels({QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                                     QStringLiteral("单价"), QStringLiteral("已售"), QStringLiteral("已退"),
                                     QStringLiteral("本次退货")});
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(CName, QHeaderView::Stretch);
    for (int r = 0; r < sale.lines.size(); ++r) {
        const RefundLine &l = sale.lines.at(r);
        const QStringList cells = {l.code, l.name, l.unit, numText(l.price), numText(l.sold), numText(l.returned), QString()};
        for (int c = 0; c < CColumns; ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            // Only the quantity cell stays editable; the cells that describe the sale are
            // read-only.
            if (c != CQuantity)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // Every column from CPrice onward holds a number and is right-aligned.
            if (c >= CPrice)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
    }
    main->addWidget(grid, 1);
    totalLabel->setFont(TillLook::bold(16));
    main->addWidget(totalLabel);
    for (QPushButton *b : {allButton, cancelButton})
        b->setAutoDefault(false);
    connect(allButton, &QPushButton::clicked, this, &TfrmRetailReturn::takeAll);
    connect(okButton, &QPushButton::clicked, this, &TfrmRetailReturn::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    main->addLayout(DialogLayout::buttonRow({okButton, cancelButton}, allButton));
    // itemChanged also fires for the setText calls in takeAll, so the total follows the 全部退货
    // button as well as typing.
    connect(grid, &QTableWidget::itemChanged, this, [this] { showTotal(); });
    resize(720, 380);
    showTotal();
    if (grid->rowCount() > 0)
        grid->setCurrentCell(0, CQuantity);
}

bool TfrmRetailReturn::readQuantities()
{
    for (int r = 0; r < m_sale.lines.size(); ++r) {
        // Every row has this item, because the constructor builds one cell per column for each
        // line.
        const QString t = grid->item(r, CQuantity)->text().trimmed();
        double v = 0;
        if (!t.isEmpty() && !parseNumber(t, &v)) {
            Msg::show(this, QStringLiteral("第 %1 行 本次退货 “%2” 不是有效的数字，请重新录入！").arg(r + 1).arg(t));
            grid->setCurrentCell(r, CQuantity);
            return false;
        }
        // An empty cell writes 0, so a line left blank goes back with no quantity. When a cell
        // fails to parse, the lines above it are already updated in m_sale, but confirm stops
        // before refund.
        m_sale.lines[r].quantity = v;
    }
    return true;
}

void TfrmRetailReturn::showTotal()
{
    RefundSale s = m_sale;
    for (int r = 0; r < s.lines.size(); ++r) {
        double v = 0;
        // An empty or unparsable cell keeps that line's quantity from m_sale, so the label shows
        // the last accepted figure while the cashier is still typing.
        if (grid->item(r, CQuantity) && parseNumber(grid->item(r, CQuantity)->text().trimmed(), &v))
            s.lines[r].quantity = v;
    }
    totalLabel->setText(QStringLiteral("退款（现金）：") + TillLook::money(s.total()));
}

void TfrmRetailReturn::takeAll()
{
    for (int r = 0; r < m_sale.lines.size(); ++r) {
        const RefundLine &l = m_sale.lines.at(r);
        // Sold minus already returned, never below 0. Sold 5 with 2 returned gives 3; returned 6
        // of 5 gives 0.
        grid->item(r, CQuantity)->setText(numText(std::max(0.0, l.sold - l.returned)));
    }
}

void TfrmRetailReturn::confirm()
{
    if (!readQuantities())
        return;
    QString refusal;
    try {
        m_returnNum = RetailService::refund(m_sale, m_handler, &refusal, m_float);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    // An empty number without an exception means the refund was refused, and refusal holds the
    // reason.
    if (m_returnNum.isEmpty()) {
        Msg::show(this, refusal);
        return;
    }
    // The refund figure is the total of m_sale with the quantities that were confirmed.
    m_refunded = m_sale.total();
    accept();
}
