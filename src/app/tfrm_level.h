#pragma once
// "<user> 的操作权限设置": the menu items granted to a user, in five columns, and the four
// flags (modify, delete, export, cost hidden). "全选" ticks or unticks all of them.
#include "app/tfrm_choice_list.h"

class QCheckBox;

class TfrmLevel : public TfrmChoiceList
{
    Q_OBJECT
public:
    TfrmLevel(int userId, const QString &userName, QWidget *parent = nullptr);

    QCheckBox *flagBox(int i) const { return m_flags[i]; }   // 0 修改, 1 删除, 2 导出, 3 隐藏成本
    QCheckBox *allBox() const { return CheckBox5; }

protected:
    void save() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CheckBox5Click();
    void arrangeColumns();

    QCheckBox *m_flags[4];
    QCheckBox *CheckBox5;
};
