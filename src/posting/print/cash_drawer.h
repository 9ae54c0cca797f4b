#pragma once
// Opens the till's cash drawer: the ESC/POS drawer pulse (ESC p, pin 2, 50 ms on, 500 ms
// off) sent as raw bytes to the receipt printer, through its printer queue (CUPS, raw
// format, no filter) or written to its device file.
#include "posting/cash_drawer_settings.h"

#include <QByteArray>

namespace CashDrawer {

QByteArray pulse();

// Sends the pulse where the settings say; false with the reason in *error when it could
// not be sent. Does nothing (true) when the drawer is off.
bool open(const CashDrawerSettings &settings, QString *error);
// The same with the stored settings.
bool open(QString *error);

} // namespace CashDrawer
