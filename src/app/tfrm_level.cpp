/*
 * Builds on TfrmChoiceList to edit one user's rights: the constructor lays the list out in
 * wrapping columns, adds the four flag boxes and "全选", then fills them from UserRights. A resize
 * filter on the list's viewport keeps the column width in step with the window. save() hands the
 * ticked menu items and the four flags back to UserRights.
 */
#include "app/tfrm_level.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

TfrmLevel::TfrmLevel(int userId, const QString &userName, QWidget *parent)
    : TfrmChoiceList(userId, userName, QStringLiteral("的操作权限设置"), parent)
{
    // Five columns, filled top to bottom.
    list()->setFlow(QListView::TopToBottom);
    // With top-to-bottom flow, wrapping turns the list into columns; the grid width set in
    // arrangeColumns decides how many fit.
    list()->setWrapping(true);
    list()->setResizeMode(QListView::Adjust);
    list()->setUniformItemSizes(true);

    auto *row = new QHBoxLayout;
    const QStringList captions = {QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("导出"),
                                  QStringLiteral("隐藏成本")};
    for (int i = 0; i < 4; ++i) {
        m_flags[i] = new QCheckBox(captions.at(i), this);
        row->addWidget(m_flags[i]);
    }
    CheckBox5 = new QCheckBox(QStringLiteral("全选"), this);
    row->addWidget(CheckBox5);
    row->addStretch(1);
    row->addWidget(new QLabel(QStringLiteral("勾选表示该用户拥有权限"), this));
    groupLayout()->addLayout(row);
    connect(CheckBox5, &QCheckBox::clicked, this, &TfrmLevel::CheckBox5Click);

    fill(UserRights::menuChoices(userId));
    const UserRights::Flags f = UserRights::flags(userId);
    m_flags[0]->setChecked(f.m);
    m_flags[1]->setChecked(f.d);
    m_flags[2]->setChecked(f.e);
    m_flags[3]->setChecked(f.y);
    // Each resize of the viewport reaches eventFilter, which recomputes the column width from the
    // items filled above.
    list()->viewport()->installEventFilter(this);
    resize(800, 380);
}

bool TfrmLevel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == list()->viewport() && event->type() == QEvent::Resize)
        arrangeColumns();
    return TfrmChoiceList::eventFilter(watched, event);
}

// A fifth of the list's width per column, or wider when an item's text needs it, so no
// menu item is cut short (the list then scrolls sideways).
void TfrmLevel::arrangeColumns()
{
    const QFontMetrics metrics = list()->fontMetrics();
    int widest = 0;
    for (int i = 0; i < list()->count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(list()->item(i)->text()));
    // Room for the check indicator, plus 28 pixels of margin beside the text.
    const int indicator = list()->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 28;
    // Example: a 1004-pixel viewport gives (1004-4)/5 = 200. With the widest text at 150 and a
    // 13-pixel indicator (150+41 = 191), the width is 200. With the widest text at 190, it is 231,
    // and the list scrolls sideways.
    const int width = qMax((list()->viewport()->width() - 4) / 5, widest + indicator);
    list()->setGridSize(QSize(width, metrics.height() + 4));
}

void TfrmLevel::CheckBox5Click()
{
    const bool on = CheckBox5->isChecked();
    // Every item and all four flags take the box's own state, so unticking "全选" clears everything.
    for (int i = 0; i < list()->count(); ++i)
        list()->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    for (QCheckBox *b : m_flags)
        b->setChecked(on);
}

void TfrmLevel::save()
{
    // The flags go in m_flags order (修改, 删除, 导出, 隐藏成本), the same order the constructor read them
    // from f.m, f.d, f.e and f.y.
    UserRights::saveMenuRights(Lab_UID(), ticked(),
                               {m_flags[0]->isChecked(), m_flags[1]->isChecked(), m_flags[2]->isChecked(),
                                m_flags[3]->isChecked()});
}
