/*
 * Adds three boxes to the goods entry form that decide what stays after a save, plus an edit mode
 * that loads an existing item. setupEdit must run before the window is first shown. It sets
 * Lab_ID, and the first show draws a new code only while Lab_ID is still "0". mySave hands the
 * input to saveInput and then either clears the form for the next item or closes.
 */
#include "masterdata/tfrm_shop_in.h"
#include "posting/num_text.h"
#include "storage/db_error.h"
#include "storage/sql.h"
#include "ui/message_layer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

TfrmShop_In::TfrmShop_In(QWidget *parent)
    : TfrmGoodsEntry(parent), m_keep(new QCheckBox(QStringLiteral("连续新增"), this)),
      m_sameSpec(new QCheckBox(QStringLiteral("同样规格"), this)),
      m_sameUnit(new QCheckBox(QStringLiteral("同样单位"), this))
{
    setWindowTitle(QStringLiteral("商品录入"));
    m_keep->setChecked(true);
    m_sameUnit->setChecked(true);
    // layOut returns the y coordinate below the form, and the three boxes share one row there.
    const int top = layOut();
    m_keep->setGeometry(12, top, 84, 20);
    m_sameSpec->setGeometry(100, top, 84, 20);
    m_sameUnit->setGeometry(188, top, 84, 20);
}

void TfrmShop_In::showEvent(QShowEvent *event)
{
    // m_prepared limits this work to the first show, so hiding and showing again neither draws
    // another code nor moves the focus.
    if (!m_prepared) {
        m_prepared = true;
        setCustomCaptions();
        if (Lab_ID == QLatin1String("0")) {
            try {
                drawCode();
            } catch (const DbError &e) {
                Msg::error(this, e.text());
            }
        }
        nameEdit()->setFocus();
    }
    TfrmGoodsEntry::showEvent(event);
}

void TfrmShop_In::setupEdit(int id)
{
    Lab_ID = QString::number(id);
    setWindowTitle(QStringLiteral("商品修改"));
    for (QCheckBox *c : {m_keep, m_sameSpec, m_sameUnit}) {
        c->setChecked(false);
        c->hide();
    }
    try {
        QSqlQuery q = Sql::exec(QStringLiteral("select theName,theUnit,theNum,theJH,Remark,theXS,theStand,theKCMin,"
                                               "theKCMax,theCS1,theCS2,theCS3,theType from SShop where ID=?"),
                                {id});
        // An ID with no row leaves the form empty.
        if (!q.next())
            return;
        nameEdit()->setText(q.value(0).toString());
        unitEdit()->setText(q.value(1).toString());
        codeEdit()->setText(q.value(2).toString());
        purchaseEdit()->setText(numText(q.value(3).toDouble()));
        remarkEdit()->setText(q.value(4).toString());
        salesEdit()->setText(numText(q.value(5).toDouble()));
        specEdit()->setText(q.value(6).toString());
        stockMinEdit()->setText(numText(q.value(7).toDouble()));
        stockMaxEdit()->setText(numText(q.value(8).toDouble()));
        customEdit(1)->setText(q.value(9).toString());
        customEdit(2)->setText(q.value(10).toString());
        customEdit(3)->setText(q.value(11).toString());
        // A category missing from the combo gives findText -1, which leaves the combo with no
        // selection.
        categoryCombo()->setCurrentIndex(categoryCombo()->findText(q.value(12).toString()));
        barcodeEdit()->setText(GoodsUnits::baseBarcode(id));
        setUnits(GoodsUnits::inputsOf(id));
        QSqlQuery p = Sql::exec(QStringLiteral("select thePF,theHY from SShopPrice where SID=?"), {id});
        // Prices come from a separate table whose row may be missing; a missing row or a NULL
        // column shows as an empty field rather than 0.
        const bool priced = p.next();
        for (auto [edit, column] : {std::pair{wholesaleEdit(), 0}, std::pair{memberEdit(), 1}})
            edit->setText(priced && !p.value(column).isNull() ? numText(p.value(column).toDouble()) : QString());
        // coalesce turns NULL into 0, so an item with no batch settings reads as no batch with
        // life 0.
        QSqlQuery b = Sql::exec(QStringLiteral("select coalesce(theBatch,0), coalesce(theLife,0) from SShop where ID=?"), {id});
        if (b.next())
            setBatch(b.value(0).toInt() == 1, b.value(1).toInt());
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
}

void TfrmShop_In::mySave()
{
    // The mode is taken from Lab_ID before saveInput runs and decides below between refreshing the
    // list and showing the message.
    const bool editing = Lab_ID != QLatin1String("0");
    SaveResult r;
    if (!saveInput(Lab_ID.toInt(), &r))
        return;
    // The window stays open for the next item. Category, stock limits and custom fields are kept,
    // and unit and spec are kept only when their boxes are ticked. setupEdit unticks and hides
    // "连续新增", so only new items take this path.
    if (m_keep->isChecked()) {
        for (QLineEdit *e : {nameEdit(), purchaseEdit(), salesEdit(), remarkEdit(), wholesaleEdit(), memberEdit(), barcodeEdit()})
            e->clear();
        setUnits({});
        if (!m_sameUnit->isChecked())
            unitEdit()->clear();
        if (!m_sameSpec->isChecked())
            specEdit()->clear();
        nameEdit()->setFocus();
        try {
            // A fresh code is drawn for the next item; a database failure is reported and the
            // cleared form stays open.
            drawCode();
        } catch (const DbError &e) {
            Msg::error(this, e.text());
        }
        return;
    }
    // An edit signals the list to refresh and shows no message; a new item shows saveInput's
    // message instead.
    if (editing)
        emit saved();
    else
        Msg::show(this, r.message);
    accept();
}
