#pragma once
// Stock alarm limits of every goods item of one category ("<category> 库存警戒设置").
#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

class TfrmKCJJ : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmKCJJ(QWidget *parent = nullptr);

    QString category;                // set by the opener before showing

    QLineEdit *lowestEdit() const { return m_lowest; }
    QLineEdit *highestEdit() const { return m_highest; }
    QPushButton *saveButton() const { return m_save; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void mySave();

    QGroupBox *m_group;
    QLineEdit *m_lowest, *m_highest;
    QPushButton *m_save;
    bool m_prepared = false;
};
