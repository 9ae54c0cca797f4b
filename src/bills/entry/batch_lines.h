#pragma once
// The batches of the lines of goods kept by batch (SShop.theBatch = 1): what a save does
// with them before its checks, the checks, and the proposal of batches to take goods
// from, earliest expiry first. Lines of other goods pass through unchanged.
#include "bills/entry/entry_check.h"
#include "bills/entry/entry_line.h"
#include "posting/stock_batch.h"

#include <QHash>
#include <QList>
#include <QPair>

namespace BatchLines {

// One batch of a goods item in a warehouse, with the quantity proposed or held.
struct Batch
{
    QString number;
    QString made;
    QString expiry;
    double quantity = 0;
};

// The goods kept by batch among `ids`, with their shelf life in days (0: none).
QHash<qint64, int> keptByBatch(const QList<qint64> &ids);

// True when `expiry` ("yyyy-MM-dd", may be empty) lies before the working date.
bool expired(const QString &expiry);

// The batches of the goods in the warehouse that hold stock, in the order goods are taken
// from them: the batches not expired by their expiry date (those without one last), then
// the expired ones oldest first; `expiredFirst` (a loss bill writes off what has expired)
// puts the expired ones first.
QList<Batch> available(const QString &ware, qint64 goodsId, bool expiredFirst = false);

// Batches to take `quantity` base units of the goods from, in the order of available(),
// after what `taken` (batch number -> base quantity) already holds of them. What the
// batches cannot cover comes back as a last part on the last batch, or without a number
// when the goods have none: the stock check then refuses it unless negative stock is allowed.
QList<Batch> propose(const QString &ware, qint64 goodsId, double quantity, const QHash<QString, double> &taken = {},
                     bool expiredFirst = false);

// Lines of goods entering a warehouse: batch lines are marked, their texts trimmed, and
// an empty expiry date is the production date plus the shelf life when both are known.
EntryLines prepareIn(const EntryLines &lines);

// Lines of goods leaving `ware`: batch lines are marked; a line without a batch number is
// split over the batches propose() gives, its quantity and amount shared between the parts
// (the amounts adding up to the line's); a line with one takes that batch's dates. Lines
// already prepared are left as they are.
EntryLines prepareOut(const QString &ware, const EntryLines &lines, bool expiredFirst = false);

// The checks of prepared lines leaving `ware`, in grid order: a batch's stock would go
// below zero (unless negative stock is allowed); a batch has expired (unless
// `expiredConfirmed` by a user with the modify right; refused as confirmable when the user
// holds it: "… 已于 <date> 过期！"; `checkExpired` false: never refused). Focus on `field`,
// the line's row and `column`.
EntryCheck checkOut(const QString &ware, const EntryLines &lines, bool expiredConfirmed, bool checkExpired,
                    const QString &field, int column);

// The checks of prepared lines entering a warehouse: the dates are dates, and an expiry
// date does not come before the production date.
EntryCheck checkIn(const EntryLines &lines, const QString &field, int column);

// The batch a prepared line posts (empty for goods not kept by batch).
StockBatch batchOf(const EntryLine &line);

// ",thePH,theMade,theExpire" / ",?,?,?" / the line's values (empty for goods not kept by batch).
QString columns();
QString marks();
QVariantList values(const EntryLine &line);

} // namespace BatchLines
