#pragma once
// A purchase receipt or sales issue as its entry window hands it to the save, and as a
// pre-stored bill is read back for re-editing. Values are the texts of the window.
#include "bills/entry/entry_line.h"

#include <QPair>

struct EntryBill
{
    QString editNum;        // number of the pre-stored bill being re-edited; empty: new bill
    qint64 unitId = 0;      // SUnits.ID of the supplier / customer (Lab_Units); 0: none
    QString unitName;       // the text of the unit box (saved as MName)
    QString contact, phone, address;   // shown only; the unit keeps its own
    QString billDate;       // "yyyy-MM-dd"
    QString ware;
    QString handler;
    QString paid;           // paid / received now, as typed
    QString method;         // payment / receipt method
    QString person;         // payer / payee
    QString remark;
    bool preStore = false;  // "预存"
    EntryLines lines;       // the grid rows that hold anything, in grid order
    // The money taken on the spot split by method (a till sale paid part in cash, part by
    // phone): when given, one settlement row and one fund-flow row per method, their
    // amounts adding up to `paid`; `method` then names the first of them on the header.
    QList<QPair<QString, double>> payments;
    // The user with the modify right confirmed taking goods from expired batches.
    bool expiredConfirmed = false;
};
