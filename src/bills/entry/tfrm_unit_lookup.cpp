/*
 * Opens the lookup dialog on the given statement and branches on how many rows it returned. With
 * exactly one row, the row is handed to the pick target and the dialog is never shown. With
 * several rows, the dialog runs modally with the target attached. With none, the quick-add opens
 * with the prefill texts. A DbError thrown by any of these steps ends up in an error message.
 */
#include "bills/entry/tfrm_unit_lookup.h"
#include "bills/entry/tfrm_find_units.h"
#include "bills/entry/unit_pick_target.h"
#include "masterdata/tfrm_new_units.h"
#include "storage/db_error.h"
#include "ui/message_layer.h"

#include <QLineEdit>

namespace UnitLookup {

void find(QWidget *parent, const QString &modeTag, const LookupStatement &statement, UnitPickTarget *pick,
          NewUnitsTarget *add, const Prefill &prefill)
{
    try {
        TfrmFindUnits dlg(parent);
        dlg.setWindowTitle(QStringLiteral("往来单位查找 上下键选择 回车键确认"));
        dlg.modeTag = modeTag;
        dlg.target = pick;
        dlg.open(statement);
        // The dialog is already built and opened here, so dlg.pick(0) can read the lone row before
        // the dialog goes out of scope.
        if (dlg.rowCount() == 1) {
            pick->acceptUnit(modeTag, dlg.pick(0));
        } else if (dlg.rowCount() > 1) {
            dlg.exec();
        } else {
            TfrmNewUnits quick(parent);
            quick.modeTag = modeTag;
            quick.target = add;
            quick.nameEdit()->setText(prefill.name);
            quick.contactEdit()->setText(prefill.contact);
            quick.phoneEdit()->setText(prefill.phone);
            quick.addressEdit()->setText(prefill.address);
            quick.exec();
        }
    } catch (const DbError &e) {
        Msg::error(parent, e.text());
    }
}

} // namespace UnitLookup
