/*
 * A register window for a simple list of names with remarks, shaped by a RegisterKind and backed
 * by a RegisterService. A passed-in service replaces the one built from the kind. The grid lists
 * the service's statement; the form adds an entry, and the grid's popup enables, disables or
 * deletes the current row. Each change ends in Ref, which reloads the grid, reapplies widths,
 * hides ID and clears the form.
 */
#include "masterdata/tfrm_register.h"
#include "posting/num_text.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "ui/dialog_layout.h"
#include "ui/message_layer.h"
#include "ui/result_grid.h"
#include "ui/text_limit.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

TfrmRegister::TfrmRegister(const RegisterKind &kind, QWidget *parent, std::unique_ptr<RegisterService> service)
    : QDialog(parent), m_kind(kind),
      m_service(service ? std::move(service) : std::make_unique<RegisterService>(kind)),
      m_grid(new ResultGrid(this)),
      m_group(new QGroupBox(kind.groupCaption, this)), m_name(new QLineEdit(this)),
      m_remark(new QLineEdit(this)), m_new(new QPushButton(QStringLiteral("新增"), this)),
      m_save(new QPushButton(QStringLiteral("保存"), this)),
      m_close(new QPushButton(QStringLiteral("退出"), this))
{
    ResultModel::setNumberFormatter(numText);
    setWindowTitle(kind.caption);
    m_grid->setSortable(false);
    TextLimit::set(m_name, RegisterService::NameMax);
    TextLimit::set(m_remark, RegisterService::RemarkMax);

    m_form = new QFormLayout(m_group);
    // A set kind.nameLabel is used as is. Otherwise the name caption gets a full-width colon, so
    // "仓库" becomes "仓库：".
    m_form->addRow(kind.nameLabel.isEmpty() ? kind.nameCaption + QStringLiteral("：") : kind.nameLabel, m_name);
    m_form->addRow(QStringLiteral("备        注："), m_remark);

    DialogLayout::registerLayout(this, m_grid, m_group, DialogLayout::buttonRow({m_new, m_save, m_close}));

    auto *menu = new QMenu(this);
    m_start = menu->addAction(QStringLiteral("启用 &Q"));
    m_stop = menu->addAction(QStringLiteral("停用 &T"));
    menu->addSeparator();
    m_delete = menu->addAction(QStringLiteral("删除 &D"));
    m_grid->attachPopup(menu);

    // Enter in the name moves to the remark; Enter in the remark saves.
    m_save->setAutoDefault(false);
    m_new->setAutoDefault(false);
    m_close->setAutoDefault(false);
    connect(m_name, &QLineEdit::returnPressed, m_remark, qOverload<>(&QWidget::setFocus));
    connect(m_remark, &QLineEdit::returnPressed, this, &TfrmRegister::mySave);
    connect(m_new, &QPushButton::clicked, this, &TfrmRegister::myNew);
    connect(m_save, &QPushButton::clicked, this, &TfrmRegister::mySave);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_start, &QAction::triggered, this, [this] { mySetState(QStringLiteral("启用")); });
    connect(m_stop, &QAction::triggered, this, [this] { mySetState(QStringLiteral("停用")); });
    connect(m_delete, &QAction::triggered, this, &TfrmRegister::myDelete);

    resize(kind.size);
    // Loads the grid before the window is first shown.
    Ref();
}

void TfrmRegister::Ref()
{
    try {
        QSqlQuery q = Sql::exec(m_service->listStatement());
        m_grid->load(q);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    // Widths are set by column title after each load. The remark width goes first, so an entry for
    // "备注" in kind.widths overrides it.
    m_grid->setColumnWidthOf(QStringLiteral("备注"), m_kind.remarkWidth);
    for (const auto &[title, width] : m_kind.widths)
        m_grid->setColumnWidthOf(title, width);
    // The ID column stays loaded for mySetState and myDelete to read, only hidden.
    m_grid->setColumnHiddenOf(QStringLiteral("ID"));
    // Clearing the form here leaves it empty for the next entry after a successful save.
    m_name->clear();
    m_remark->clear();
}

void TfrmRegister::myNew()
{
    m_name->clear();
    m_remark->clear();
    m_name->setFocus();
}

void TfrmRegister::mySave()
{
    try {
        // The service checks and writes; its message is shown whether the save succeeded or not.
        const SaveResult r = m_service->save(m_name->text(), m_remark->text());
        Msg::show(this, r.message);
        if (!r.ok) {
            m_name->setFocus();
            return;
        }
        Ref();
        m_name->setFocus();
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
}

void TfrmRegister::mySetState(const QString &state)
{
    // With no rows or no current row, the grid is only reloaded.
    if (!m_grid->hasRows() || m_grid->currentRowIndex() < 0) {
        Ref();
        return;
    }
    try {
        // The service may refuse the change by the row's value in the kind's name column. A
        // non-empty text is shown, and nothing changes.
        const QString refusal = m_service->stateRefusal(m_grid->currentText(m_kind.nameCaption), state);
        if (!refusal.isEmpty()) {
            Msg::show(this, refusal);
            return;
        }
        m_service->setState(m_grid->current(QStringLiteral("ID")).toInt(), state);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    Ref();
}

void TfrmRegister::myDelete()
{
    // When the global myD is "否", deleting is switched off, with no message.
    if (myD == QStringLiteral("否") || !m_grid->hasRows() || m_grid->currentRowIndex() < 0)
        return;
    const int id = m_grid->current(QStringLiteral("ID")).toInt();
    const QString name = m_grid->current(m_kind.nameCaption).toString();
    try {
        const QString refusal = m_service->deleteRefusal(name);
        if (!refusal.isEmpty()) {
            Msg::show(this, refusal);
            return;
        }
        // Confirmation is asked only after the service has accepted the deletion.
        if (!Msg::question(this, RegisterService::deleteQuestion(), QStringLiteral("删除"), true))
            return;
        m_service->remove(id);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    // Ref runs even after a database error, so the grid shows what is stored.
    Ref();
}
