#pragma once
// "数据检查": runs the consistency check of the books and shows each rule with "✓" or the
// count of the rows that break it; the rows of the rule chosen in the upper list stand in
// the lower one, which "Excel" exports like every list.
#include "check/consistency_check.h"

#include <QDialog>

class QLabel;
class QPushButton;
class ResultGrid;

class TfrmCheck : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCheck(QWidget *parent = nullptr);

    ResultGrid *rulesGrid() const { return m_rulesGrid; }
    ResultGrid *rowsGrid() const { return m_rowsGrid; }
    QLabel *summary() const { return m_summary; }
    QPushButton *checkButton() const { return m_check; }
    QPushButton *excelButton() const { return m_excel; }
    const QList<CheckRule> &rules() const { return m_rules; }

    void runCheck();      // "检查"
    void exportRows();    // "Excel": the rows of the chosen rule

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showRule(int index);

    QLabel *m_summary;
    ResultGrid *m_rulesGrid;
    QLabel *m_rowsCaption;
    ResultGrid *m_rowsGrid;
    QPushButton *m_check;
    QPushButton *m_excel;
    QList<CheckRule> m_rules;
    bool m_checked = false;
};
