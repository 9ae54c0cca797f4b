/*
 * Keeps one process-wide opener callback in a function-local static; open forwards to it and does
 * nothing while it is empty.
 */
#include "ui/goods_ledger_hook.h"

namespace GoodsLedgerHook {

namespace {
Opener &current()
{
    static Opener o;
    return o;
}
} // namespace

void setOpener(Opener opener) { current() = std::move(opener); }
bool available() { return bool(current()); }

void open(QWidget *parent, qint64 goodsId, const QString &ware)
{
    if (current())
        current()(parent, goodsId, ware);
}

} // namespace GoodsLedgerHook
