#pragma once
// Trading-unit lookup ("往来单位查找 上下键选择 回车键确认", caption set by the opener).
// The opener builds the query and shows the dialog only for several rows; a pick (Enter,
// double-click) hands the current row to the opener.
#include "bills/entry/lookup_modes.h"

#include <QDialog>

class ResultGrid;
class UnitPickTarget;

class TfrmFindUnits : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFindUnits(QWidget *parent = nullptr);

    QString modeTag;                     // Label1
    UnitPickTarget *target = nullptr;

    void open(const LookupStatement &statement);
    int rowCount() const;
    UnitPick pick(int index) const;

    ResultGrid *grid() const { return DBGrid1; }
    void myLoad();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ResultGrid *DBGrid1;
};
