#pragma once
// Trading unit management list ("往来单位管理").
#include "ui/list_window.h"

class QAction;
class QComboBox;
class QLineEdit;

class TfrmUnits_M : public ListWindow
{
    Q_OBJECT
public:
    explicit TfrmUnits_M(QWidget *parent = nullptr);

    QLineEdit *nameFilter() const { return m_name; }
    QLineEdit *contactFilter() const { return m_contact; }
    QLineEdit *phoneFilter() const { return m_phone; }
    QLineEdit *addressFilter() const { return m_address; }
    QLineEdit *remarkFilter() const { return m_remark; }
    QComboBox *typeFilter() const { return m_type; }
    QAction *startAction() const { return m_start; }
    QAction *stopAction() const { return m_stop; }
    QAction *editAction() const { return m_edit; }
    QAction *deleteAction() const { return m_delete; }

    // Creates the edit dialog for the current row (nullptr when editing is not allowed or
    // there is no row); the caller shows it. Double-click and "修改 &M" open it modally.
    class TfrmUnits_In *createEditor();

protected:
    QString statement(const QString &where) const override;
    void arrangeColumns() override;

private:
    void mySetState(const QString &state);
    void myEdit();
    void myDelete();

    QLineEdit *m_name, *m_contact, *m_phone, *m_address, *m_remark;
    QComboBox *m_type;
    QAction *m_start, *m_stop, *m_edit, *m_delete;
};
