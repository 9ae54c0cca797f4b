#include "app/tfrm_backup.h"
#include "storage/backup_restore.h"
#include "storage/globals.h"
#include "ui/message_layer.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

TfrmBackup::TfrmBackup(QWidget *parent)
    : TfrmDataFile(QStringLiteral("数据备份"), {QStringLiteral("单击[选择路径]按钮选择正确备份路径，再单击[备份]按钮即可。")},
                   QStringLiteral("选择备份路径："), QStringLiteral("备份"), parent)
{
}

QString TfrmBackup::choose()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("选择备份路径："), QString(),
                                                             QFileDialog::ShowDirsOnly);
    return folder.isEmpty() ? QString() : QDir::toNativeSeparators(BackupRestore::backupFile(folder, myWorkDate));
}

void TfrmBackup::run()
{
    if (pathEdit()->text().isEmpty()) {
        Msg::show(this, QStringLiteral("路径不能为空！"));
        return;
    }
    // A folder typed by hand gets the working date's file, as "选择路径" gives it; a path
    // that cannot be used is refused while the window stays for another choice.
    QString target;
    const BackupRestore::Result chosen =
        BackupRestore::backupTarget(QDir::fromNativeSeparators(pathEdit()->text()), myWorkDate, &target);
    if (!chosen.ok) {
        Msg::show(this, chosen.message);
        pathEdit()->setFocus();
        return;
    }
    pathEdit()->setText(QDir::toNativeSeparators(target));
    const BackupRestore::Result r = busy([&] { return BackupRestore::backup(target); });
    Msg::show(this, r.message);
    accept();
}
