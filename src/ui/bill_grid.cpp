/*
 * A 99-line bill grid whose behaviour comes wholly from its Layout: each column's Keys sets the
 * item flags, the typed-character filter in accepts, and whether Enter, Space, F4 or a
 * double-click asks for a choice. Keys reach keyPressEvent or, once a cell editor is open,
 * BillGridDelegate's event filter; both filter through accepts and send Enter to enterPressed.
 * Every key release runs applyKeyRelease, which fills zeros, clears a line whose code was erased,
 * recomputes the amount and emits linesChanged. The batch columns open and show only on lines that
 * lineBatched reports from the hidden flag column.
 */
#include "ui/bill_grid.h"
#include "posting/num_text.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStyledItemDelegate>

// The cell editor: filters typed characters by the column's rule, hands Enter to the grid
// after the text is committed, and runs the grid's key-release rules while typing.
class BillGridDelegate : public QStyledItemDelegate
{
public:
    explicit BillGridDelegate(BillGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QLineEdit *>(object);
        if (!editor)
            return QStyledItemDelegate::eventFilter(object, event);
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // The text is committed before enterPressed so the grid reads what was typed; NoHint
            // keeps the view from moving on its own, since enterPressed picks the next cell.
            // Returning true keeps Enter from the editor.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                m_grid->enterPressed();
                return true;
            }
            // A printable character the column refuses is swallowed; non-printing keys such as
            // Backspace and arrows still reach the editor.
            const QString t = key->text();
            if (!t.isEmpty() && t.at(0).isPrint()
                && !m_grid->accepts(m_grid->currentLine(), m_grid->currentColumn(), t.at(0)))
                return true;
        } else if (event->type() == QEvent::KeyRelease) {
            // The release of the Enter that closed the editor must not write its text into
            // the cell Enter moved to.
            if (m_grid->indexWidget(m_grid->currentIndex()) == editor)
                m_grid->editorKeyReleased(editor);
            // Returning false lets the editor handle the release as well.
            return false;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    BillGrid *m_grid;
};

// Columns by index: 0 numbering, 1 code, 2 name, 3 spec, 4 unit, 5 price, 6 quantity, 7 amount, 8
// remark, 9 key, 10 rate; key, price, quantity and amount match the Layout defaults.
BillGrid::Layout BillGrid::Layout::nineColumns()
{
    Layout l;
    l.columns = {{QStringLiteral("序号"), 30, Keys::Fixed},      {QStringLiteral("商品编码"), 100, Keys::Code},
                 {QStringLiteral("商品名称"), 160, Keys::ReadOnly}, {QStringLiteral("规格型号"), 80, Keys::ReadOnly},
                 {QStringLiteral("单位"), 60, Keys::Choice},       {QStringLiteral("单价"), 80, Keys::Decimal},
                 {QStringLiteral("数量"), 60, Keys::Decimal},      {QStringLiteral("金额"), 100, Keys::ReadOnly},
                 {QStringLiteral("备注"), 90, Keys::Any},          {QStringLiteral("ID"), 0, Keys::Hidden},
                 {QStringLiteral("theRate"), 0, Keys::Hidden}};
    l.keyColumn = 9;
    l.rateColumn = 10;
    l.priceColumn = 5;
    l.quantityColumn = 6;
    l.amountColumn = 7;
    // Price and quantity become "0" when emptied on a goods line; Enter runs code, price,
    // quantity, then the next line's code.
    l.zeroWhenEmpty = {5, 6};
    l.enterPath = {1, 5, 6};
    return l;
}

BillGrid::Layout BillGrid::Layout::assemblyOut()
{
    Layout l = nineColumns();
    // Erasable cells get the editable flag, but accepts refuses every typed character for them, so
    // only Backspace opens them.
    for (int c : {2, 3, 7})
        l.columns[c].keys = Keys::Erasable;
    l.popupMenu = false;
    return l;
}

