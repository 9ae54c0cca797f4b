#pragma once
// The shared list window: a search group "查询条件" with check boxes beside their inputs,
// the buttons "查询" … "退出", a result grid with title-click sort and a count footer.
// "查询" builds the filter Lab_where from the ticked boxes (bound values kept beside it)
// and runs Ref; Ref repeats the last search, so other windows call it after a change.
// The grid stays empty until the first search, which also attaches the pop-up menu.
// Rows are fetched as the user scrolls; the footer's count comes from a count(*) query.
// The first screen is drawn before the count and sums are asked for: counting a long list
// (a year of lines) reads every row of it, so the footer is filled once the grid has been
// painted, and a newer search drops the totals of an older one still waiting.
// A title click on a list not yet fetched to its end re-queries with the order added.
// The window frees itself on close; the main window shows it as a maximised MDI child.
#include <QVariantList>
#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;
class ResultGrid;
class SearchPanel;

class ListWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ListWindow(const QString &caption, QWidget *parent = nullptr);

    SearchPanel *search() const { return m_search; }
    ResultGrid *grid() const { return m_grid; }
    QMenu *popupMenu() const { return m_popup; }
    QPushButton *queryButton() const { return m_queryButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    QLabel *footer() const { return m_footer; }

    QPushButton *addButton(const QString &text);   // placed before "退出"
    // "Excel": the button after "查询" and the pop-up item "Excel &E" export the list with
    // the window's row of export parameters (its class name, "TfrmShop_M"). The button is
    // enabled, and the item added, by the first search.
    void setExport(const QString &window);
    QPushButton *excelButton() const { return m_excelButton; }   // nullptr without export
    QAction *excelAction() const { return m_excelAction; }
    void exportList();                             // what "Excel" does
    void addOption(QWidget *widget);               // placed beside the buttons
    QLabel *addFooterLabel();                      // a further footer label, right of the others
    void setFooterCaption(const QString &caption) { m_footerCaption = caption; }

    bool hasQueried() const { return m_queried; }
    // The footer of the last search is still to be filled (after the first screen is drawn).
    bool totalsPending() const { return m_totalsPending; }

    // The filter of the last search and its bound values.
    QString Lab_where;
    QVariantList Lab_whereValues;

public slots:
    virtual void query();   // "查询": a window may run its own work first (a report fill)
    void Ref();     // repeat the last search (no-op before the first one)
    // A search with a filter the opener gives instead of the ticked boxes.
    void queryWith(const QString &where, const QVariantList &values);

signals:
    void firstQueryDone();
    void refreshed();          // the first screen of a search is there
    void totalsShown();        // ... and its footer filled

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The whole statement with the filter in place; fixedValues() bind before the filter's.
    virtual QString statement(const QString &where) const = 0;
    virtual QVariantList fixedValues() const { return {}; }
    // Conditions of the window's own inputs outside the search group (option buttons),
    // appended after the group's.
    virtual void appendFilter(QString &where, QVariantList &values) const { Q_UNUSED(where) Q_UNUSED(values) }
    // Widths and hidden columns after each fetch.
    virtual void arrangeColumns() {}
    // The statement that counts the rows of the list (count(*) over the list by default).
    virtual QString countStatement(const QString &where) const;
    // The rows a title-click re-query sorts (the list's own statement by default); a list
    // whose statement fixes its join order for its own order gives one the database may
    // plan freely.
    virtual QString sortStatement(const QString &where) const { return statement(where); }
    // The footer after each refresh: the caption and the count. Windows that show sums
    // beside the count override it with one query for both. Called once the first screen
    // is drawn (see scheduleTotals).
    virtual void showTotals();
    // Title click: ascending, then descending; the rows already fetched are sorted in
    // memory when they are all there, otherwise the list is queried again in that order.
    void sortBy(int column);
    // Shows a database error through the message layer.
    void showError(const QString &text);
    // A drop-down filler (DBComWare, ...) for SearchPanel::addCombo that shows its errors.
    std::function<void(QComboBox *)> filler(void (*fill)(QComboBox *));

private:
    // Fills the footer after the grid's next paint (at once when the grid is not shown).
    void scheduleTotals();
    void runTotals(quint64 generation);

    SearchPanel *m_search;
    ResultGrid *m_grid;
    QMenu *m_popup;
    QPushButton *m_queryButton;
    QPushButton *m_closeButton;
    QHBoxLayout *m_buttons;
    QHBoxLayout *m_footerRow;
    QLabel *m_footer;
    QPushButton *m_excelButton = nullptr;
    QAction *m_excelAction = nullptr;
    QString m_exportWindow;
    QString m_footerCaption;
    bool m_queried = false;
    bool m_totalsPending = false;
    quint64 m_totalsGeneration = 0;   // moved on by every refresh
    bool m_waitingForPaint = false;
};
