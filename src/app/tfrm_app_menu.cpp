/*
 * Maps each file-menu key to a factory that builds its window with the given parent, so
 * WindowRegistry can open a window from its key alone. A key is known to the registry only after
 * registerAppWindows() has run. Each key, such as "B2" for TfrmDept or "A2" for TfrmAbout, pairs
 * with exactly one window class.
 */
#include "app/tfrm_app_menu.h"
#include "app/tfrm_about.h"
#include "app/tfrm_backup.h"
#include "app/tfrm_bimage.h"
#include "app/tfrm_check.h"
#include "app/tfrm_clean.h"
#include "app/tfrm_cpass.h"
#include "app/tfrm_dept.h"
#include "app/tfrm_recover.h"
#include "app/tfrm_user.h"
#include "ui/window_registry.h"

void registerAppWindows()
{
    // Each lambda builds a new window every time it is called and hands it the parent it receives.
    WindowRegistry::add(QStringLiteral("B2"), [](QWidget *p) { return new TfrmDept(p); });
    WindowRegistry::add(QStringLiteral("N48"), [](QWidget *p) { return new TfrmUser(p); });
    WindowRegistry::add(QStringLiteral("N5"), [](QWidget *p) { return new TfrmCPass(p); });
    WindowRegistry::add(QStringLiteral("N52"), [](QWidget *p) { return new TfrmBackup(p); });
    WindowRegistry::add(QStringLiteral("N53"), [](QWidget *p) { return new TfrmRecover(p); });
    WindowRegistry::add(QStringLiteral("N77"), [](QWidget *p) { return new TfrmCheck(p); });
    WindowRegistry::add(QStringLiteral("C1"), [](QWidget *p) { return new TfrmClean(p); });
    WindowRegistry::add(QStringLiteral("N9"), [](QWidget *p) { return new TfrmBImage(p); });
    WindowRegistry::add(QStringLiteral("A2"), [](QWidget *p) { return new TfrmAbout(p); });
}
