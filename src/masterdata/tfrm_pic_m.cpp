/*
 * Adds picture management for one goods item to the viewer. "打开" checks a local .jpg with
 * PictureStore::checkPicture and previews it without writing. "上传" writes the chosen file to the
 * picture path, "压缩" shrinks the stored file by the typed percentage, and "删除" removes it. Each
 * reports PictureStore's message and reloads the stored picture. pictureShown runs after every
 * display change and each percentage edit, enabling buttons from whether a file is stored and a
 * source is chosen.
 */
#include "masterdata/tfrm_pic_m.h"
#include "masterdata/picture_store.h"
#include "ui/message_layer.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TfrmPic_M::TfrmPic_M(QWidget *parent)
    : TfrmPic_V(parent), m_open(new QPushButton(QStringLiteral("打开"), this)),
      m_upload(new QPushButton(QStringLiteral("上传"), this)), m_shrink(new QPushButton(QStringLiteral("压缩"), this)),
      m_delete(new QPushButton(QStringLiteral("删除"), this)), m_percent(new QLineEdit(QStringLiteral("100"), this))
{
    setWindowTitle(QStringLiteral("图片管理"));
    m_percent->setMaxLength(4);
    // Accepts digits only, up to four, so the text is either empty, which disables "压缩", or a
    // non-negative integer.
    m_percent->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), m_percent));
    m_percent->setFixedWidth(50);
    auto *exit = new QPushButton(QStringLiteral("退出"), this);
    auto *row = new QHBoxLayout;
    row->addWidget(m_open);
    row->addWidget(m_upload);
    row->addStretch(1);
    row->addWidget(new QLabel(QStringLiteral("压缩比例："), this));
    row->addWidget(m_percent);
    row->addWidget(new QLabel(QStringLiteral("%"), this));
    row->addWidget(m_shrink);
    row->addWidget(m_delete);
    row->addWidget(exit);
    mainLayout()->addLayout(row);

    connect(m_open, &QPushButton::clicked, this, &TfrmPic_M::BitBtn1Click);
    connect(m_upload, &QPushButton::clicked, this, &TfrmPic_M::BitBtn2Click);
    connect(m_shrink, &QPushButton::clicked, this, &TfrmPic_M::BitBtn3Click);
    connect(m_delete, &QPushButton::clicked, this, &TfrmPic_M::BitBtn4Click);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_percent, &QLineEdit::textChanged, this, &TfrmPic_M::pictureShown);
    // Sets the button states before any picture path is given.
    pictureShown();
}

void TfrmPic_M::pictureShown()
{
    // Looks at the stored path, not the file on screen, so previewing a chosen file does not
    // enable shrinking or deleting.
    const bool stored = QFileInfo::exists(picturePath());
    m_upload->setEnabled(!m_source.isEmpty());
    m_shrink->setEnabled(stored && !m_percent->text().isEmpty());
    m_delete->setEnabled(stored);
}

void TfrmPic_M::BitBtn1Click()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("打开"), QString(),
                                                      QStringLiteral("*.jpg (*.jpg)"));
    if (!file.isEmpty())
        chooseFile(file);
}

bool TfrmPic_M::chooseFile(const QString &file)
{
    const PictureStore::Result check = PictureStore::checkPicture(file);
    if (!check.ok) {
        Msg::warning(this, check.message, QStringLiteral("打开"));
        return false;
    }
    // m_source is set before showFile because showFile calls pictureShown, which enables "上传" from
    // it.
    m_source = file;
    showFile(file);
    return true;
}

void TfrmPic_M::BitBtn2Click()
{
    if (m_source.isEmpty())
        return;
    const PictureStore::Result r = PictureStore::upload(m_source, picturePath());
    Msg::show(this, r.message);
    if (r.ok)
        m_source.clear();
    reload();
}

void TfrmPic_M::BitBtn3Click()
{
    if (!QFileInfo::exists(picturePath()) || m_percent->text().isEmpty())
        return;
    // The percentage goes as typed; "50" gives 50.
    const PictureStore::Result r = PictureStore::shrink(picturePath(), m_percent->text().toInt());
    Msg::show(this, r.message);
    reload();
}

void TfrmPic_M::BitBtn4Click()
{
    if (!QFileInfo::exists(picturePath()))
        return;
    const PictureStore::Result r = PictureStore::remove(picturePath());
    Msg::show(this, r.message);
    reload();
}
