#pragma once
// Registers the bill windows with the main menu: "N6" purchase receipt entry, "N26" sales
// issue entry, "N18" payment bill entry, "N29" receipt bill entry (dialogs), and the
// management lists of the eight goods-bill types.
void registerBillWindows();
