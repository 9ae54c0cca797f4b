/*
 * A dialog that shows one sales line's goods values read-only and lets only its cost price be
 * edited. Every change of the cost price recomputes the cost shown beside it from that price and
 * the line quantity. 保存 hands myID and the typed cost price to SalesCostService, and the dialog
 * closes only when the save is accepted.
 */
#include "bills/manage/tfrm_cb_xs.h"
#include "bills/manage/sales_cost_service.h"
#include "storage/db_error.h"
#include "ui/dialog_layout.h"
#include "ui/message_layer.h"
#include "ui/numeric_key_filter.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCB_XS::TfrmCB_XS(QWidget *parent)
    : QDialog(parent), Edit9(new QLineEdit(this)), Edit10(new QLineEdit(this)),
      BitBtn1(new QPushButton(QStringLiteral("保存"), this))
{
    setWindowTitle(QStringLiteral("修改商品成本"));
    auto *goods = new QGroupBox(QStringLiteral("商品信息"), this);
    auto *form = new QFormLayout(goods);
    const char *captions[8] = {"商品编码：", "商品名称：", "规格型号：", "单        位：",
                               "销售单价：", "折        扣：", "数        量：", "金        额："};
    for (int i = 0; i < 8; ++i) {
        Edit[i] = new QLineEdit(goods);
        form->addRow(QString::fromUtf8(captions[i]), Edit[i]);
    }
    // Disabling the group box disables all eight edits inside it, so the goods and line values
    // cannot be changed here.
    goods->setEnabled(false);

    auto *cost = new QGroupBox(QStringLiteral("商品成本"), this);
    auto *costForm = new QFormLayout(cost);
    NumericKeyFilter::install(Edit9);
    costForm->addRow(QStringLiteral("成本单价："), Edit9);
    costForm->addRow(QStringLiteral("成        本："), Edit10);
    Edit10->setEnabled(false);
    // The lambda reads Edit[6], the quantity, at the moment the cost price changes; textChanged
    // also fires on setText, so the opener must fill Edit[6] before Edit9 for the computed cost to
    // match.
    connect(Edit9, &QLineEdit::textChanged, this,
            [this](const QString &text) { Edit10->setText(SalesCostService::costText(text, Edit[6]->text())); });

    auto *main = new QVBoxLayout(this);
    main->addWidget(goods);
    main->addWidget(cost);
    DialogLayout::addSaveExit(this, main, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmCB_XS::BitBtn1Click);
    setFixedWidth(360);
}

void TfrmCB_XS::BitBtn1Click()
{
    EntryCheck c;
    // A database failure shows the error and keeps the dialog open with what was typed.
    try {
        c = SalesCostService::save(myID, Edit9->text());
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    // A refused cost price keeps the dialog open and puts the cursor back in Edit9 for correction.
    if (!c.ok()) {
        Msg::show(this, c.message);
        Edit9->setFocus();
        return;
    }
    Msg::show(this, SalesCostService::savedText());
    // saved is emitted before accept, so the opener hears of the stored cost before the dialog
    // closes.
    emit saved();
    accept();
}
