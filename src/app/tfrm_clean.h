#pragma once
// 数据清空: empties the ticked groups of tables after asking about each one, then ends the
// program so that the next start reads everything afresh.
#include <QDialog>
#include <QList>

class QCheckBox;
class QPushButton;

class TfrmClean : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmClean(QWidget *parent = nullptr);

    QCheckBox *box(int i) const { return m_boxes.at(i); }   // in the order of DataReset::groups()
    QPushButton *cleanButton() const { return BitBtn1; }

private:
    void BitBtn1Click();

    QList<QCheckBox *> m_boxes;
    QPushButton *BitBtn1;
};
