/*
 * Turns the grid's keys and double-clicks into lookup actions. The dialog filters key presses on
 * its own grid, maps each through lookupKeyOf, and calls the subclass's myLoad on a pick. A
 * subclass fills the grid through runQuery; showEvent then calls its layoutColumns before making
 * the first row current.
 */
#include "ui/lookup_dialog.h"
#include "storage/sql.h"
#include "ui/result_grid.h"

#include <QKeyEvent>
#include <QVBoxLayout>

// Return and keypad Enter both pick, and PageUp, Home and the other navigation keys count as
// moves. Any key not listed here, letters and Tab included, is discarded.
LookupKey lookupKeyOf(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return LookupKey::Pick;
    case Qt::Key_Escape:
        return LookupKey::Close;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return LookupKey::Move;
    default:
        return LookupKey::Discard;
    }
}

LookupDialog::LookupDialog(const QSize &size, QWidget *parent) : QDialog(parent), DBGrid1(new ResultGrid(this))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1);
    resize(size);
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &ResultGrid::rowActivated, this, [this] { myLoad(); });
}

void LookupDialog::runQuery(const QString &statement, const QVariantList &values)
{
    // The query already run is handed to the grid's QSqlQuery overload, which builds the model's
    // cursor from it.
    QSqlQuery q = Sql::exec(statement, values);
    DBGrid1->load(q);
}

int LookupDialog::rowCount() const
{
    // Callers count every row found (one row picks itself, "全选" places them all).
    DBGrid1->result()->fetchAll();
    return DBGrid1->result()->rowCount();
}

void LookupDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    layoutColumns();
    // The first row is chosen only when no row is current, so a row selected before the dialog is
    // shown (for instance by selectRowWhere) is kept.
    if (DBGrid1->hasRows() && DBGrid1->currentRowIndex() < 0)
        DBGrid1->selectRowAt(0);
    DBGrid1->setFocus();
}

bool LookupDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        switch (lookupKeyOf(static_cast<QKeyEvent *>(event))) {
        case LookupKey::Pick:
            myLoad();
            return true;
        case LookupKey::Close:
            reject();
            return true;
        case LookupKey::Move:
            // Returning false lets the grid move its own cursor.
            return false;
        case LookupKey::Discard:
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
