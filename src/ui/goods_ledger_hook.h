#pragma once
// Opens the goods ledger of one goods item from windows that cannot link the reports
// (the goods list): the reports register the opener, the others call open().
#include <QString>
#include <functional>

class QWidget;

namespace GoodsLedgerHook {

// parent, goods ID, warehouse name (empty: every warehouse).
using Opener = std::function<void(QWidget *, qint64, const QString &)>;

void setOpener(Opener opener);
bool available();
void open(QWidget *parent, qint64 goodsId, const QString &ware = {});   // nothing without an opener

} // namespace GoodsLedgerHook
