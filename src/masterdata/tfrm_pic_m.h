#pragma once
// "图片管理": choose, upload, shrink or delete the picture of one goods item. The opener sets
// the caption "<code> <name>" and the picture path, as for the viewer it extends.
#include "masterdata/tfrm_pic_v.h"

class QLineEdit;
class QPushButton;

class TfrmPic_M : public TfrmPic_V
{
    Q_OBJECT
public:
    explicit TfrmPic_M(QWidget *parent = nullptr);

    QPushButton *openButton() const { return m_open; }
    QPushButton *uploadButton() const { return m_upload; }
    QPushButton *shrinkButton() const { return m_shrink; }
    QPushButton *deleteButton() const { return m_delete; }
    QLineEdit *percentEdit() const { return m_percent; }

    // "打开" after its file dialog: shows the chosen file; nothing is written yet.
    bool chooseFile(const QString &file);
    void BitBtn2Click();   // "上传"
    void BitBtn3Click();   // "压缩"
    void BitBtn4Click();   // "删除"

protected:
    void pictureShown() override;   // the buttons follow what is stored and chosen

private:
    void BitBtn1Click();   // "打开"

    QString m_source;      // the file chosen by "打开"
    QPushButton *m_open, *m_upload, *m_shrink, *m_delete;
    QLineEdit *m_percent;
};
