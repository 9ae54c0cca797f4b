#pragma once
// 交班记录: the closed shifts, newest first; Enter or a double-click prints the chosen
// shift's report again, with the figures kept at its 交班.
#include "ui/lookup_dialog.h"

class TfrmRetailShifts : public LookupDialog
{
    Q_OBJECT
public:
    explicit TfrmRetailShifts(QWidget *parent = nullptr);
    void myLoad() override;

protected:
    void layoutColumns() override;
};
