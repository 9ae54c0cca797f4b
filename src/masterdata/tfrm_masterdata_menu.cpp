#include "masterdata/tfrm_masterdata_menu.h"
#include "ui/window_registry.h"

void registerMasterdataWindows()
{
    // Each entry: menu item component name -> the window it opens, e.g.
    // WindowRegistry::add(QStringLiteral("N16"), [](QWidget *p) { return new TfrmWare(p); });
}
