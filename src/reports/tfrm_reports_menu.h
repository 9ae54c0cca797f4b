#pragma once
// Registers the report windows with the main menu ("Q1" stock query, and the stock alarm
// list the main window opens at start-up) and the goods ledger opener of other windows.
void registerReportWindows();
