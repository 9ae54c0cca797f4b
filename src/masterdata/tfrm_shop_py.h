#pragma once
// Hand edit of one goods item's pinyin code ("商品拼音码修改").
#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmShop_PY : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmShop_PY(QWidget *parent = nullptr);

    QString Lab_ID;                  // the goods item
    void setupFor(int goodsId);      // fills the card and the current code

    QLineEdit *pinyinEdit() const { return m_py; }
    QLineEdit *cardField(int i) const { return m_card[i]; }   // 0 category … 7 spec
    QPushButton *saveButton() const { return m_save; }

signals:
    void saved();

private:
    void mySave();

    QLineEdit *m_card[8];
    QLineEdit *m_py;
    QPushButton *m_save;
};
