#pragma once
// The body of the two rights windows of one user (menu items, warehouses): a group titled
// "<user> <what>" holding a list of check boxes, and "保存" / "退出". The group caption is
// also the window caption and starts the saved message.
#include "app/user_rights.h"

#include <QDialog>

class QGroupBox;
class QListWidget;
class QPushButton;
class QVBoxLayout;

class TfrmChoiceList : public QDialog
{
    Q_OBJECT
public:
    QListWidget *list() const { return CheckListBox1; }
    QPushButton *saveButton() const { return BitBtn1; }
    int Lab_UID() const { return m_uid; }
    QStringList ticked() const;      // texts of the ticked items, in list order

protected:
    TfrmChoiceList(int userId, const QString &userName, const QString &what, QWidget *parent);
    void fill(const QList<UserRights::Choice> &choices);
    QVBoxLayout *groupLayout() const { return m_groupLayout; }
    // Writes the choices; the base shows "<group caption> 保存成功！" and closes.
    virtual void save() = 0;

private:
    void BitBtn1Click();

    int m_uid;
    QGroupBox *m_group;
    QVBoxLayout *m_groupLayout;
    QListWidget *CheckListBox1;
    QPushButton *BitBtn1;
};
