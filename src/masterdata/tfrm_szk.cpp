/*
 * Lets the user type a sales discount and stores it through the goods service or the category
 * service, depending on mode. The opener sets mode, rowId and category before showing the dialog.
 * A database error shows a message and keeps the dialog open. A refusal shows its message and puts
 * focus back in the discount box. Success shows the message, emits saved and closes with accept.
 */
#include "masterdata/tfrm_szk.h"
#include "masterdata/category_service.h"
#include "masterdata/goods_service.h"
#include "storage/db_error.h"
#include "ui/dialog_layout.h"
#include "ui/message_layer.h"
#include "ui/numeric_key_filter.h"
#include "ui/text_limit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSZK::TfrmSZK(QWidget *parent)
    : QDialog(parent), m_discount(new QLineEdit(this)), m_save(new QPushButton(QStringLiteral("保存"), this))
{
    setWindowTitle(QStringLiteral("修改销售折扣"));
    TextLimit::set(m_discount, CategoryService::DiscountMax);
    NumericKeyFilter::install(m_discount, QString());
    auto *group = new QGroupBox(QStringLiteral("销售折扣"), this);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("销售折扣："), m_discount);
    auto *main = new QVBoxLayout(this);
    main->addWidget(group);
    DialogLayout::addSaveExit(this, main, m_save);
    connect(m_save, &QPushButton::clicked, this, &TfrmSZK::mySave);
    resize(260, 120);
}

void TfrmSZK::mySave()
{
    SaveResult r;
    try {
        // Any mode text other than exactly "商品" goes to the category path, so "分类" is only the
        // default and is never checked.
        r = mode == QStringLiteral("商品") ? GoodsService::setDiscount(rowId, m_discount->text())
                                           : CategoryService::setDiscount(rowId, category, m_discount->text());
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    Msg::show(this, r.message);
    if (!r.ok) {
        m_discount->setFocus();
        return;
    }
    emit saved();
    accept();
}