// Five columns are appended: with nineColumns' eleven, the batch is 11, the dates 12 and 13, the
// flag 14 and the pick 15. Incoming, Enter goes on to the batch and the production date, not the
// expiry date.
BillGrid::Layout BillGrid::Layout::withBatches(bool incoming) const
{
    Layout l = *this;
    const Keys batchKeys = incoming ? Keys::Any : Keys::Choice;
    const Keys dateKeys = incoming ? Keys::Any : Keys::ReadOnly;
    l.batchColumn = int(l.columns.size());
    l.columns.append({QStringLiteral("批号"), 100, batchKeys});
    l.columns.append({QStringLiteral("生产日期"), 80, dateKeys});
    l.columns.append({QStringLiteral("有效期至"), 80, dateKeys});
    l.batchFlagColumn = int(l.columns.size());
    l.columns.append({QStringLiteral("theLife"), 0, Keys::Hidden});
    l.batchPickColumn = int(l.columns.size());
    l.columns.append({QStringLiteral("thePick"), 0, Keys::Hidden});
    l.batchesIn = incoming;
    if (incoming)
        l.enterPath << l.batchColumn << l.batchColumn + 1;
    return l;
}

QString BillGrid::autoBatchText() { return QStringLiteral("先到期先出"); }

QString BillGrid::noNumberText() { return QStringLiteral("（无批号）"); }

BillGrid::Layout BillGrid::Layout::tenColumnsWithDiscount()
{
    Layout l;
    l.columns = {{QStringLiteral("序号"), 30, Keys::Fixed},      {QStringLiteral("商品编码"), 100, Keys::Code},
                 {QStringLiteral("商品名称"), 160, Keys::ReadOnly}, {QStringLiteral("规格型号"), 80, Keys::ReadOnly},
                 {QStringLiteral("单位"), 60, Keys::Choice},       {QStringLiteral("单价"), 60, Keys::Decimal},
                 {QStringLiteral("折扣"), 40, Keys::Integer},      {QStringLiteral("数量"), 60, Keys::Decimal},
                 {QStringLiteral("金额"), 80, Keys::ReadOnly},     {QStringLiteral("备注"), 90, Keys::Any},
                 {QStringLiteral("ID"), 0, Keys::Hidden},          {QStringLiteral("theJH"), 0, Keys::Hidden},
                 {QStringLiteral("theRate"), 0, Keys::Hidden}};
    l.keyColumn = 10;
    l.rateColumn = 12;
    l.priceColumn = 5;
    l.discountColumn = 6;
    l.quantityColumn = 7;
    l.amountColumn = 8;
    // Here zeroWhenEmpty names price and discount; the quantity at 7 may stay empty.
    l.zeroWhenEmpty = {5, 6};
    l.enterPath = {1, 5, 6, 7};
    return l;
}

BillGrid::BillGrid(const Layout &layout, QWidget *parent)
    : QTableWidget(kLines, layout.columns.size(), parent), m_layout(layout)
{
    setItemDelegate(new BillGridDelegate(this));
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setToolTip(QStringLiteral("亲，鼠标右键 有惊喜哟！"));
    verticalHeader()->hide();
    // Rows are the font height plus 4 pixels, never under 18.
    verticalHeader()->setDefaultSectionSize(qMax(18, fontMetrics().height() + 4));
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);

    QStringList titles;
    for (int c = 0; c < m_layout.columns.size(); ++c) {
        const Column &col = m_layout.columns.at(c);
        titles.append(col.title);
        if (col.keys == Keys::Hidden)
            setColumnHidden(c, true);
        else if (col.keys == Keys::Fixed)   // wide enough for "@ 99" in the font in use
            setColumnWidth(c, qMax(col.width, fontMetrics().horizontalAdvance(QStringLiteral("@ 99")) + 12));
        else
            setColumnWidth(c, col.width);
    }
    setHorizontalHeaderLabels(titles);
    // No line is batched yet, so this hides the three batch columns; the window is not shown, so
    // it is not widened.
    updateBatchColumns();

    for (int r = 0; r < kLines; ++r) {
        for (int c = 0; c < m_layout.columns.size(); ++c) {
            auto *item = new QTableWidgetItem;
            const Keys k = m_layout.columns.at(c).keys;
            Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Only these kinds are editable, so Fixed, ReadOnly, Hidden and Choice cells never
            // open an editor; typed characters in editable cells still pass through accepts.
            if (k == Keys::Code || k == Keys::Decimal || k == Keys::Integer || k == Keys::Any || k == Keys::Erasable)
                f |= Qt::ItemIsEditable;
            item->setFlags(f);
            if (k == Keys::Fixed)
                item->setBackground(palette().button());
            setItem(r, c, item);
        }
        numberLine(r + 1);
    }
    setCurrent(1, m_layout.codeColumn);

    // The numbering column cannot be chosen: a click there lands on the code.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (row >= 0 && column == 0)
            setCurrentCell(row, m_layout.codeColumn);
    });
    // The signal's row is zero-based and choiceAt takes a line, hence row + 1.
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (choiceAt(row + 1, column))
            emitChoice(row + 1, column);
        else
            emit lookupRequested();
    });

    if (m_layout.popupMenu) {
        m_menu = new QMenu(this);
        if (m_layout.historyItem) {
            m_history = m_menu->addAction(QStringLiteral("历史单价 &L"));
            m_menu->addSeparator();
            connect(m_history, &QAction::triggered, this, &BillGrid::historyRequested);
        }
        m_deleteLine = m_menu->addAction(QStringLiteral("删除本行 &D"));
        m_deleteAll = m_menu->addAction(QStringLiteral("全部删除 &A"));
        connect(m_deleteLine, &QAction::triggered, this, [this] {
            clearLine(currentLine());
            emit linesChanged();
        });
        connect(m_deleteAll, &QAction::triggered, this, [this] {
            clearAll();
            emit linesChanged();
        });
    }
}

