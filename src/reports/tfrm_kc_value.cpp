/*
 * A one-field dialog for correcting one stock row. The subclass passes in the field caption and
 * the allowed characters, setup puts the row's texts in place, and mySave sends the text to the
 * subclass's save. The dialog closes only when that save succeeds.
 */
#include "reports/tfrm_kc_value.h"
#include "reports/stock_query.h"
#include "storage/db_error.h"
#include "ui/dialog_layout.h"
#include "ui/message_layer.h"
#include "ui/numeric_key_filter.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmKCValue::TfrmKCValue(const QString &field, const QString &allowed, QWidget *parent)
    : QDialog(parent), m_field(field), m_group(new QGroupBox(this)), m_value(new QLineEdit(this)),
      m_save(new QPushButton(QStringLiteral("保存"), this))
{
    // setup replaces this title once the row is known.
    setWindowTitle(field);
    // Typing is limited; the current value preset from the database is never cut.
    NumericKeyFilter::install(m_value, allowed, StockQuery::ValueMax);
    auto *form = new QFormLayout(m_group);
    form->addRow(field + QStringLiteral("："), m_value);
    m_save->setDefault(true);
    auto *main = new QVBoxLayout(this);
    main->addWidget(m_group);
    main->addLayout(DialogLayout::buttonRow({m_save}));
    connect(m_save, &QPushButton::clicked, this, &TfrmKCValue::mySave);
    resize(300, 120);
}

void TfrmKCValue::setup(const QString &ware, const QString &goodsName, const QString &value)
{
    // For ware "W1", goods "G1" and field 库存数量, the title and the group read "W1 G1 库存数量".
    const QString caption = ware + QLatin1Char(' ') + goodsName + QLatin1Char(' ') + m_field;
    setWindowTitle(caption);
    m_group->setTitle(caption);
    m_value->setText(value);
}

void TfrmKCValue::mySave()
{
    SaveResult r;
    try {
        r = save(m_value->text());
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    // A refused value keeps the dialog open, shows the service's message and returns focus to the
    // field for another try.
    if (!r.ok) {
        Msg::show(this, r.message);
        m_value->setFocus();
        return;
    }
    // saved is emitted before accept, so the listener's refresh runs while the dialog still
    // exists.
    emit saved();
    accept();
}
