#pragma once
// Registers the bill windows with the main menu: "N6" purchase receipt entry, "N26" sales
// issue entry, "N18" payment bill entry, "N29" receipt bill entry (dialogs); the management
// lists of the eight goods-bill types and of the payment and receipt bills ("N21", "N70");
// the line-detail lists of seven; the settlement queries "D2", "N11", "D1", "N69".
void registerBillWindows();
