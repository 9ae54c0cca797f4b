/*
 * Dialog that enters a new trading unit or edits an existing one. It combines the shared field
 * group with a member group (card, price level, discount). For an edit the opener calls setupEdit;
 * otherwise Lab_ID stays "0" and a save inserts a new unit. mySave gathers the widgets into a
 * UnitInput and lets UnitsService::save check and store it. On a refusal, fieldFor turns the
 * returned column into the widget to focus. With 连续新增 checked, the dialog stays open after a save
 * and clears the texts for the next unit.
 */
#include "masterdata/tfrm_units_in.h"
#include "masterdata/units_service.h"
#include "posting/price_levels.h"
#include "posting/num_text.h"
#include "storage/db_error.h"
#include "storage/sql.h"
#include "ui/db_com.h"
#include "ui/dialog_layout.h"
#include "ui/message_layer.h"
#include "ui/numeric_key_filter.h"
#include "ui/text_limit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TfrmUnits_In::TfrmUnits_In(QWidget *parent)
    : QDialog(parent), m_fields(new TfrmUnitFields(this)), m_type(new QComboBox(this)),
      m_memberGroup(new QGroupBox(QStringLiteral("会员与价格等级（客户）"), this)), m_card(new QLineEdit(m_memberGroup)),
      m_level(new QComboBox(m_memberGroup)), m_discount(new QLineEdit(m_memberGroup)),
      m_keep(new QCheckBox(QStringLiteral("连续新增"), this)),
      m_save(new QPushButton(QStringLiteral("保存"), this)),
      m_close(new QPushButton(QStringLiteral("退出"), this))
{
    setWindowTitle(QStringLiteral("往来单位录入"));
    m_fields->addTypeRow(m_type);

    auto *memberForm = new QFormLayout(m_memberGroup);
    memberForm->addRow(QStringLiteral("会员卡号："), m_card);
    memberForm->addRow(QStringLiteral("价格等级："), m_level);
    memberForm->addRow(QStringLiteral("会员折扣："), m_discount);
    TextLimit::set(m_card, UnitsService::CardMax);
    // Three characters allow "100" at most; the service still checks that the value is a whole
    // percent from 1 to 100.
    TextLimit::set(m_discount, 3);
    NumericKeyFilter::install(m_discount, QString());
    m_discount->setPlaceholderText(QStringLiteral("100 为不打折"));
    m_card->setToolTip(QStringLiteral("零售收银按 F8 时，用会员卡号或上面的联系电话找到会员"));
    m_level->addItems(PriceLevels::all());
    // 100 is no discount. With an empty card and the retail level, the service then treats the
    // unit as a non-member and stores no member row.
    m_discount->setText(QStringLiteral("100"));

    auto *main = new QVBoxLayout(this);
    main->addWidget(m_fields);
    main->addWidget(m_memberGroup);
    main->addLayout(DialogLayout::buttonRow({m_save, m_close}, m_keep));

    m_keep->setChecked(true);
    m_save->setDefault(true);
    m_close->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, &TfrmUnits_In::mySave);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // A database error while filling the type list is only shown; the dialog still opens, possibly
    // with an empty type box.
    try {
        DBComSUType(m_type);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    // If "两者皆是" is missing from the list, findText gives -1 and the box has no selection.
    m_type->setCurrentIndex(m_type->findText(QStringLiteral("两者皆是")));
    // The signal is connected before the first showMemberFields call, so the member group matches
    // the default type now and follows every later change, including the type loaded by setupEdit.
    connect(m_type, &QComboBox::currentTextChanged, this, &TfrmUnits_In::showMemberFields);
    showMemberFields();
    resize(380, 460);
}

void TfrmUnits_In::setupEdit(int id)
{
    // Stored as text; mySave treats anything other than "0" as an edit of this ID.
    Lab_ID = QString::number(id);
    setWindowTitle(QStringLiteral("往来单位修改"));
    m_keep->setChecked(false);
    m_keep->hide();
    // The balances are locked because the service reads them only for a new unit and never updates
    // them on an edit.
    m_fields->receivable->setEnabled(false);
    m_fields->payable->setEnabled(false);
    try {
        QSqlQuery q = Sql::exec(QStringLiteral("select theName,thePro,thePho,theAdd,Remark,theType,theYS,theYF "
                                               "from SUnits where ID=?"),
                                {id});
        if (q.next()) {
            m_fields->name->setText(q.value(0).toString());
            m_fields->contact->setText(q.value(1).toString());
            m_fields->phone->setText(q.value(2).toString());
            m_fields->address->setText(q.value(3).toString());
            m_fields->remark->setText(q.value(4).toString());
            // A stored type that is not in the list gives index -1, which leaves no selection.
            m_type->setCurrentIndex(m_type->findText(q.value(5).toString()));
            m_fields->receivable->setText(numText(q.value(6).toDouble()));
            m_fields->payable->setText(numText(q.value(7).toDouble()));
        }
        // memberOf gives an empty card and level and a discount of "100" when the unit has no
        // member row. max(0, …) then selects the first level instead of leaving none.
        const UnitInput member = UnitsService::memberOf(id);
        m_card->setText(member.card);
        m_level->setCurrentIndex(std::max(0, int(m_level->findText(member.level))));
        m_discount->setText(member.discount);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
}

void TfrmUnits_In::showMemberFields()
{
    // Only the exact text 供应商 disables the group; 客户, 两者皆是 and an empty type leave it enabled.
    m_memberGroup->setEnabled(m_type->currentText() != QStringLiteral("供应商"));
}

// Maps the column named in a refusal to the widget that should take focus. Any other column,
// theName included, falls back to the name edit.
QWidget *TfrmUnits_In::fieldFor(const QString &column) const
{
    if (column == QLatin1String("theCard"))
        return m_card;
    if (column == QLatin1String("theLevel"))
        return m_level;
    if (column == QLatin1String("theZK"))
        return m_discount;
    if (column == QLatin1String("theType"))
        return m_type;
    if (column == QLatin1String("theYS"))
        return m_fields->receivable;
    if (column == QLatin1String("theYF"))
        return m_fields->payable;
    return m_fields->name;
}

void TfrmUnits_In::mySave()
{
    const TfrmUnitFields &f = *m_fields;
    UnitInput in{f.name->text(),    f.contact->text(), f.phone->text(),      f.address->text(),
                 f.remark->text(),  m_type->currentText(), f.receivable->text(), f.payable->text()};
    // A supplier keeps no member fields (the group is off): none are saved for it.
    if (m_memberGroup->isEnabled()) {
        in.card = m_card->text();
        in.level = m_level->currentText();
        in.discount = m_discount->text();
    }
    // Taken before the save, since Lab_ID stays "0" for a new unit even after the insert.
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
        // For example, a refusal naming "theZK" focuses the discount box.
        fieldFor(r.field)->setFocus();
        return;
    }
    // Only a new unit can take this path, because setupEdit unchecks the box. Type, balances,
    // level and discount carry over to the next unit, and neither the success message nor saved is
    // emitted.
    if (m_keep->isChecked()) {
        for (QLineEdit *e : {f.name, f.contact, f.phone, f.address, f.remark, m_card})
            e->clear();
        m_fields->name->setFocus();
        return;
    }
    Msg::show(this, r.message);
    // Only an edit emits saved; a newly added unit just closes with accept.
    if (editing)
        emit saved();
    accept();
}
