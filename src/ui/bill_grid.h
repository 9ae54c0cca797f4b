#pragma once
// The line grid of every bill entry window: a title row and 99 bill lines, a fixed
// numbering column "@ n", columns that stay hidden (the goods key and what the window
// carries along), a key filter per column, Enter moving through the cells to be typed,
// the rules run after each key release, and the pop-up menu "删除本行 &D" / "全部删除 &A"
// (with "历史单价 &L" where the window offers it).
//
// Lines are addressed as the user sees them: row 1 to 99 (the title row is the header).
// A line has goods exactly when its key column is not empty.
#include <QList>
#include <QString>
#include <QTableWidget>

class QAction;
class QLineEdit;
class QMenu;

class BillGrid : public QTableWidget
{
    Q_OBJECT
public:
    static constexpr int kLines = 99;

    // Which keys a column takes.
    enum class Keys {
        Fixed,     // the numbering column
        ReadOnly,  // filled by the window only
        Erasable,  // filled by the window; Backspace edits it, no character is typed in
        Code,      // any key while the line has no goods; then only Backspace and Enter
        Decimal,   // digits, "." and Backspace
        Integer,   // digits and Backspace
        Any,       // any key
        Hidden,    // never shown
        Choice,    // no typed keys; Enter, Space, F4 or a double-click on a line with goods
                   // asks the window for a choice (unitRequested)
    };

    struct Column
    {
        QString title;
        int width = 0;
        Keys keys = Keys::ReadOnly;
    };

    struct Layout
    {
        QList<Column> columns;         // column 0 first, hidden columns last
        int codeColumn = 1;
        int keyColumn = 9;
        int priceColumn = 5;
        int discountColumn = -1;       // -1: no discount; amount = price × quantity
        int quantityColumn = 6;
        int amountColumn = 7;
        int unitColumn = 4;            // the unit the line is keyed in
        int rateColumn = -1;           // hidden: how many base units the line's unit holds
        QList<int> zeroWhenEmpty;      // cells set to "0" on key release when emptied
        QList<int> enterPath;          // Enter on a line with goods moves along these columns,
                                       // from the last one to the first of the next row
        bool popupMenu = true;
        bool historyItem = false;      // "历史单价 &L" at the top of the pop-up menu
        // Goods kept by batch: 批号, 生产日期 and 有效期至 from batchColumn on, shown while
        // a line holds such goods and taking keys on those lines only; -1: none. The
        // hidden batchFlagColumn holds the goods' shelf life on such a line ("-": goods
        // not kept by batch, empty: not asked yet), batchPickColumn "1" when the batch was
        // named by the user (or read back), not proposed.
        int batchColumn = -1;
        int batchFlagColumn = -1;
        int batchPickColumn = -1;
        bool batchesIn = true;         // goods entering: batch and dates typed; else chosen

        // Purchase-side bills: 9 columns (code, name, spec, unit, price, quantity, amount,
        // remark), the goods key and the unit's rate.
        static Layout nineColumns();
        // Sales issue: 10 columns with the discount after the price, then the goods key,
        // the purchase price carried along and the unit's rate.
        static Layout tenColumnsWithDiscount();
        // The outgoing goods of an assembly bill: the nine columns, name, spec and amount
        // taking Backspace, no pop-up menu.
        static Layout assemblyOut();
        // The layout with the batch columns after the others: typed for goods entering
        // (Enter passes through them on batch lines), chosen for goods leaving.
        Layout withBatches(bool incoming) const;
    };

    // What the batch cell of a line leaving shows when its goods are taken from several
    // batches earliest expiry first at the save, and for the batch without a number.
    static QString autoBatchText();
    static QString noNumberText();

    explicit BillGrid(const Layout &layout, QWidget *parent = nullptr);
    // The item view's public edit() stays reachable beside the override below.
    using QTableWidget::edit;

    const Layout &layout() const { return m_layout; }

    QString text(int line, int column) const;
    void setText(int line, int column, const QString &text);
    void setLine(int line, const QMap<int, QString> &cells);   // column -> text

    bool hasGoods(int line) const;
    // The line's goods are kept by batch (see Layout::batchFlagColumn).
    bool lineBatched(int line) const;
    // Shows the batch columns while some line is batched, hides them otherwise.
    void updateBatchColumns();
    QList<qint64> goodsKeys() const;          // keys of all lines with goods, in grid order
    int lineOfGoods(qint64 goodsId) const;    // 0 when the goods is on no line

    int currentLine() const;                   // 1..99
    int currentColumnIndex() const { return currentColumn(); }
    void setCurrent(int line, int column);

    void clearLine(int line);                  // columns 1 to the last hidden one
    void clearAll();                           // every line, numbering rewritten

    // Recomputes a line's amount from price, discount and quantity when all are present.
    void recomputeAmount(int line);
    // The key-release rules on a line: emptied number cells become "0", an emptied code
    // removes the line, the amount follows. Emits linesChanged().
    void applyKeyRelease(int line);

    QMenu *popup() const { return m_menu; }
    QAction *historyAction() const { return m_history; }
    QAction *deleteLineAction() const { return m_deleteLine; }
    QAction *deleteAllAction() const { return m_deleteAll; }

    // Whether a typed character is taken by the column on that line.
    bool accepts(int line, int column, QChar c) const;

signals:
    // Enter in the grid (before the Enter move) and double-click: the window's goods lookup.
    void lookupRequested();
    // Lines changed by typing, deleting or the pop-up menu: the window recomputes totals.
    void linesChanged();
    void historyRequested();
    // The user asks to choose the unit of a line with goods (see Keys::Choice).
    void unitRequested(int line);
    // The user asks to choose the batch of a batch line (the batch column's Keys::Choice).
    void batchRequested(int line);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    friend class BillGridDelegate;
    void enterPressed();
    bool choiceAt(int line, int column) const;
    void emitChoice(int line, int column);
    // A batch column on a line whose goods are not kept by batch: takes nothing.
    bool batchCellClosed(int line, int column) const;
    void editorKeyReleased(QLineEdit *editor);
    void numberLine(int line);

    Layout m_layout;
    QMenu *m_menu = nullptr;
    QAction *m_history = nullptr;
    QAction *m_deleteLine = nullptr;
    QAction *m_deleteAll = nullptr;
};