void BillGrid::numberLine(int line)
{
    // No range check: line must be 1 to 99, as every caller in this class passes.
    item(line - 1, 0)->setText(QStringLiteral("@ ") + QString::number(line));
}

QString BillGrid::text(int line, int column) const
{
    // Out-of-range lines or columns read as empty and setText ignores them, so a column of -1 in
    // the Layout reads as an empty cell.
    if (line < 1 || line > kLines || column < 0 || column >= columnCount())
        return {};
    const QTableWidgetItem *i = item(line - 1, column);
    return i ? i->text() : QString();
}

void BillGrid::setText(int line, int column, const QString &text)
{
    if (line < 1 || line > kLines || column < 0 || column >= columnCount())
        return;
    item(line - 1, column)->setText(text);
}

void BillGrid::setLine(int line, const QMap<int, QString> &cells)
{
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        setText(line, it.key(), it.value());
}

bool BillGrid::hasGoods(int line) const
{
    return !text(line, m_layout.keyColumn).isEmpty();
}

bool BillGrid::lineBatched(int line) const
{
    if (m_layout.batchFlagColumn < 0)
        return false;
    const QString flag = text(line, m_layout.batchFlagColumn);
    // "-" marks goods not kept by batch and empty means not asked yet; any other text is the shelf
    // life and makes the line batched.
    return !flag.isEmpty() && flag != QLatin1String("-");
}

void BillGrid::updateBatchColumns()
{
    if (m_layout.batchColumn < 0)
        return;
    bool any = false;
    for (int l = 1; l <= kLines && !any; ++l)
        any = lineBatched(l);
    const bool wasHidden = isColumnHidden(m_layout.batchColumn);
    // Only the three visible batch columns are toggled; the flag and pick columns stay hidden.
    for (int c = m_layout.batchColumn; c < m_layout.batchColumn + 3; ++c)
        setColumnHidden(c, !any);
    // Shown, the columns widen the window (as far as the screen allows) rather than hide
    // behind the scroll bar.
    QWidget *top = window();
    // The window grows only when the columns have just appeared and the grid sits in a separate,
    // shown top window.
    if (!any || !wasHidden || !top || top == this || !top->isVisible())
        return;
    // Example: header 1100 wide, viewport 900 gives a lack of 202; with 150 pixels of screen room
    // the window grows 150, with no room it grows 0.
    const int lack = horizontalHeader()->length() - viewport()->width() + 2;
    if (lack <= 0)
        return;
    const QScreen *screen = top->screen();
    // Without a screen the window grows by the whole lack.
    const int room = screen ? screen->availableGeometry().width() - top->frameGeometry().width() : lack;
    top->resize(top->width() + qMin(lack, qMax(0, room)), top->height());
}

bool BillGrid::batchCellClosed(int line, int column) const
{
    return m_layout.batchColumn >= 0 && column >= m_layout.batchColumn && column < m_layout.batchColumn + 3
           && !lineBatched(line);
}

