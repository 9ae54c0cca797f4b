#pragma once
// Key filter of the numeric inputs: typed characters other than the allowed ones are
// discarded (editing keys, Enter and shortcuts such as Ctrl+V pass). Text that arrives
// another way (pasting) is checked when the window saves.
#include <QObject>
#include <QString>

class QLineEdit;

class NumericKeyFilter : public QObject
{
    Q_OBJECT
public:
    // allowed: the characters besides the digits that may be typed, e.g. "." or "-.".
    NumericKeyFilter(const QString &allowed, QObject *parent);

    static void install(QLineEdit *edit, const QString &allowed = QStringLiteral("."));

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_allowed;
};
