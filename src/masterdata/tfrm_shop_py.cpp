/*
 * Shows one goods item's details in a disabled card and lets the user change only its pinyin code.
 * setupFor loads the card and the code by ID and keeps the ID in Lab_ID. mySave passes Lab_ID and
 * the new code to GoodsService::setPinyin. It closes only when that succeeds, emitting saved first
 * so a list can refresh.
 */
#include "masterdata/tfrm_shop_py.h"
#include "masterdata/goods_service.h"
#include "posting/num_text.h"
#include "storage/db_error.h"
#include "storage/sql.h"
#include "ui/dialog_layout.h"
#include "ui/message_layer.h"
#include "ui/text_limit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmShop_PY::TfrmShop_PY(QWidget *parent)
    : QDialog(parent), m_py(new QLineEdit(this)), m_save(new QPushButton(QStringLiteral("保存"), this))
{
    setWindowTitle(QStringLiteral("商品拼音码修改"));
    // The labels follow the column order of the select in setupFor, so card field i shows column
    // i.
    const char *labels[8] = {"商品分类：", "商品名称：", "单        位：", "采购单价：",
                             "备        注：", "商品编码：", "销售单价：", "规格型号："};
    auto *card = new QGroupBox(QStringLiteral("商品信息"), this);
    auto *cardForm = new QFormLayout(card);
    for (int i = 0; i < 8; ++i) {
        m_card[i] = new QLineEdit(card);
        cardForm->addRow(QString::fromUtf8(labels[i]), m_card[i]);
    }
    // Disabling the group makes every card field read-only.
    card->setEnabled(false);
    TextLimit::set(m_py, GoodsService::PinyinMax);
    auto *pyForm = new QFormLayout;
    pyForm->addRow(QStringLiteral("拼音码："), m_py);
    auto *main = new QVBoxLayout(this);
    main->addWidget(card);
    main->addLayout(pyForm);
    DialogLayout::addSaveExit(this, main, m_save);
    connect(m_save, &QPushButton::clicked, this, &TfrmShop_PY::mySave);
    resize(340, 360);
}

void TfrmShop_PY::setupFor(int goodsId)
{
    Lab_ID = QString::number(goodsId);
    try {
        QSqlQuery q = Sql::exec(QStringLiteral("select theType,theName,theUnit,theJH,Remark,theNum,theXS,theStand,thePY "
                                               "from SShop where ID=?"),
                                {goodsId});
        // With no such row, the card and the code stay as they were.
        if (!q.next())
            return;
        for (int i = 0; i < 8; ++i)
            m_card[i]->setText(i == 3 || i == 6 ? numText(q.value(i).toDouble()) : q.value(i).toString());
        m_py->setText(q.value(8).toString());
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
}

void TfrmShop_PY::mySave()
{
    SaveResult r;
    try {
        r = GoodsService::setPinyin(Lab_ID.toInt(), m_py->text());
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    Msg::show(this, r.message);
    // The message is shown either way; a refusal keeps the window open with the focus on the code.
    if (!r.ok) {
        m_py->setFocus();
        return;
    }
    emit saved();
    accept();
}
