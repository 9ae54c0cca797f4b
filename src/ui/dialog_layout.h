#pragma once
// Layout pieces the small edit dialogs share: a right-aligned row of buttons, the
// save-and-exit pair, and the register layout (list above, edit group, buttons).
#include <QList>

class QDialog;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace DialogLayout {

// `right` at the right end of a row, in order; `left`, when given, at the left end.
QHBoxLayout *buttonRow(const QList<QWidget *> &right, QWidget *left = nullptr);

// Ends `main` with a row holding `save` and a new exit button ("退出"): Enter saves
// (`save` is the default button), the exit button closes the dialog. Returns it.
QPushButton *addSaveExit(QDialog *dialog, QVBoxLayout *main, QPushButton *save);

// The layout of a register dialog: `list` taking the spare height, the edit group below
// it and `buttons` at the bottom.
QVBoxLayout *registerLayout(QDialog *dialog, QWidget *list, QWidget *group, QHBoxLayout *buttons);

// A password field: at most maxLength characters, every character shown as "@".
void passwordField(QLineEdit *edit, int maxLength);

} // namespace DialogLayout
