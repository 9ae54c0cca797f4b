/*
 * Passes myUserID and the three field texts to PasswordChange::change, which decides the outcome.
 * A DbError shows an error and leaves the fields as typed. A refused change shows its message and
 * moves focus to the field it names. Success clears all three fields, shows the message under
 * PasswordChange::doneCaption(), accepts and asks the program to exit.
 */
#include "app/tfrm_cpass.h"
#include "app/password_change.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "ui/app_exit.h"
#include "ui/dialog_layout.h"
#include "ui/message_layer.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCPass::TfrmCPass(QWidget *parent)
    : QDialog(parent), Edit1(new QLineEdit(this)), Edit2(new QLineEdit(this)), Edit3(new QLineEdit(this)),
      BitBtn1(new QPushButton(QStringLiteral("确认"), this))
{
    setWindowTitle(QStringLiteral("修改密码"));
    auto *group = new QGroupBox(QStringLiteral("密码信息"), this);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("原  密  码："), Edit1);
    form->addRow(QStringLiteral("新  密  码："), Edit2);
    form->addRow(QStringLiteral("确认密码："), Edit3);
    for (QLineEdit *e : {Edit1, Edit2, Edit3})
        DialogLayout::passwordField(e, 12);
    auto *main = new QVBoxLayout(this);
    main->addWidget(group, 1);
    DialogLayout::addSaveExit(this, main, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmCPass::BitBtn1Click);
    resize(300, 200);
}

void TfrmCPass::BitBtn1Click()
{
    PasswordChange::Result r;
    try {
        r = PasswordChange::change(myUserID, Edit1->text(), Edit2->text(), Edit3->text());
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    if (!r.ok) {
        Msg::show(this, r.message);
        // Field::Old focuses the original password and Field::New the new one; any other value
        // focuses the confirmation field.
        QLineEdit *focus = r.focus == PasswordChange::Field::Old ? Edit1
                         : r.focus == PasswordChange::Field::New ? Edit2 : Edit3;
        focus->setFocus();
        return;
    }
    // All three fields are emptied before the success message appears.
    for (QLineEdit *e : {Edit1, Edit2, Edit3})
        e->clear();
    Msg::info(this, r.message, PasswordChange::doneCaption());
    accept();
    AppExit::request();
}
