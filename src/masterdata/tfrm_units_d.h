#pragma once
// "往来单位导入": trading units from a spreadsheet, up to the first row without a name.
#include "masterdata/tfrm_sheet_import.h"

class TfrmUnits_D : public TfrmSheetImport
{
    Q_OBJECT
public:
    explicit TfrmUnits_D(QWidget *parent = nullptr);

protected:
    ImportResult runImport(const ImportProgress &progress) override;
};
