#pragma once
// Price levels: a customer may buy at the goods' wholesale price (批发价) or member price
// (会员价) instead of the sales price (零售价). The level belongs to the trading unit
// (SMember.theLevel); the goods carry the level prices (SShopPrice), a larger unit its own
// (SShopUnit.thePF / theHY). A blank level price means the sales price rules serve.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace PriceLevels {

QString retail();      // "零售价": the sales price, the level of every customer by default
QString wholesale();   // "批发价"
QString member();      // "会员价"
// The levels as the trading unit window offers them, 零售价 first.
QStringList all();

// The level of trading unit `unitId`: 批发价 or 会员价, empty for the sales price (no unit,
// no level, or 零售价).
QString levelOf(qint64 unitId);

// The goods' base-unit price at `level`; false when the level is the sales price or the
// goods has no price set for it.
bool basePrice(qint64 goodsId, const QString &level, double *price);
// The price of one of the goods' units (named `unitName`, holding `factor` base units) at
// `level`: the unit's own level price when set, else the base level price × factor; false
// as basePrice().
bool unitPrice(qint64 goodsId, const QString &unitName, double factor, const QString &level, double *price);

} // namespace PriceLevels
