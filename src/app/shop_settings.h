#pragma once
// The shop's settings row (SDept) as the "本店信息" window edits it. The program reads the
// settings once at start-up, so a save takes effect at the next start.
#include "masterdata/save_result.h"
#include "posting/cash_drawer_settings.h"

#include <QStringList>

struct ShopSettings
{
    QString name;                         // theName
    QString lines[5];                     // thePhone, theAdd, theGG, theZH, theSW: the bill footer
    QString t1, t2, gs;                   // theT1, theT2, theGS: kept as loaded
    bool tx = false;                      // stock alarm
    QString kcMin, kcMax;                 // default lowest / highest stock, as typed
    bool fkc = false;                     // negative stock allowed
    bool jh = false, xs = false;          // bills overwrite the goods' prices
    bool jh1 = false, xs1 = false;        // price recall
    QString cb;                           // cost method, one of costMethods()
    QString cs[3];                        // captions of the goods' custom fields
    bool csPrint = false;                 // sales bills print the custom fields
    CashDrawerSettings drawer;            // the till's cash drawer (kept beside SDept)
    QString expDays = QStringLiteral("30");   // theExpDays: days ahead of the near-expiry alarm

    static constexpr int NameMax = 50;
    static constexpr int LineMax = 100;
    static constexpr int LimitMax = 10;
    static constexpr int CaptionMax = 10;
    static constexpr int ExpDaysMax = 4;

    static const QStringList &costMethods();   // "移动加权平均" first, the default

    // The row as stored; a cost method that is none of the six reads as the default.
    static ShopSettings load();
    // Checks and writes the row and the drawer's settings in one transaction. Field names in
    // SaveResult::field: "theName", "theKCMin", "theKCMax", "drawer", "theExpDays".
    static SaveResult save(const ShopSettings &settings);
};
