#pragma once
// 库存盘点单: starts a count (warehouse, handler, categories and the goods filters) or resumes
// one in progress, and counts it. Typing a code, pinyin initials or name in "商品编码" (the
// goods lookup) or scanning a barcode moves to the item's line, adding it when it is not on
// the count, and the counted quantity is typed in the grid; with "扫描计数" each scan adds 1.
// Counts are also read from a spreadsheet. "暂存" writes the counts typed so far; "完成盘点"
// posts the differences; a finished or cancelled count is shown read-only. The blank count
// sheet and the variance report are printed from here.
#include "bills/stocktake/stock_take.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class SearchPanel;
class StockTakeSheet;

class TfrmStockTake : public QDialog
{
    Q_OBJECT
public:
    // `num`: the count to open; empty: the newest open count, or a new one when none is open.
    explicit TfrmStockTake(QWidget *parent = nullptr, const QString &num = QString());

    // The count shown; empty while a new one is being set up.
    QString currentNum() const { return m_num; }
    StockTakeSheet *sheet() const { return m_sheet; }
    QTableView *grid() const { return m_grid; }

    QComboBox *countBox;        // "盘点单号：" the open counts and "（新盘点）"
    QComboBox *wareBox;         // "仓库名称："
    QComboBox *handlerBox;      // "经  手  人："
    QListWidget *categoryList;  // "商品分类：" ticked categories; none ticked: all
    SearchPanel *goodsFilters;  // the shared goods filters
    QLineEdit *remarkEdit;      // "备        注："
    QPushButton *startButton;   // "开始盘点"

    QLineEdit *codeEdit;        // "商品编码：" code, pinyin, name or a scanned barcode
    QCheckBox *scanBox;         // "扫描计数"
    QComboBox *showBox;         // "显示：" 全部 / 已盘点 / 未盘点 / 有盈亏
    QCheckBox *blindBox;        // "盲盘": the count sheet without book quantities
    QLabel *totalsLabel;        // the footer: lines, uncounted, gains and losses

    QPushButton *importButton;  // "导入实盘"
    QPushButton *printSheetButton;     // "打印盘点表"
    QPushButton *printVarianceButton;  // "打印盈亏表"
    QPushButton *saveButton;    // "暂存"
    QPushButton *finishButton;  // "完成盘点"
    QPushButton *exitButton;    // "退出"

    void openCount(const QString &num);   // empty: a new count
    void startCount();                    // "开始盘点"
    void findGoods();                     // Enter in "商品编码"
    bool saveCounts();                    // "暂存"; false when refused
    void finishCount();                   // "完成盘点"
    void importCounts(const QString &file = QString());   // "导入实盘"; asks for the file when empty
    void printSheet();
    void printVariance();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void fillCounts(const QString &select);
    void showTotals();
    void arrangeColumns();
    void setMode();
    // Unsaved counts before leaving the count: saved when the user says so; false to stay.
    bool leaveCount();
    // The goods' line, put on the count when missing; with 扫描计数 `step` more counted.
    void goToGoods(qint64 goodsId, double step = 1);

    StockTakeSheet *m_sheet;
    QTableView *m_grid;
    QString m_num;
    StockTakeHeader m_header;
    bool m_backToCode = false;   // the count being typed was found by its code
};
