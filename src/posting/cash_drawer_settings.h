#pragma once
// Where the till's cash drawer hangs: most drawers are wired to the receipt printer and
// open on a pulse sent through it, as raw bytes to the printer's queue or straight to its
// device file. Off until the shop sets it up (本店信息).
#include <QString>
#include <QStringList>

struct CashDrawerSettings
{
    bool on = false;
    QString kind;     // one of kinds(): "打印机" (a printer queue) or "设备文件" (a device file)
    QString target;   // the queue name or the device file's path

    static const QStringList &kinds();

    // The stored settings; none stored reads as off.
    static CashDrawerSettings load();
    // The refusal of settings that are on without a target, else empty.
    QString check() const;
    // Writes the settings (in the caller's transaction, if any). Throws DbError.
    void save() const;
};
