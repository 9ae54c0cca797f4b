#pragma once
// The ten bill types: the goods bills with a trading unit (purchase receipt, purchase
// return, sales issue, sales return), the stock bills (transfer, loss, surplus, assembly)
// and the money bills (payment, receipt).
enum class BillKind { JH, CG_O, XS, XS_O, DB, BS, BY, CZ, FK, SK };
