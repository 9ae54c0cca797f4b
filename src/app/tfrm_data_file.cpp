/*
 * Builds the shared layout for a subclass: each note as its own label, the path row, and the
 * action button with "退出". "选择路径" writes whatever choose() returns into the path field, so a
 * cancelled choice, which returns empty, clears the field. The action button calls run(). Busy
 * sets the wait cursor in its constructor and restores it in its destructor. As a result, busy()
 * restores the cursor even when the work throws.
 */
#include "app/tfrm_data_file.h"
#include "ui/dialog_layout.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDataFile::TfrmDataFile(const QString &caption, const QStringList &notes, const QString &pathLabel,
                           const QString &action, QWidget *parent)
    : QDialog(parent), Edit1(new QLineEdit(this)), BitBtn3(new QPushButton(QStringLiteral("选择路径"), this)),
      BitBtn1(new QPushButton(action, this))
{
    setWindowTitle(caption);
    auto *main = new QVBoxLayout(this);
    for (const QString &note : notes)
        main->addWidget(new QLabel(note, this));
    auto *group = new QGroupBox(this);
    auto *row = new QHBoxLayout(group);
    row->addWidget(new QLabel(pathLabel, group));
    row->addWidget(Edit1, 1);
    row->addWidget(BitBtn3);
    main->addWidget(group);
    main->addStretch(1);
    DialogLayout::addSaveExit(this, main, BitBtn1);
    // With auto-default off, "选择路径" never becomes the Enter button while it has focus.
    BitBtn3->setAutoDefault(false);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { Edit1->setText(choose()); });
    // run() is reached through the virtual call at click time, long after construction, so the
    // subclass's override is the one called.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { run(); });
    resize(530, 216);
}

TfrmDataFile::Busy::Busy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
TfrmDataFile::Busy::~Busy() { QApplication::restoreOverrideCursor(); }
