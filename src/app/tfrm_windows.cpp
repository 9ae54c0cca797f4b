#include "app/tfrm_windows.h"
#include "masterdata/tfrm_masterdata_menu.h"

void registerAllWindows()
{
    registerMasterdataWindows();
}
