#pragma once
// Run-time state of the program. Written at start-up (main window creation, FindDept)
// and at login only; read everywhere else.
#include <QString>

inline QString myAppPath;      // program folder, with trailing separator
inline QString myVersion;      // "5.9.0.6"
inline QString myEdition;      // "单机版"

// Shop settings, loaded by FindDept from the single SDept row.
inline QString myShopName;
inline QString myPhone;
inline QString myAdd;
inline QString myGG;
inline QString myTX;           // stock alarm on: "True" / "False"
inline QString myKC;
inline QString myKCMin;
inline QString myKCMax;
inline bool myJH = false;      // purchase receipt overwrites the goods' purchase price
inline bool myXS = false;      // sales issue overwrites the goods' sales price
inline bool myJH1 = false;     // purchase price recall
inline bool myXS1 = false;     // sales price recall
inline QString myCB;           // cost method
inline bool myFKC = false;     // negative stock allowed
inline QString myCS1;
inline QString myCS2;
inline QString myCS3;
inline bool myCS = false;      // print sales bills with the custom fields
inline int myExpDays = 30;     // days ahead the near-expiry alarm of batches looks

// Fixed by the login.
inline QString myUserName;
inline int myUserID = 0;       // SUser.ID of the signed-in user (the typed password is not kept)
inline QString myWorkDate;     // "yyyy-MM-dd"
inline QString myCK;           // default warehouse
inline QString myZH;           // default payment method
inline QString myJSR;          // default handler
inline QString mySFKR;         // default payer / payee
inline QString myM;            // may modify  "是"/"否"
inline QString myD;            // may delete
inline QString myE;            // may export
inline QString myY;            // cost hidden
inline QString myCKList;       // warehouse names joined by "','"

// Shared text of the statement being built (kept for the routines that report it).
inline QString mySQLStr;

namespace Globals {
// The signed-in user sees no cost price, cost value or profit: such columns and sums are
// hidden, exported empty, and the cost corrections are refused.
inline bool costHidden() { return myY == QStringLiteral("是"); }

// Clears every login and settings value (tests and a second login in one process).
void resetSession();
}
