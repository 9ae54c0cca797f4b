/*
 * Read-only view of one trading unit. Seven fixed fields are filled from
 * UnitsService::viewStatement for UID each time the dialog is shown.
 */
#include "masterdata/tfrm_units_v.h"
#include "masterdata/units_service.h"
#include "posting/num_text.h"
#include "storage/db_error.h"
#include "storage/sql.h"
#include "ui/message_layer.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmunits_v::Tfrmunits_v(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("往来单位查看"));
    const char *labels[7] = {"单位名称：", "联  系  人：", "联系电话：", "地        址：",
                             "备        注：", "应收金额：", "应付金额："};
    auto *group = new QGroupBox(QStringLiteral("往来单位信息"), this);
    auto *form = new QFormLayout(group);
    for (int i = 0; i < 7; ++i) {
        m_fields[i] = new QLineEdit(this);
        m_fields[i]->setReadOnly(true);
        form->addRow(QString::fromUtf8(labels[i]), m_fields[i]);
    }
    auto *close = new QPushButton(QStringLiteral("退出"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *main = new QVBoxLayout(this);
    main->addWidget(group);
    main->addLayout(buttons);
    resize(380, 300);
}

void Tfrmunits_v::showEvent(QShowEvent *event)
{
    // Loading before the base showEvent fills the fields on every show, so a UID changed between
    // shows is picked up.
    myLoad();
    QDialog::showEvent(event);
}

void Tfrmunits_v::myLoad()
{
    // Clearing first means an error or an unknown UID leaves empty fields rather than the previous
    // unit's data.
    for (QLineEdit *f : m_fields)
        f->clear();
    try {
        QSqlQuery q = Sql::exec(UnitsService::viewStatement(), {UID});
        QList<QVariantList> rows;
        while (q.next()) {
            QVariantList r;
            for (int i = 0; i < 7; ++i)
                r.append(q.value(i));
            rows.append(r);
        }
        // Anything other than exactly one row, such as none for an unknown UID, leaves the fields
        // empty.
        if (rows.size() != 1)
            return;
        // Columns 0 to 4 are plain text, from name through remark; 5 and 6 are the balances,
        // formatted by numText.
        for (int i = 0; i < 5; ++i)
            m_fields[i]->setText(rows[0][i].toString());
        m_fields[5]->setText(numText(rows[0][5].toDouble()));
        m_fields[6]->setText(numText(rows[0][6].toDouble()));
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
}
