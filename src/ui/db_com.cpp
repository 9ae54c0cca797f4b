/*
 * Refills a combo box from the first column of a lookup query, using each name as both the item
 * text and its data. Each public function supplies one fixed statement, and all but the SUType one
 * filter on theState.
 */
#include "ui/db_com.h"
#include "storage/sql.h"

#include <QComboBox>

namespace {
void fill(QComboBox *box, const QString &statement)
{
    const QString current = box->currentText();
    box->clear();
    QSqlQuery q = Sql::exec(statement);
    while (q.next()) {
        const QString name = q.value(0).toString();
        box->addItem(name, name);
    }
    // The text shown before the refill is selected again. findText gives -1 when that name is
    // gone, which leaves no item selected.
    box->setCurrentIndex(box->findText(current));
}
} // namespace

void DBComUser(QComboBox *box) { fill(box, QStringLiteral("select theName from SUser Where theState='启用' order by ID")); }
void DBComSType(QComboBox *box) { fill(box, QStringLiteral("select theName from SType  Where theState='启用'")); }
void DBComWare(QComboBox *box) { fill(box, QStringLiteral("select theName from SWare  Where theState='启用'")); }
void DBComAccount(QComboBox *box) { fill(box, QStringLiteral("select theName from SAccount  Where theState='启用'")); }
void DBComStaff(QComboBox *box) { fill(box, QStringLiteral("select theName from SStaff  Where theState='启用'")); }
void DBComSUType(QComboBox *box) { fill(box, QStringLiteral("select theName from SUType")); }
