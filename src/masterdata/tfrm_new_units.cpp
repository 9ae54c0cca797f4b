#include "masterdata/tfrm_new_units.h"
#include "masterdata/new_units_target.h"
#include "masterdata/units_service.h"
#include "storage/db_error.h"
#include "ui/message_layer.h"
#include "ui/numeric_key_filter.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmNewUnits::TfrmNewUnits(QWidget *parent)
    : QDialog(parent), m_name(new QLineEdit(this)), m_contact(new QLineEdit(this)),
      m_phone(new QLineEdit(this)), m_address(new QLineEdit(this)), m_remark(new QLineEdit(this)),
      m_receivable(new QLineEdit(this)), m_payable(new QLineEdit(this)),
      m_save(new QPushButton(QStringLiteral("保存"), this)),
      m_close(new QPushButton(QStringLiteral("退出"), this))
{
    setWindowTitle(QStringLiteral("往来单位录入"));
    m_name->setMaxLength(UnitsService::NameMax);
    m_contact->setMaxLength(UnitsService::ContactMax);
    m_phone->setMaxLength(UnitsService::PhoneMax);
    m_address->setMaxLength(UnitsService::AddressMax);
    m_remark->setMaxLength(UnitsService::RemarkMax);
    m_receivable->setMaxLength(UnitsService::BalanceMax);
    m_payable->setMaxLength(UnitsService::BalanceMax);
    NumericKeyFilter::install(m_receivable);
    NumericKeyFilter::install(m_payable);

    auto *group = new QGroupBox(QStringLiteral("往来单位信息"), this);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("单位名称："), m_name);
    form->addRow(QStringLiteral("联  系  人："), m_contact);
    form->addRow(QStringLiteral("联系电话："), m_phone);
    form->addRow(QStringLiteral("地        址："), m_address);
    form->addRow(QStringLiteral("备        注："), m_remark);
    form->addRow(QStringLiteral("应收金额："), m_receivable);
    form->addRow(QStringLiteral("应付金额："), m_payable);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    auto *main = new QVBoxLayout(this);
    main->addWidget(group);
    main->addLayout(buttons);

    m_save->setDefault(true);
    m_close->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, &TfrmNewUnits::mySave);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    resize(380, 320);
}

void TfrmNewUnits::mySave()
{
    const UnitInput in{m_name->text(),   m_contact->text(), m_phone->text(),   m_address->text(),
                       m_remark->text(), QString(),         m_receivable->text(), m_payable->text()};
    SaveResult r;
    try {
        r = UnitsService::quickAdd(modeTag, in);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    if (!r.ok) {
        Msg::show(this, r.message);
        if (r.field == QLatin1String("theYS"))
            m_receivable->setFocus();
        else if (r.field == QLatin1String("theYF"))
            m_payable->setFocus();
        else
            m_name->setFocus();
        return;
    }
    m_newId = r.id;
    if (target) {
        target->acceptNewUnit(modeTag, NewUnit{r.id, m_name->text().left(UnitsService::NameMax),
                                               m_contact->text(), m_phone->text(), m_address->text()});
    }
    accept();
}
