#pragma once
// 更换背景: chooses the JPG picture the main window shows from its next start, or clears it.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmBImage : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBImage(QWidget *parent = nullptr);

    QLineEdit *pathEdit() const { return Edit1; }
    QPushButton *openButton() const { return BitBtn4; }
    QPushButton *clearButton() const { return BitBtn3; }
    QPushButton *saveButton() const { return BitBtn1; }

private:
    void BitBtn4Click();   // 打开
    void BitBtn1Click();   // 保存
    void BitBtn3Click();   // 清除

    QLineEdit *Edit1;
    QPushButton *BitBtn4;
    QPushButton *BitBtn3;
    QPushButton *BitBtn1;
};
