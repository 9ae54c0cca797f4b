/*
 * A subclass constructor calls fill() with the choices to show. On "保存", BitBtn1Click calls the
 * subclass's save(), which reads ticked() to learn what to store. A DbError from save() is shown
 * as an error and leaves the window open. Otherwise the group caption followed by " 保存成功！" is
 * shown and the dialog accepts.
 */
#include "app/tfrm_choice_list.h"
#include "storage/db_error.h"
#include "ui/dialog_layout.h"
#include "ui/message_layer.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmChoiceList::TfrmChoiceList(int userId, const QString &userName, const QString &what, QWidget *parent)
    : QDialog(parent), m_uid(userId), m_group(new QGroupBox(userName + QLatin1Char(' ') + what, this)),
      m_groupLayout(new QVBoxLayout(m_group)), CheckListBox1(new QListWidget(m_group)),
      BitBtn1(new QPushButton(QStringLiteral("保存"), this))
{
    // The window caption copies the group caption, so both read "<user> <what>".
    setWindowTitle(m_group->title());
    m_groupLayout->addWidget(CheckListBox1, 1);
    auto *main = new QVBoxLayout(this);
    main->addWidget(m_group, 1);
    DialogLayout::addSaveExit(this, main, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmChoiceList::BitBtn1Click);
}

void TfrmChoiceList::fill(const QList<UserRights::Choice> &choices)
{
    // Clearing first means a second call replaces the items instead of adding to them.
    CheckListBox1->clear();
    for (const UserRights::Choice &c : choices) {
        auto *item = new QListWidgetItem(c.text, CheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(c.granted ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList TfrmChoiceList::ticked() const
{
    QStringList out;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked)
            out.append(CheckListBox1->item(i)->text());
    return out;
}

void TfrmChoiceList::BitBtn1Click()
{
    try {
        save();
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    Msg::show(this, m_group->title() + QStringLiteral(" 保存成功！"));
    accept();
}
