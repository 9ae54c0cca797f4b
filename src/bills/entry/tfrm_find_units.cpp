#include "bills/entry/tfrm_find_units.h"
#include "bills/entry/tfrm_find_shop.h"
#include "bills/entry/unit_pick_target.h"
#include "storage/sql.h"
#include "ui/result_grid.h"

#include <QKeyEvent>
#include <QVBoxLayout>

TfrmFindUnits::TfrmFindUnits(QWidget *parent) : QDialog(parent), DBGrid1(new ResultGrid(this))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1);
    resize(740, 250);
    DBGrid1->setSortable(false);
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &ResultGrid::rowActivated, this, &TfrmFindUnits::myLoad);
}

void TfrmFindUnits::open(const LookupStatement &statement)
{
    QSqlQuery q = Sql::exec(statement.text, statement.values);
    DBGrid1->load(q);
}

int TfrmFindUnits::rowCount() const
{
    return DBGrid1->result()->rowCount();
}

UnitPick TfrmFindUnits::pick(int index) const
{
    const ResultModel *m = DBGrid1->result();
    UnitPick u;
    u.id = m->value(index, QStringLiteral("ID")).toLongLong();
    u.name = m->text(index, QStringLiteral("单位名称"));
    u.contact = m->text(index, QStringLiteral("联系人"));
    u.phone = m->text(index, QStringLiteral("联系电话"));
    u.address = m->text(index, QStringLiteral("地址"));
    return u;
}

void TfrmFindUnits::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    DBGrid1->setColumnWidthOf(QStringLiteral("单位名称"), 200);
    DBGrid1->setColumnWidthOf(QStringLiteral("联系人"), 100);
    DBGrid1->setColumnWidthOf(QStringLiteral("联系电话"), 120);
    DBGrid1->setColumnWidthOf(QStringLiteral("地址"), 160);
    DBGrid1->setColumnWidthOf(QStringLiteral("备注"), 100);
    DBGrid1->setColumnHiddenOf(QStringLiteral("ID"));
    if (DBGrid1->hasRows() && DBGrid1->currentRowIndex() < 0)
        DBGrid1->selectRowAt(0);
    DBGrid1->setFocus();
}

bool TfrmFindUnits::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        switch (lookupKeyOf(static_cast<QKeyEvent *>(event))) {
        case LookupKey::Pick:
            myLoad();
            return true;
        case LookupKey::Close:
            reject();
            return true;
        case LookupKey::Move:
            return false;
        case LookupKey::Discard:
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmFindUnits::myLoad()
{
    const int r = DBGrid1->currentRowIndex();
    if (r >= 0 && target && LookupModes::isUnitTag(modeTag))
        target->acceptUnit(modeTag, pick(r));
    accept();
}
