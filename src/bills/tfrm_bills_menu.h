#pragma once
// Registers the bill windows with the main menu: "N6" purchase receipt entry, "N26" sales
// issue entry (both dialogs), and the management lists of the eight goods-bill types.
void registerBillWindows();
