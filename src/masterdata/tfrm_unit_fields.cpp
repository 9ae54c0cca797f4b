/*
 * Builds the shared trading-unit field group: seven line edits in one form layout, each capped to
 * its column's length. The two balance edits accept number keys only. Entry dialogs read and fill
 * the public edits directly and can add the type box with addTypeRow.
 */
#include "masterdata/tfrm_unit_fields.h"
#include "masterdata/units_service.h"
#include "ui/numeric_key_filter.h"
#include "ui/text_limit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

TfrmUnitFields::TfrmUnitFields(QWidget *parent)
    : QGroupBox(QStringLiteral("往来单位信息"), parent), name(new QLineEdit(this)), contact(new QLineEdit(this)),
      phone(new QLineEdit(this)), address(new QLineEdit(this)), remark(new QLineEdit(this)),
      receivable(new QLineEdit(this)), payable(new QLineEdit(this)), m_form(new QFormLayout(this))
{
    TextLimit::set(name, UnitsService::NameMax);
    TextLimit::set(contact, UnitsService::ContactMax);
    TextLimit::set(phone, UnitsService::PhoneMax);
    TextLimit::set(address, UnitsService::AddressMax);
    TextLimit::set(remark, UnitsService::RemarkMax);
    TextLimit::set(receivable, UnitsService::BalanceMax);
    TextLimit::set(payable, UnitsService::BalanceMax);
    NumericKeyFilter::install(receivable);
    NumericKeyFilter::install(payable);

    m_form->addRow(QStringLiteral("单位名称："), name);
    m_form->addRow(QStringLiteral("联  系  人："), contact);
    m_form->addRow(QStringLiteral("联系电话："), phone);
    m_form->addRow(QStringLiteral("地        址："), address);
    m_form->addRow(QStringLiteral("备        注："), remark);
    m_form->addRow(QStringLiteral("应收金额："), receivable);
    m_form->addRow(QStringLiteral("应付金额："), payable);
}

void TfrmUnitFields::addTypeRow(QComboBox *type)
{
    // Index 5 is just after the five text rows (name at 0 through remark at 4), so the type box
    // lands above 应收金额 and 应付金额.
    m_form->insertRow(5, QStringLiteral("单位类型："), type);
}
