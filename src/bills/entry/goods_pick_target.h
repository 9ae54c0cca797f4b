#pragma once
// An entry window that opens the goods lookup implements this: the lookup writes a picked
// goods row into the window's grid line by its mode tag, then lets the window recompute.
#include <QString>
#include <QtGlobal>

class BillGrid;

class GoodsPickTarget
{
public:
    virtual ~GoodsPickTarget() = default;
    // The grid the lookup fills for the tag (an assembly bill has two).
    virtual BillGrid *pickGrid(const QString &modeTag) = 0;
    // The window's trading unit, for the price recall; 0 when none.
    virtual qint64 pickUnitId() const = 0;
    // After lines were written: the window's totals.
    virtual void pickDone(const QString &modeTag) = 0;
};
