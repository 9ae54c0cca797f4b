/*
 * A dialog that edits one user's four default choices. Its four combo boxes are filled from the
 * warehouse, account and staff lists and preset to the values stored for the user. The save button
 * writes the four current texts back. A successful save shows a message, closes the dialog and
 * requests the program's exit; a database error is shown and leaves the dialog open.
 */
#include "app/tfrm_xxsz.h"
#include "app/user_rights.h"
#include "storage/db_error.h"
#include "ui/app_exit.h"
#include "ui/db_com.h"
#include "ui/dialog_layout.h"
#include "ui/message_layer.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

TfrmXXSZ::TfrmXXSZ(int userId, const QString &userName, QWidget *parent)
    : QDialog(parent), m_uid(userId), BitBtn1(new QPushButton(QStringLiteral("保存"), this))
{
    const QString caption = userName + QStringLiteral(" 的默认选项设置");
    setWindowTitle(caption);
    auto *group = new QGroupBox(caption, this);
    auto *form = new QFormLayout(group);
    const QStringList labels = {QStringLiteral("仓 库  名 称："), QStringLiteral("收付款方式："),
                                QStringLiteral("经    手    人："), QStringLiteral("收 付  款 人：")};
    for (int i = 0; i < 4; ++i) {
        m_boxes[i] = new QComboBox(group);
        form->addRow(labels.at(i), m_boxes[i]);
    }
    auto *main = new QVBoxLayout(this);
    main->addWidget(group, 1);
    DialogLayout::addSaveExit(this, main, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmXXSZ::BitBtn1Click);

    DBComWare(m_boxes[0]);
    DBComAccount(m_boxes[1]);
    DBComStaff(m_boxes[2]);
    // The handler and the payer/payee both choose from the same staff list.
    DBComStaff(m_boxes[3]);
    const UserRights::Defaults d = UserRights::defaults(userId);
    const QStringList values = {d.ck, d.zh, d.jsr, d.sfkr};
    for (int i = 0; i < 4; ++i)
        m_boxes[i]->setCurrentIndex(m_boxes[i]->findText(values.at(i)));
    resize(310, 250);
}

void TfrmXXSZ::BitBtn1Click()
{
    try {
        UserRights::saveDefaults(m_uid, {m_boxes[0]->currentText(), m_boxes[1]->currentText(),
                                         m_boxes[2]->currentText(), m_boxes[3]->currentText()});
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    Msg::show(this, windowTitle() + QStringLiteral(" 保存成功！请重新登录！"));
    accept();
    AppExit::request();
}
