/*
 * Import dialog for trading units; runImport hands the base's table to UnitsImport::run.
 */
#include "masterdata/tfrm_units_d.h"

TfrmUnits_D::TfrmUnits_D(QWidget *parent)
    : TfrmSheetImport(QStringLiteral("往来单位导入"), UnitsImport::hint(), UnitsImport::titles(),
                      {80, 140, 120, 120, 120, 100}, parent)
{
}

ImportResult TfrmUnits_D::runImport(const ImportProgress &progress) { return UnitsImport::run(table(), progress); }
