/*
 * Edits the lowest and highest stock alarm limits of one category. The opener sets `category`
 * before showing. The first show fills the captions from it and the two fields from the globals
 * myKCMin and myKCMax. "保存" passes both texts to CategoryService::setAlarmLimits, which reports
 * failure and the field at fault.
 */
#include "masterdata/tfrm_kcjj.h"
#include "masterdata/category_service.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "ui/dialog_layout.h"
#include "ui/message_layer.h"
#include "ui/text_limit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmKCJJ::TfrmKCJJ(QWidget *parent)
    : QDialog(parent), m_group(new QGroupBox(this)), m_lowest(new QLineEdit(this)),
      m_highest(new QLineEdit(this)), m_save(new QPushButton(QStringLiteral("保存"), this))
{
    setWindowTitle(QStringLiteral("库存警戒设置"));
    TextLimit::set(m_lowest, CategoryService::LimitMax);
    TextLimit::set(m_highest, CategoryService::LimitMax);
    auto *form = new QFormLayout(m_group);
    form->addRow(QStringLiteral("最低库存："), m_lowest);
    form->addRow(QStringLiteral("最高库存："), m_highest);
    auto *main = new QVBoxLayout(this);
    main->addWidget(m_group);
    DialogLayout::addSaveExit(this, main, m_save);
    connect(m_save, &QPushButton::clicked, this, &TfrmKCJJ::mySave);
    resize(300, 140);
}

void TfrmKCJJ::showEvent(QShowEvent *event)
{
    // The fill waits for the first show because `category` is set after construction. The flag
    // keeps a later re-show from overwriting what the user typed.
    if (!m_prepared) {
        m_prepared = true;
        const QString caption = category + QStringLiteral(" 库存警戒设置");
        setWindowTitle(caption);
        m_group->setTitle(caption);
        m_lowest->setText(myKCMin);
        m_highest->setText(myKCMax);
    }
    QDialog::showEvent(event);
}

void TfrmKCJJ::mySave()
{
    SaveResult r;
    try {
        r = CategoryService::setAlarmLimits(category, m_lowest->text(), m_highest->text());
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    if (!r.ok) {
        Msg::show(this, r.message);
        (r.field == QLatin1String("theKCMax") ? m_highest : m_lowest)->setFocus();
        return;
    }
    Msg::show(this, windowTitle() + QStringLiteral(" 保存成功！"));
    accept();
}
