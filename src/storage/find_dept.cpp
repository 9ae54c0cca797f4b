/*
 * Reads the SDept table once and copies each column into its global: text columns as strings,
 * switch columns as true when nonzero, and theExpDays with a default.
 */
#include "storage/find_dept.h"
#include "storage/globals.h"
#include "storage/sql.h"

void FindDept()
{
    QSqlQuery q = Sql::exec(QStringLiteral(
        "Select theName,thePhone,theAdd,theGG,theTX,theKC,theJH,theXS,theJH1,theXS1,theCB,theFKC,"
        "theKCMin,theKCMax,theCS1,theCS2,theCS3,theCS,theExpDays from SDept"));
    const bool row = q.next();
    // Both helpers read only the first row returned, so any further rows are ignored.
    const auto text = [&](int i) { return row ? q.value(i).toString() : QString(); };
    const auto flag = [&](int i) { return row && q.value(i).toInt() != 0; };
    myShopName = text(0);
    myPhone = text(1);
    myAdd = text(2);
    myGG = text(3);
    // Unlike the other switches, myTX keeps the alarm as the text "True" or "False".
    myTX = flag(4) ? QStringLiteral("True") : QStringLiteral("False");
    myKC = text(5);
    myJH = flag(6);
    myXS = flag(7);
    myJH1 = flag(8);
    myXS1 = flag(9);
    myCB = text(10);
    myFKC = flag(11);
    myKCMin = text(12);
    myKCMax = text(13);
    myCS1 = text(14);
    myCS2 = text(15);
    myCS3 = text(16);
    myCS = flag(17);
    // 0 (a file from before the setting): the default.
    myExpDays = row && q.value(18).toInt() > 0 ? q.value(18).toInt() : 30;
}
