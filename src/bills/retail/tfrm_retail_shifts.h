#pragma once
// 交班记录: the closed shifts, newest first; Enter, a double-click or "打印" prints the chosen
// shift's report again, with the figures kept at its 交班; "Excel" exports the list as the
// list windows do.
#include "ui/lookup_dialog.h"

class QPushButton;

class TfrmRetailShifts : public LookupDialog
{
    Q_OBJECT
public:
    explicit TfrmRetailShifts(QWidget *parent = nullptr);
    void myLoad() override;
    // "Excel": the list into a sheet laid out by the export parameters "TfrmRetailShifts".
    void exportList();

    QPushButton *printButton() const { return m_print; }
    QPushButton *excelButton() const { return m_excel; }

protected:
    void layoutColumns() override;

private:
    QPushButton *m_print, *m_excel, *m_close;
};
