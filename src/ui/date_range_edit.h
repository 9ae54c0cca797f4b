#pragma once
// Two date pickers with "至：" between them, as the report windows' date filters show them.
// changed() is emitted when the user picks another date in either.
#include <QDate>
#include <QWidget>

class QDateEdit;

class DateRangeEdit : public QWidget
{
    Q_OBJECT
public:
    explicit DateRangeEdit(QWidget *parent = nullptr);

    void setRange(const QDate &from, const QDate &to);
    QDate from() const;
    QDate to() const;
    QString fromText() const;   // "yyyy-MM-dd"
    QString toText() const;
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }

signals:
    void changed();

private:
    QDateEdit *m_from, *m_to;
};
