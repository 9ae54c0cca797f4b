#pragma once
// Fillers of the drop-down lists: enabled rows only, in database order, the item text and
// its value being the name. The current text is kept when it is still in the list.
class QComboBox;

void DBComUser(QComboBox *box);
void DBComSType(QComboBox *box);
void DBComWare(QComboBox *box);
void DBComAccount(QComboBox *box);
void DBComStaff(QComboBox *box);
void DBComSUType(QComboBox *box);
