#pragma once
// What the two import windows share: the group "打开EXCEL文件" with the hint and "打开",
// the preview of the sheet in the group "EXCEL数据", a progress bar and the buttons "导入"
// and "退出". "打开" reads the file and checks its sheet "Sheet1" and column titles; "导入"
// stays disabled until a file with at least one data row is open.
#include "masterdata/sheet_import.h"
#include "spreadsheet/sheet_table.h"

#include <QDialog>
#include <QList>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QVBoxLayout;
class SheetTableModel;

class TfrmSheetImport : public QDialog
{
    Q_OBJECT
public:
    QPushButton *openButton() const { return m_open; }
    QPushButton *importButton() const { return m_import; }
    QTableView *preview() const { return m_preview; }
    QGroupBox *dataGroup() const { return m_dataGroup; }
    const SheetTable &table() const { return m_table; }

    // Reads the file as "打开" does after its file dialog; false when it is refused.
    bool openFile(const QString &file);

protected:
    TfrmSheetImport(const QString &caption, const QString &hint, const QStringList &titles,
                    const QList<int> &widths, QWidget *parent);
    // Room for the window's own controls between the preview and the buttons.
    QHBoxLayout *extraRow() const { return m_extra; }
    // The window's import of table(); progress moves the bar.
    virtual ImportResult runImport(const ImportProgress &progress) = 0;
    // Focus for a refusal that names a field of the window.
    virtual void focusField(const QString &) {}

private:
    void BitBtn1Click();   // "打开"
    // "导入": shows the answer; closes when the import finished with a message (a stop at
    // a row without a unit name says nothing and leaves the window open).
    void BitBtn2Click();

    QStringList m_titles;
    QList<int> m_widths;
    SheetTable m_table;
    SheetTableModel *m_model;
    QPushButton *m_open, *m_import;
    QGroupBox *m_dataGroup;
    QTableView *m_preview;
    QProgressBar *m_progress;
    QHBoxLayout *m_extra;
};