bool BillGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // This check covers every way of opening an editor, double-click and Backspace included.
    if (index.isValid() && batchCellClosed(index.row() + 1, index.column()))
        return false;
    return QTableWidget::edit(index, trigger, event);
}

QList<qint64> BillGrid::goodsKeys() const
{
    QList<qint64> keys;
    for (int l = 1; l <= kLines; ++l)
        if (hasGoods(l))
            keys.append(text(l, m_layout.keyColumn).toLongLong());
    return keys;
}

int BillGrid::lineOfGoods(qint64 goodsId) const
{
    const QString key = QString::number(goodsId);
    // Keys are compared as text, so a key stored in any other number format is not found; the
    // first matching line wins.
    for (int l = 1; l <= kLines; ++l)
        if (text(l, m_layout.keyColumn) == key)
            return l;
    return 0;
}

int BillGrid::currentLine() const
{
    return currentRow() + 1;
}

void BillGrid::setCurrent(int line, int column)
{
    if (line < 1 || line > kLines)
        return;
    setCurrentCell(line - 1, column);
}

void BillGrid::clearLine(int line)
{
    if (line < 1 || line > kLines)
        return;
    // Column 0 is kept so the "@ n" numbering stays.
    for (int c = 1; c < columnCount(); ++c)
        setText(line, c, QString());
}

void BillGrid::clearAll()
{
    for (int l = 1; l <= kLines; ++l) {
        numberLine(l);
        // The batch columns are rechecked once after all lines rather than per line.
        clearLine(l);
    }
    updateBatchColumns();
}

bool BillGrid::accepts(int line, int column, QChar c) const
{
    // A closed batch cell refuses every character.
    if (column < 0 || column >= m_layout.columns.size() || batchCellClosed(line, column))
        return false;
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    switch (m_layout.columns.at(column).keys) {
    case Keys::Code:
        // A Code cell takes characters only until goods are found for the line, so a found code
        // cannot be overtyped.
        return !hasGoods(line);
    case Keys::Decimal:
        return digit || c == QLatin1Char('.');
    case Keys::Integer:
        return digit;
    case Keys::Any:
        return true;
    // Fixed, ReadOnly, Erasable, Hidden and Choice columns refuse every typed character.
    default:
        return false;
    }
}

void BillGrid::recomputeAmount(int line)
{
    const Layout &l = m_layout;
    const QString p = text(line, l.priceColumn), q = text(line, l.quantityColumn);
    const QString d = l.discountColumn >= 0 ? text(line, l.discountColumn) : QStringLiteral("100");
    // An empty price, quantity or discount, or a line without goods, leaves the amount as it is.
    if (p.isEmpty() || q.isEmpty() || d.isEmpty() || !hasGoods(line))
        return;
    double price = 0, quantity = 0, discount = 0;
    // A cell that is not a number yet keeps the amount as it was; the save names it.
    if (!parseNumber(p, &price) || !parseNumber(q, &quantity) || !parseNumber(d, &discount))
        return;
    // With a discount, price 12.5, discount 80 and quantity 4 give 12.5 × 80 × 4 / 100 = 40;
    // without one the "100" placeholder is never used.
    const double amount = l.discountColumn >= 0 ? price * discount * quantity / 100 : price * quantity;
    setText(line, l.amountColumn, numText(amount));
}

void BillGrid::applyKeyRelease(int line)
{
    if (line < 1 || line > kLines)
        return;
    if (hasGoods(line)) {
        // Zeros are filled only on goods lines, so an empty line stays blank.
        for (int c : m_layout.zeroWhenEmpty)
            if (text(line, c).isEmpty())
                setText(line, c, QStringLiteral("0"));
    }
    if (text(line, m_layout.codeColumn).isEmpty()) {
        // An emptied code clears every column from 2 on, the hidden key included, so the line no
        // longer has goods; the numbering in column 0 is kept.
        for (int c = 2; c < columnCount(); ++c)
            if (!text(line, c).isEmpty())
                setText(line, c, QString());
        updateBatchColumns();
    }
    // After a clear, hasGoods is false and the amount step does nothing; linesChanged goes out on
    // every release.
    recomputeAmount(line);
    emit linesChanged();
}

