#include "masterdata/tfrm_units_in.h"
#include "masterdata/units_service.h"
#include "posting/num_text.h"
#include "storage/db_error.h"
#include "storage/sql.h"
#include "ui/db_com.h"
#include "ui/message_layer.h"
#include "ui/numeric_key_filter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmUnits_In::TfrmUnits_In(QWidget *parent)
    : QDialog(parent), m_name(new QLineEdit(this)), m_contact(new QLineEdit(this)),
      m_phone(new QLineEdit(this)), m_address(new QLineEdit(this)), m_remark(new QLineEdit(this)),
      m_receivable(new QLineEdit(this)), m_payable(new QLineEdit(this)), m_type(new QComboBox(this)),
      m_keep(new QCheckBox(QStringLiteral("连续新增"), this)),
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
    form->addRow(QStringLiteral("单位类型："), m_type);
    form->addRow(QStringLiteral("应收金额："), m_receivable);
    form->addRow(QStringLiteral("应付金额："), m_payable);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_keep);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    auto *main = new QVBoxLayout(this);
    main->addWidget(group);
    main->addLayout(buttons);

    m_keep->setChecked(true);
    m_save->setDefault(true);
    m_close->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, &TfrmUnits_In::mySave);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    try {
        DBComSUType(m_type);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    m_type->setCurrentIndex(m_type->findText(QStringLiteral("两者皆是")));
    resize(380, 360);
}

void TfrmUnits_In::setupEdit(int id)
{
    Lab_ID = QString::number(id);
    setWindowTitle(QStringLiteral("往来单位修改"));
    m_keep->setChecked(false);
    m_keep->hide();
    m_receivable->setEnabled(false);
    m_payable->setEnabled(false);
    try {
        QSqlQuery q = Sql::exec(QStringLiteral("select theName,thePro,thePho,theAdd,Remark,theType,theYS,theYF "
                                               "from SUnits where ID=?"),
                                {id});
        if (q.next()) {
            m_name->setText(q.value(0).toString());
            m_contact->setText(q.value(1).toString());
            m_phone->setText(q.value(2).toString());
            m_address->setText(q.value(3).toString());
            m_remark->setText(q.value(4).toString());
            m_type->setCurrentIndex(m_type->findText(q.value(5).toString()));
            m_receivable->setText(numText(q.value(6).toDouble()));
            m_payable->setText(numText(q.value(7).toDouble()));
        }
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
}

QWidget *TfrmUnits_In::fieldFor(const QString &column) const
{
    if (column == QLatin1String("theYS"))
        return m_receivable;
    if (column == QLatin1String("theYF"))
        return m_payable;
    return m_name;
}

void TfrmUnits_In::mySave()
{
    const UnitInput in{m_name->text(),   m_contact->text(), m_phone->text(),
                       m_address->text(), m_remark->text(),  m_type->currentText(),
                       m_receivable->text(), m_payable->text()};
    const bool editing = Lab_ID != QLatin1String("0");
    SaveResult r;
    try {
        r = UnitsService::save(Lab_ID.toInt(), in);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    if (!r.ok) {
        Msg::show(this, r.message);
        fieldFor(r.field)->setFocus();
        return;
    }
    if (m_keep->isChecked()) {
        for (QLineEdit *e : {m_name, m_contact, m_phone, m_address, m_remark})
            e->clear();
        m_name->setFocus();
        return;
    }
    Msg::show(this, r.message);
    if (editing)
        emit saved();
    accept();
}
