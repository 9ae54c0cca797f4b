#pragma once
// 取单: the held sales by time, with their pieces, amount, member and cashier; Enter or a
// double-click takes the current one.
#include "ui/lookup_dialog.h"

class TfrmRetailHolds : public LookupDialog
{
    Q_OBJECT
public:
    // `except`: the held sale on the desk now, not offered again.
    TfrmRetailHolds(qint64 except, QWidget *parent = nullptr);

    qint64 chosen() const { return m_chosen; }   // 0: none
    void myLoad() override;

protected:
    void layoutColumns() override;

private:
    qint64 m_chosen = 0;
};
