/*
 * Adds a warehouse choice and the "保存库存" box to the shared import window and passes both, with the
 * previewed table, to ShopImport::run.
 */
#include "masterdata/tfrm_shop_d.h"
#include "storage/db_error.h"
#include "ui/db_com.h"
#include "ui/message_layer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

TfrmShop_D::TfrmShop_D(QWidget *parent)
    : TfrmSheetImport(QStringLiteral("商品导入"), ShopImport::hint(), ShopImport::titles(),
                      {70, 70, 100, 70, 70, 70, 70, 50, 60, 60, 60, 70, 60}, parent),
      m_ware(new QComboBox(this)), m_saveStock(new QCheckBox(QStringLiteral("保存库存"), this))
{
    auto *group = new QGroupBox(QStringLiteral("仓库名称"), this);
    auto *row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("仓库名称："), group));
    row->addWidget(m_ware);
    row->addWidget(m_saveStock);
    row->addStretch(1);
    extraRow()->addWidget(group, 1);
    // If filling the warehouse list fails, the error is reported and the window is still built.
    try {
        DBComWare(m_ware);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    // Picking a warehouse ticks "保存库存"; activated fires only on a user's choice, not on changes
    // made by code.
    connect(m_ware, &QComboBox::activated, m_saveStock, [this] { m_saveStock->setChecked(true); });
}

ImportResult TfrmShop_D::runImport(const ImportProgress &progress)
{
    return ShopImport::run(table(), m_saveStock->isChecked(), m_ware->currentText(), progress);
}

void TfrmShop_D::focusField(const QString &field)
{
    // Only the field "ware" has a control here; other names leave the focus where it is.
    if (field == QLatin1String("ware"))
        m_ware->setFocus();
}
