#pragma once
// 关于: the program's name, version and edition, and the shop it is licensed to.
#include <QDialog>

class QLabel;

class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    QLabel *versionLabel() const { return m_version; }
    QLabel *ownerLabel() const { return m_owner; }

private:
    QLabel *m_version;
    QLabel *m_owner;
};
