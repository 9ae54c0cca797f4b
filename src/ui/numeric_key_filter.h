#pragma once
// Key filter of the numeric inputs: typed characters other than the allowed ones are
// discarded (editing keys, Enter and shortcuts such as Ctrl+V pass). Text that arrives
// another way (pasting) is checked when the window saves.
// A length limit, when given, limits typing only: a typed character that would make the
// text longer is discarded, but a text set by the program (an amount preset from the
// database) is never cut, as QLineEdit::setMaxLength would cut it.
#include <QObject>
#include <QString>

class QLineEdit;

class NumericKeyFilter : public QObject
{
    Q_OBJECT
public:
    // allowed: the characters besides the digits that may be typed, e.g. "." or "-.".
    NumericKeyFilter(const QString &allowed, QObject *parent, int maxTyped = 0);

    // maxTyped: the most characters typing may leave in the box; 0 for no limit.
    static void install(QLineEdit *edit, const QString &allowed = QStringLiteral("."), int maxTyped = 0);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_allowed;
    int m_maxTyped = 0;
};
