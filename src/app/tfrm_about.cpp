/*
 * Builds the about dialog from the version, edition and shop-name globals as they stand when it is
 * constructed. Later changes to those globals do not update the labels, which versionLabel() and
 * ownerLabel() expose.
 */
#include "app/tfrm_about.h"
#include "storage/globals.h"
#include "ui/dialog_layout.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAbout::TfrmAbout(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于"));
    auto *group = new QGroupBox(QStringLiteral("软件信息"), this);
    auto *form = new QFormLayout(group);
    // Version and edition are joined by one space, so a version "2.0" and an edition "标准版" read
    // "2.0 标准版".
    m_version = new QLabel(myVersion + QLatin1Char(' ') + myEdition, group);
    m_owner = new QLabel(myShopName, group);
    // Word wrap lets a long shop name take more lines instead of widening the dialog.
    m_owner->setWordWrap(true);
    form->addRow(QStringLiteral("软件名称："), new QLabel(QStringLiteral("禾岚进销存软件"), group));
    form->addRow(QStringLiteral("产品版本："), m_version);
    form->addRow(QStringLiteral("使  用  权："), m_owner);

    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *main = new QVBoxLayout(this);
    main->addWidget(group, 1);
    main->addLayout(DialogLayout::buttonRow({ok}));
    resize(350, 250);
}
