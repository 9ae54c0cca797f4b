#pragma once
// A stock bill as its entry window hands it to the save: a transfer, loss or surplus bill
// (one grid), or an assembly bill (goods out and goods in). Values are the window's texts.
#include "bills/entry/entry_line.h"

struct StockBill
{
    QString ware;        // the warehouse; the outgoing one of a transfer or an assembly
    QString wareIn;      // the incoming warehouse of a transfer or an assembly
    QString handler;
    QString remark;
    QString billDate;    // "yyyy-MM-dd"
    EntryLines lines;    // the grid lines with goods; the outgoing goods of an assembly
    EntryLines linesIn;  // the incoming goods of an assembly
    QString ledgerType;  // the goods-ledger type of a loss or surplus bill's lines when another
                         // posting makes the bill (a stock-take); empty: the bill's own
    bool expiredConfirmed = false;   // taking goods from expired batches was confirmed
};
