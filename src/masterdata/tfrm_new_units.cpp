/*
 * Quick-adds a trading unit from a bill window through a TfrmUnitFields form. "保存" gathers the
 * fields into a UnitInput and calls UnitsService::quickAdd with the opener's mode tag. On success
 * the key is kept for newId() and the unit is handed to the target before the dialog is accepted.
 */
#include "masterdata/tfrm_new_units.h"
#include "masterdata/new_units_target.h"
#include "masterdata/units_service.h"
#include "storage/db_error.h"
#include "ui/dialog_layout.h"
#include "ui/message_layer.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmNewUnits::TfrmNewUnits(QWidget *parent)
    : QDialog(parent), m_fields(new TfrmUnitFields(this)),
      m_save(new QPushButton(QStringLiteral("保存"), this)),
      m_close(new QPushButton(QStringLiteral("退出"), this))
{
    setWindowTitle(QStringLiteral("往来单位录入"));
    auto *main = new QVBoxLayout(this);
    main->addWidget(m_fields);
    main->addLayout(DialogLayout::buttonRow({m_save, m_close}));

    // Enter presses "保存". "退出" is kept from becoming the default, so Enter never closes the dialog
    // instead.
    m_save->setDefault(true);
    m_close->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, &TfrmNewUnits::mySave);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    resize(380, 320);
}

void TfrmNewUnits::mySave()
{
    const TfrmUnitFields &f = *m_fields;
    const UnitInput in{f.name->text(),   f.contact->text(), f.phone->text(),      f.address->text(),
                       f.remark->text(), QString(),         f.receivable->text(), f.payable->text()};
    SaveResult r;
    try {
        r = UnitsService::quickAdd(modeTag, in);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    if (!r.ok) {
        Msg::show(this, r.message);
        // Focus follows the field the service names: "theYS" goes to receivable, "theYF" to
        // payable, and anything else to the name.
        if (r.field == QLatin1String("theYS"))
            m_fields->receivable->setFocus();
        else if (r.field == QLatin1String("theYF"))
            m_fields->payable->setFocus();
        else
            m_fields->name->setFocus();
        return;
    }
    m_newId = r.id;
    if (target) {
        // The name handed on is cut to UnitsService::NameMax characters; the other fields pass as
        // typed.
        target->acceptNewUnit(modeTag, NewUnit{r.id, f.name->text().left(UnitsService::NameMax), f.contact->text(),
                                               f.phone->text(), f.address->text()});
    }
    accept();
}
