/*
 * Lays out one check box per DataReset group. The first DataReset::BillGroups boxes go under 业务数据
 * and the rest under 基础数据. On "清空", each ticked group gets a warning and then a confirmation. All
 * confirmed indexes go to DataReset::run in one call, and on success the dialog accepts and asks
 * the program to exit.
 */
#include "app/tfrm_clean.h"
#include "storage/data_reset.h"
#include "storage/db_error.h"
#include "ui/app_exit.h"
#include "ui/dialog_layout.h"
#include "ui/message_layer.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

TfrmClean::TfrmClean(QWidget *parent) : QDialog(parent), BitBtn1(new QPushButton(QStringLiteral("清空"), this))
{
    setWindowTitle(QStringLiteral("数据清空"));
    auto *bills = new QGroupBox(QStringLiteral("业务数据"), this);
    auto *billGrid = new QGridLayout(bills);
    auto *master = new QGroupBox(QStringLiteral("基础数据"), this);
    auto *masterGrid = new QGridLayout(master);
    const QList<DataReset::Group> &groups = DataReset::groups();
    for (int i = 0; i < groups.size(); ++i) {
        const bool bill = i < DataReset::BillGroups;
        auto *box = new QCheckBox(groups.at(i).caption, bill ? bills : master);
        // Groups sit four to a row inside their own box. If BillGroups were 6, group 9 would get n
        // 3, so row 3/4 = 0 and column 3%4 = 3 of 基础数据.
        const int n = bill ? i : i - DataReset::BillGroups;
        (bill ? billGrid : masterGrid)->addWidget(box, n / 4, n % 4);
        // m_boxes follows the order of DataReset::groups(), so box i stands for group i, and i is
        // what run() receives.
        m_boxes.append(box);
    }
    auto *main = new QVBoxLayout(this);
    main->addWidget(bills);
    main->addWidget(master);
    main->addStretch(1);
    auto *exit = new QPushButton(QStringLiteral("退出"), this);
    main->addLayout(DialogLayout::buttonRow({BitBtn1, exit}));
    BitBtn1->setDefault(true);
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmClean::BitBtn1Click);
    resize(430, 280);
}

void TfrmClean::BitBtn1Click()
{
    // Every question first, in order; then everything chosen in one go.
    QList<int> chosen;
    // A group answered no is left out, and the loop goes on to the next ticked box.
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (!m_boxes.at(i)->isChecked())
            continue;
        Msg::warning(this, DataReset::warning(m_boxes.at(i)->text()), Msg::appTitle());
        if (Msg::question(this, DataReset::confirmation(), QStringLiteral("清空"), true))
            chosen.append(i);
    }
    try {
        // run() is called even when chosen is empty, for instance when nothing was ticked. The
        // done message and the exit request follow in that case too.
        DataReset::run(chosen);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    Msg::show(this, DataReset::doneMessage());
    accept();
    // The exit is requested only after the message has been shown and the dialog accepted.
    AppExit::request();
}
