/*
 * Builds a row of two calendar-popup date pickers joined by a label, and merges the user edits of
 * either picker into one changed() signal. setRange sets both dates at once, and the text getters
 * format the current dates as yyyy-MM-dd.
 */
#include "ui/date_range_edit.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

namespace {
QDateEdit *picker(QWidget *parent)
{
    auto *e = new QDateEdit(parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}
} // namespace

DateRangeEdit::DateRangeEdit(QWidget *parent) : QWidget(parent), m_from(picker(this)), m_to(picker(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_from);
    row->addWidget(new QLabel(QStringLiteral("至："), this));
    row->addWidget(m_to);
    connect(m_from, &QDateEdit::userDateChanged, this, &DateRangeEdit::changed);
    connect(m_to, &QDateEdit::userDateChanged, this, &DateRangeEdit::changed);
}

void DateRangeEdit::setRange(const QDate &from, const QDate &to)
{
    // Both blockers last until the function returns, so neither setDate lets a signal of either
    // picker through to changed().
    const QSignalBlocker a(m_from), b(m_to);
    m_from->setDate(from);
    m_to->setDate(to);
}

QDate DateRangeEdit::from() const { return m_from->date(); }
QDate DateRangeEdit::to() const { return m_to->date(); }
QString DateRangeEdit::fromText() const { return from().toString(QStringLiteral("yyyy-MM-dd")); }
QString DateRangeEdit::toText() const { return to().toString(QStringLiteral("yyyy-MM-dd")); }
