#pragma once
// Price history of one goods item with one trading unit (caption "<code> <name> 历史单价",
// set by the opener): the lines of the live purchase receipts ("CG") or sales issues
// ("XS") of that unit for those goods, newest first.
#include <QDialog>

class ResultGrid;

class TfrmLSDJ : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLSDJ(QWidget *parent = nullptr);

    QString kind;          // "CG" or "XS"
    qint64 unitId = 0;
    qint64 goodsId = 0;

    ResultGrid *grid() const { return DBGrid1; }
    void Ref();            // runs the query; done on show

protected:
    void showEvent(QShowEvent *event) override;

private:
    ResultGrid *DBGrid1;
};
