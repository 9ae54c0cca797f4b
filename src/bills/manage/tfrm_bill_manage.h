#pragma once
// The management list of one bill type, built from its BillListDef: the filter boxes, the
// bill list with its count and sums, the lines (and settlement rows) of the current goods
// bill below it, and the pop-up menu: print items, the unit view, extra items (settlement),
// re-opening a pre-stored bill, and deletion with reversal. TfrmJH_M, TfrmXS_M, ... are
// this window with their own print items (tfrm_bill_m.h).
#include "bills/manage/tfrm_bill_list.h"

#include <functional>

class QAction;
class TfrmBillEntry;

class TfrmBillManage : public TfrmBillList
{
    Q_OBJECT
public:
    TfrmBillManage(BillKind kind, QWidget *parent = nullptr);

    ResultGrid *DBGrid2 = nullptr;   // lines of the current goods bill (incoming lines of an assembly)
    ResultGrid *DBGrid3 = nullptr;   // outgoing lines of an assembly bill; nullptr otherwise
    ResultGrid *DBGrid5 = nullptr;   // settlement rows; nullptr for the stock bills
    QLabel *Label2 = nullptr;        // the sums (trading, payment and receipt bills)
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;

    // Pop-up items. Print items come first, in the order added; extra items (settling the
    // open amount) go after the unit view, before "修改 &M" and "删除 &D".
    QAction *addPrintItem(const QString &text, const std::function<void(const QString &billNum)> &print);
    QAction *addPopupItem(const QString &text, const std::function<void()> &action);
    QAction *viewAction() const { return m_view; }
    QAction *editAction() const { return m_edit; }
    QAction *deleteAction() const { return m_delete; }

    // Re-opening a pre-stored bill ("修改 &M"): the entry window of this bill type.
    void setReopen(const std::function<TfrmBillEntry *(QWidget *parent)> &create);
    // The entry window for the current row, its bill loaded on show, or nullptr when the
    // row is not a pre-stored, undeleted bill. myEdit shows it modally.
    TfrmBillEntry *createEditor();
    // Why "修改 &M" cannot re-open the current row (a posted or a deleted bill), or empty.
    QString editRefusal() const;

public slots:
    void myList();      // detail grids of the current row
    void myView();      // "查看…信息 &V"
    void myEdit();      // "修改 &M"
    void myDelete();    // "删除 &D"

private:
    void loadDetail(ResultGrid *grid, const BillGridDef &d, const QString &num);

    QAction *m_printEnd = nullptr;    // separator after the print items
    QAction *m_extraEnd = nullptr;    // extra items go before this
    QAction *m_view = nullptr;
    QAction *m_edit = nullptr;
    QAction *m_delete = nullptr;
    std::function<TfrmBillEntry *(QWidget *)> m_reopen;
};