void BillGrid::editorKeyReleased(QLineEdit *editor)
{
    if (!currentIndex().isValid())
        return;
    const int line = currentLine();
    const int column = currentColumn();
    // The editor's text is copied into the item before the rules run, so they see what is typed
    // before the editor commits.
    setText(line, column, editor->text());
    applyKeyRelease(line);
    // A rule may have rewritten the cell being typed in ("" -> "0"): show it selected, so
    // that the next key replaces it.
    const QString now = text(line, column);
    // Example: an emptied price becomes "0" and is selected, so the next digit replaces it.
    if (now != editor->text()) {
        editor->setText(now);
        editor->selectAll();
    }
}

bool BillGrid::choiceAt(int line, int column) const
{
    // A choice is offered only in Choice columns of goods lines, and in the batch column only on
    // batched lines.
    return column >= 0 && column < m_layout.columns.size() && m_layout.columns.at(column).keys == Keys::Choice
           && hasGoods(line) && !batchCellClosed(line, column);
}

void BillGrid::emitChoice(int line, int column)
{
    // Any Choice column other than batchColumn is treated as the unit column.
    if (column == m_layout.batchColumn)
        emit batchRequested(line);
    else
        emit unitRequested(line);
}

void BillGrid::enterPressed()
{
    // A choice cell takes Enter for itself; no lookup and no move follow.
    if (choiceAt(currentLine(), currentColumn())) {
        emitChoice(currentLine(), currentColumn());
        return;
    }
    // The lookup is emitted before hasGoods is read, so, with a direct connection, a line the
    // handler fills from the typed code moves on along the path.
    emit lookupRequested();
    const int line = currentLine();
    const int column = currentColumn();
    if (!hasGoods(line))
        return;
    int i = m_layout.enterPath.indexOf(column);
    if (i < 0)
        return;
    // The batch columns of the path are passed over on lines of goods not kept by batch.
    while (i + 1 < m_layout.enterPath.size() && batchCellClosed(line, m_layout.enterPath.at(i + 1)))
        ++i;
    if (i + 1 < m_layout.enterPath.size())
        setCurrent(line, m_layout.enterPath.at(i + 1));
    else if (line < kLines)
        setCurrent(line + 1, m_layout.enterPath.first());
}

void BillGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enterPressed();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_F4) && choiceAt(currentLine(), currentColumn())) {
        emitChoice(currentLine(), currentColumn());
        event->accept();
        return;
    }
    const QString t = event->text();
    // A refused character is swallowed before the base class could start editing with it under
    // AnyKeyPressed.
    if (!t.isEmpty() && t.at(0).isPrint() && !accepts(currentLine(), currentColumn(), t.at(0))) {
        event->accept();
        return;
    }
    // Backspace opens the cell for editing and goes to it, unless the cell takes no keys.
    if (event->key() == Qt::Key_Backspace && state() != QAbstractItemView::EditingState) {
        const Keys k = m_layout.columns.value(currentColumn()).keys;
        event->accept();
        if (k == Keys::Fixed || k == Keys::ReadOnly || k == Keys::Hidden || k == Keys::Choice
            || batchCellClosed(currentLine(), currentColumn()))
            return;
        if (edit(currentIndex(), QAbstractItemView::AllEditTriggers, event))
            if (QWidget *editor = indexWidget(currentIndex()))
                QCoreApplication::sendEvent(editor, event);
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void BillGrid::keyReleaseEvent(QKeyEvent *event)
{
    // After the base handler: with a line editor open its text is taken over, otherwise the rules
    // run on the current line.
    QTableWidget::keyReleaseEvent(event);
    // The key that opened an editor is released over the grid.
    if (auto *editor = qobject_cast<QLineEdit *>(indexWidget(currentIndex())))
        editorKeyReleased(editor);
    else
        applyKeyRelease(currentLine());
}

void BillGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // Without a menu (assemblyOut) the event is ignored so a parent can handle it.
    if (!m_menu) {
        event->ignore();
        return;
    }
    const QModelIndex at = indexAt(event->pos());
    // A right-click on the numbering column leaves the current cell as it is.
    if (at.isValid() && at.column() > 0)
        setCurrentIndex(at);
    m_menu->exec(event->globalPos());
}
