#pragma once
// What every bill entry window with goods lines shares: the line grids with the goods
// lookup and the goods quick-add, the bill date, "连续新增", the "保存" and "退出" buttons,
// Esc that never throws a bill away, "退出" that asks before it closes on goods lines typed
// and not saved, and what follows a save: a new bill when "连续新增" is ticked, else
// closing, or staying on the saved bill with "保存" disabled until the bill is changed, so
// that a second press can never post the same goods again.
//
// A window adds its header fields, its totals and its save, and says which grid each
// goods mode tag fills.
#include "bills/entry/entry_check.h"
#include "bills/entry/entry_line.h"
#include "bills/entry/goods_pick_target.h"
#include "masterdata/goods_units.h"
#include "masterdata/new_shop_target.h"

#include <QDialog>
#include <QHash>

class BillGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;

class TfrmLineEntry : public QDialog, public GoodsPickTarget, public NewShopTarget
{
    Q_OBJECT
public:
    QDateEdit *DateTimePicker1;   // bill date
    QCheckBox *CheckBox1;         // "连续新增"
    QPushButton *BitBtn1;         // "保存"
    QPushButton *BitBtn2;         // "退出"

    // The lines of a grid that hold goods, in grid order, as the save reads them.
    static EntryLines linesOf(const BillGrid *grid);

    // GoodsPickTarget, NewShopTarget
    qint64 pickUnitId() const override { return 0; }
    void pickDone(const QString &modeTag) override;
    void acceptNewShop(const QString &modeTag, const NewShop &goods) override;

protected:
    TfrmLineEntry(const QString &caption, QWidget *parent);

    // The goods lookup of the current line of `grid` with the grid's mode tag: a barcode
    // of a goods unit fills the line in that unit (scanned), else one hit
    // fills the line and moves to the next, several show the lookup, goods already on
    // another line count one more there, nothing found opens the goods quick-add.
    void findGoods(BillGrid *grid, const QString &modeTag);

    // The unit column of `grid` offers the goods' units (a menu at the cell); the choice
    // goes through setLineUnit.
    void watchUnits(BillGrid *grid, const QString &modeTag);
    void chooseUnit(BillGrid *grid, const QString &modeTag, int line);
    // Keys a line in another unit of its goods: the unit, its price and rate; the amount
    // and the totals follow.
    void setLineUnit(BillGrid *grid, const QString &modeTag, int line, const GoodsUnit &unit);

    // The batch columns of `grid` (a layout withBatches): lines of goods kept by batch are
    // marked; a line entering proposes its expiry date from the production date and the
    // shelf life; a line leaving `ware` proposes its batch earliest expiry first (or
    // "先到期先出" when it takes several) until the user picks one from the menu the batch
    // cell offers. The warehouse changing proposes again.
    void watchBatches(BillGrid *grid, QComboBox *ware);
    // Marks and proposes the batches of `line` (0: every line) of the grid.
    void syncBatches(BillGrid *grid, int line = 0);
    void chooseBatch(BillGrid *grid, int line);
    // A refusal the user may override (an expired batch): asks it; true to save again.
    bool overrideConfirmed(const EntryCheck &refusal);

    // The lines of the grid of `modeTag` changed: the window's totals.
    virtual void linesChanged(const QString &modeTag) { Q_UNUSED(modeTag); }
    // Reset for the next bill after a save with "连续新增" ticked.
    virtual void newBill() = 0;
    // Runs once, when the window is first shown.
    virtual void FormShow() {}

    // After a successful save: the next bill when "连续新增" is ticked; otherwise close,
    // or (closeOtherwise false) keep the saved bill on screen with "保存" disabled.
    void billSaved(bool closeOtherwise);
    // Focus on the cell of a refused line check, or on the grid as a whole.
    static void focusGrid(BillGrid *grid, const EntryCheck &check);

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

public:
    // "退出" and the close box: closes at once when the lines are as last saved or loaded (or
    // there are none), else only when the user agrees to throw them away.
    void reject() override;

private:
    // A barcode typed or scanned into the code cell of `line`: one more on the line with the
    // same goods in the same unit, else the goods in the barcode's unit on this line.
    void scanned(BillGrid *grid, const QString &modeTag, int line, const GoodsUnits::BarcodeHit &hit);
    // Any change of an input after the save enables "保存" again.
    void watchChanges();
    // The goods lines of every grid of the window, each as the text of its cells.
    QStringList typedLines() const;

    QHash<const BillGrid *, QComboBox *> m_batchWares;   // the warehouse goods leave from, per grid
    bool m_shown = false;
    QStringList m_savedLines;   // the lines as last saved or loaded
};
