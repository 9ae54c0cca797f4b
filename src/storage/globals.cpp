/*
 * Puts every shop setting and login value back to the default its declaration gives, leaving
 * myAppPath, myVersion and myEdition as they are.
 */
#include "storage/globals.h"

namespace Globals {
void resetSession()
{
    myShopName.clear(); myPhone.clear(); myAdd.clear(); myGG.clear();
    myTX.clear(); myKC.clear(); myKCMin.clear(); myKCMax.clear();
    myJH = myXS = myJH1 = myXS1 = myFKC = myCS = false;
    myExpDays = 30;
    myCB.clear(); myCS1.clear(); myCS2.clear(); myCS3.clear();
    myUserName.clear(); myUserID = 0; myWorkDate.clear();
    myCK.clear(); myZH.clear(); myJSR.clear(); mySFKR.clear();
    myM.clear(); myD.clear(); myE.clear(); myY.clear();
    myCKList.clear(); mySQLStr.clear();
}
}
