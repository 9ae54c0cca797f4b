#pragma once
// What the lookup dialogs share: one result grid filling the window, filled by the opener's
// query; Enter or a double-click picks the current row (myLoad), Esc closes, the arrows
// move, every other typed key is discarded so typing never edits or searches. On show the
// columns are laid out, the first row is made current and the grid takes the focus.
#include <QDialog>
#include <QVariantList>

class QKeyEvent;
class ResultGrid;

// Keys of the lookup grids: Enter picks, Esc closes, the arrows move; every other typed
// key is discarded.
enum class LookupKey { Pick, Close, Move, Discard };
LookupKey lookupKeyOf(const QKeyEvent *event);

class LookupDialog : public QDialog
{
    Q_OBJECT
public:
    LookupDialog(const QSize &size, QWidget *parent);

    int rowCount() const;
    ResultGrid *grid() const { return DBGrid1; }

    // Picks the current row.
    virtual void myLoad() = 0;

protected:
    void runQuery(const QString &statement, const QVariantList &values);
    // Widths and hidden columns, set each time the dialog is shown.
    virtual void layoutColumns() = 0;

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    ResultGrid *DBGrid1;
};
