/*
 * The user picks a JPG with "打开", and "保存" then passes that path and myAppPath to
 * BackgroundPicture::save. "清除" asks first and then calls BackgroundPicture::clear. Either action
 * shows its result message and accepts on success. A failure shows a warning titled with the
 * window caption and keeps the dialog open for another try.
 */
#include "app/tfrm_bimage.h"
#include "app/background_picture.h"
#include "storage/globals.h"
#include "ui/dialog_layout.h"
#include "ui/message_layer.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmBImage::TfrmBImage(QWidget *parent)
    : QDialog(parent), Edit1(new QLineEdit(this)), BitBtn4(new QPushButton(QStringLiteral("打开"), this)),
      BitBtn3(new QPushButton(QStringLiteral("清除"), this)), BitBtn1(new QPushButton(QStringLiteral("保存"), this))
{
    setWindowTitle(QStringLiteral("更换背景"));
    auto *group = new QGroupBox(QStringLiteral("选择背景"), this);
    auto *row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("选择背景："), group));
    row->addWidget(Edit1, 1);
    row->addWidget(BitBtn4);
    // With auto-default off, this button never becomes the Enter button while it has focus, so
    // Enter stays with "保存", the default.
    BitBtn4->setAutoDefault(false);

    auto *main = new QVBoxLayout(this);
    main->addWidget(group);
    main->addStretch(1);
    auto *exit = new QPushButton(QStringLiteral("退出"), this);
    main->addLayout(DialogLayout::buttonRow({BitBtn1, exit}, BitBtn3));
    BitBtn1->setDefault(true);
    BitBtn3->setAutoDefault(false);
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn4, &QPushButton::clicked, this, &TfrmBImage::BitBtn4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmBImage::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmBImage::BitBtn3Click);
    resize(530, 160);
}

void TfrmBImage::BitBtn4Click()
{
    // A cancelled file dialog returns an empty string, which clears the field, and "保存" then does
    // nothing.
    Edit1->setText(QFileDialog::getOpenFileName(this, QStringLiteral("打开"), QString(), QStringLiteral("*.jpg")));
}

void TfrmBImage::BitBtn1Click()
{
    // An empty path is ignored without any message.
    if (Edit1->text().isEmpty())
        return;
    const BackgroundPicture::Result r = BackgroundPicture::save(Edit1->text(), myAppPath);
    if (!r.ok) {
        Msg::warning(this, r.message, windowTitle());
        return;
    }
    Msg::show(this, r.message);
    accept();
}

void TfrmBImage::BitBtn3Click()
{
    // Only a yes answer goes on to clear the picture; a no leaves everything as it was.
    if (!Msg::question(this, BackgroundPicture::clearQuestion(), QStringLiteral("清除"), true))
        return;
    const BackgroundPicture::Result r = BackgroundPicture::clear(myAppPath);
    if (!r.ok) {
        Msg::warning(this, r.message, windowTitle());
        return;
    }
    Msg::show(this, r.message);
    accept();
}
