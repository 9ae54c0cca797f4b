#pragma once
// The window of a small register of names (warehouses, payment methods, handlers):
// the table's rows on top, a group with the name and the remark below, "新增", "保存",
// "退出"; the grid's pop-up switches state or deletes.
#include "masterdata/register_kind.h"
#include "masterdata/register_service.h"

#include <QDialog>
#include <memory>

class QAction;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ResultGrid;

class TfrmRegister : public QDialog
{
    Q_OBJECT
public:
    // `service` replaces the plain register service (the users' register brings its own).
    TfrmRegister(const RegisterKind &kind, QWidget *parent = nullptr,
                 std::unique_ptr<RegisterService> service = {});

    void Ref();

    ResultGrid *grid() const { return m_grid; }
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *remarkEdit() const { return m_remark; }
    QPushButton *newButton() const { return m_new; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *closeButton() const { return m_close; }
    QAction *startAction() const { return m_start; }
    QAction *stopAction() const { return m_stop; }
    QAction *deleteAction() const { return m_delete; }

protected:
    QFormLayout *form() const { return m_form; }
    const RegisterService &service() const { return *m_service; }

private:
    void myNew();
    void mySave();
    void mySetState(const QString &state);
    void myDelete();

    const RegisterKind &m_kind;
    std::unique_ptr<RegisterService> m_service;
    ResultGrid *m_grid;
    QGroupBox *m_group;
    QFormLayout *m_form;
    QLineEdit *m_name;
    QLineEdit *m_remark;
    QPushButton *m_new;
    QPushButton *m_save;
    QPushButton *m_close;
    QAction *m_start;
    QAction *m_stop;
    QAction *m_delete;
};
