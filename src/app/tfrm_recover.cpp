/*
 * Restores the database from a backup file the user picks. The dialog comes from TfrmDataFile,
 * which supplies the path edit. choose fills that edit through a file dialog limited to .edb
 * files. run checks the source, asks for confirmation, restores, then closes the dialog and
 * requests the program's exit. Both slow steps run inside busy, and a failed check or a declined
 * question stops the run before the restore is tried.
 */
#include "app/tfrm_recover.h"
#include "storage/backup_restore.h"
#include "ui/app_exit.h"
#include "ui/message_layer.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

TfrmRecover::TfrmRecover(QWidget *parent)
    : TfrmDataFile(QStringLiteral("数据恢复"),
                   {QStringLiteral("注意：数据恢复容易造成数据丢失。"),
                    QStringLiteral("选择备份文件，单击 恢复 按钮，即可完成数据恢复操作。")},
                   QStringLiteral("选择备份文件："), QStringLiteral("恢复"), parent)
{
}

QString TfrmRecover::choose()
{
    return QDir::toNativeSeparators(QFileDialog::getOpenFileName(this, QStringLiteral("打开数据备份文件"), QString(),
                                                                 QStringLiteral("EDB文件 (*.edb)")));
}

void TfrmRecover::run()
{
    if (pathEdit()->text().isEmpty()) {
        Msg::show(this, QStringLiteral("请选择备份文件"));
        return;
    }
    // The edit holds native separators, as choose puts them there, so they are turned back before
    // BackupRestore sees the path.
    const QString source = QDir::fromNativeSeparators(pathEdit()->text());
    const BackupRestore::Result checked = busy([&] { return BackupRestore::checkSource(source); });
    if (!checked.ok) {
        Msg::show(this, checked.message);
        return;
    }
    if (!Msg::question(this, BackupRestore::restoreQuestion(), QStringLiteral("恢复数据"), true))
        return;
    const BackupRestore::Result r = busy([&] { return BackupRestore::restore(source); });
    Msg::show(this, r.message);
    if (!r.ok)
        return;
    // The database now open is not the one the program started with: start again.
    accept();
    AppExit::request();
}
