#pragma once
// One line of a bill as an entry window holds it: every value is the text shown in the
// line grid. `row` is the grid row (1 to 99) the line stands in.
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

struct EntryLine
{
    int row = 0;
    qint64 goodsId = 0;       // SShop.ID; 0: the row has no goods
    QString code;             // SShop.theNum
    QString name;
    QString spec;
    QString unit;             // the unit the line is keyed in
    QString factor;           // how many base units that unit holds; empty: the base unit
    QString price;
    QString discount;         // percent; sales lines only
    QString quantity;
    QString amount;
    QString remark;
    QString purchasePrice;    // sales lines: the goods' purchase price when the line was filled
    // Goods kept by batch: the line's batch number (批号), production and expiry dates
    // ("yyyy-MM-dd"). An outgoing line without a batch is taken from the batches earliest
    // expiry first (BatchLines::prepareOut), split over several where one is not enough.
    QString batch;
    QString made;
    QString expiry;
    bool batched = false;     // the goods are kept by batch (set by BatchLines)
    // The stock of the line's batch in the warehouse as BatchLines::prepareOut read it, in
    // the transaction of the save that checks it; empty: not read.
    std::optional<double> batchStock;
};

using EntryLines = QList<EntryLine>;
