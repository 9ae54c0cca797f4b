#pragma once
// Trading-unit lookup ("往来单位查找 上下键选择 回车键确认", caption set by the opener).
// The opener builds the query and shows the dialog only for several rows; a pick (Enter,
// double-click) hands the current row to the opener.
#include "bills/entry/lookup_modes.h"
#include "ui/lookup_dialog.h"

class UnitPickTarget;

class TfrmFindUnits : public LookupDialog
{
    Q_OBJECT
public:
    explicit TfrmFindUnits(QWidget *parent = nullptr);

    QString modeTag;                     // Label1
    UnitPickTarget *target = nullptr;

    void open(const LookupStatement &statement);
    UnitPick pick(int index) const;

    void myLoad() override;

protected:
    void layoutColumns() override;
};
