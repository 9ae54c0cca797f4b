/*
 * Assembles the layouts the small dialogs share and sets up password line edits. addSaveExit
 * builds its row with buttonRow, while registerLayout takes a button row the caller has already
 * built.
 */
#include "ui/dialog_layout.h"
#include "ui/text_limit.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace DialogLayout {

QHBoxLayout *buttonRow(const QList<QWidget *> &right, QWidget *left)
{
    auto *row = new QHBoxLayout;
    if (left)
        row->addWidget(left);
    // The stretch pushes every widget in `right` to the right end, so only `left` sits before it.
    row->addStretch(1);
    for (QWidget *w : right)
        row->addWidget(w);
    return row;
}

QPushButton *addSaveExit(QDialog *dialog, QVBoxLayout *main, QPushButton *save)
{
    auto *exit = new QPushButton(QStringLiteral("退出"), dialog);
    main->addLayout(buttonRow({save, exit}));
    save->setDefault(true);
    // Without this, the exit button could take the default role when it gets focus, and Enter
    // would then reject the dialog instead of saving.
    exit->setAutoDefault(false);
    QObject::connect(exit, &QPushButton::clicked, dialog, &QDialog::reject);
    return exit;
}

QVBoxLayout *registerLayout(QDialog *dialog, QWidget *list, QWidget *group, QHBoxLayout *buttons)
{
    auto *main = new QVBoxLayout(dialog);
    main->addWidget(list, 1);
    main->addWidget(group);
    main->addLayout(buttons);
    return main;
}

void passwordField(QLineEdit *edit, int maxLength)
{
    TextLimit::set(edit, maxLength);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 64;"));
}

} // namespace DialogLayout
