/*
 * Quick-adds a goods item from a bill window on the TfrmGoodsEntry form. The constructor draws a
 * new code and presets the stock limits from the globals. Saving goes through saveInput, which
 * reports its own failures. It then reads the new row back from SShop and hands it to the target
 * with the opener's mode tag before accepting.
 */
#include "masterdata/tfrm_new_shop.h"
#include "masterdata/new_shop_target.h"
#include "posting/num_text.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "ui/message_layer.h"

#include <QComboBox>
#include <QLineEdit>

TfrmNewShop::TfrmNewShop(QWidget *parent) : TfrmGoodsEntry(parent)
{
    setWindowTitle(QStringLiteral("商品录入"));
    try {
        // A database failure while drawing the code is reported, and construction carries on.
        drawCode();
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    stockMinEdit()->setText(myKCMin);
    stockMaxEdit()->setText(myKCMax);
    layOut();
}

void TfrmNewShop::showEvent(QShowEvent *event)
{
    setCustomCaptions();
    TfrmGoodsEntry::showEvent(event);
}

void TfrmNewShop::mySave()
{
    SaveResult r;
    // When saveInput fails, the dialog stays open so the user can correct the input.
    if (!saveInput(0, &r))
        return;
    m_newId = r.id;
    if (target) {
        // The item as written, read back so the opener gets exactly what was saved.
        try {
            QSqlQuery q = Sql::exec(QStringLiteral("select theNum,theName,theStand,theUnit,theJH,theXS,theZK,Remark "
                                                   "from SShop where ID=?"),
                                    {r.id});
            if (q.next()) {
                const NewShop g{r.id,
                                q.value(0).toString(),
                                q.value(1).toString(),
                                q.value(2).toString(),
                                q.value(3).toString(),
                                numText(q.value(4).toDouble()),
                                numText(q.value(5).toDouble()),
                                QString::number(q.value(6).toInt()),
                                q.value(7).toString()};
                target->acceptNewShop(modeTag, g);
            }
        } catch (const DbError &e) {
            Msg::error(this, e.text());
        }
    }
    // A failed read-back or a missing row still accepts the dialog; newId() already holds the key.
    accept();
}
