/*
 * Lays out caption check boxes and their inputs in a grid and keeps one entry per pair, holding
 * its fragment and how its values are bound. build walks the entries in order, so the entries'
 * order sets both the condition text and the order of the bound values.
 */
#include "ui/search_panel.h"
#include "ui/like_pattern.h"
#include "ui/text_limit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

SearchPanel::SearchPanel(QWidget *parent, int pairsPerRow)
    : QGroupBox(QStringLiteral("查询条件"), parent), m_grid(new QGridLayout(this)),
      m_pairsPerRow(qMax(1, pairsPerRow))
{
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(4);
}

void SearchPanel::place(QCheckBox *box, QWidget *input)
{
    // Uses the count before the new entry is appended, so each add method calls place first; with
    // three pairs per row the fifth pair (n = 4) lands in row 1, columns 2 and 3.
    const int n = int(m_entries.size());
    const int row = n / m_pairsPerRow;
    const int col = (n % m_pairsPerRow) * 2;
    m_grid->addWidget(box, row, col);
    if (!input)
        return;
    m_grid->addWidget(input, row, col + 1);
    input->setMinimumWidth(140);
}

QLineEdit *SearchPanel::addText(const QString &caption, const QString &fragment, Match match,
                                int maxLength)
{
    auto *box = new QCheckBox(caption, this);
    auto *edit = new QLineEdit(this);
    TextLimit::set(edit, maxLength);
    // textChanged also fires when the program sets the text, so filling the edit in code ticks its
    // box too.
    connect(edit, &QLineEdit::textChanged, box, [box] { box->setChecked(true); });
    place(box, edit);
    m_entries.append({box, edit, fragment, match, {}, {}});
    return edit;
}

QComboBox *SearchPanel::addCombo(const QString &caption, const QString &fragment,
                                 const std::function<void(QComboBox *)> &filler)
{
    auto *box = new QCheckBox(caption, this);
    auto *combo = new QComboBox(this);
    if (filler)
        filler(combo);
    // activated fires only on a user's choice, not when code changes the current item.
    connect(combo, &QComboBox::activated, box, [box] { box->setChecked(true); });
    place(box, combo);
    m_entries.append({box, combo, fragment, Exact, {}, {}});
    return combo;
}

QCheckBox *SearchPanel::addCustom(const QString &caption, QWidget *input, const QString &fragment,
                                  const std::function<QVariantList()> &values)
{
    auto *box = new QCheckBox(caption, this);
    input->setParent(this);
    place(box, input);
    m_entries.append({box, input, fragment, Exact, values, {}});
    return box;
}

QCheckBox *SearchPanel::addFlag(const QString &caption, const QString &fragment, const QString &otherwise)
{
    auto *box = new QCheckBox(caption, this);
    place(box, nullptr);
    m_entries.append({box, nullptr, fragment, Exact, {}, otherwise});
    return box;
}

QCheckBox *SearchPanel::checkFor(const QWidget *input) const
{
    // The null check keeps a flag, whose input is null, from being returned for a null argument.
    for (const Entry &e : m_entries)
        if (input && e.input == input)
            return e.box;
    return nullptr;
}

QString SearchPanel::inputText(const Entry &e) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(e.input))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(e.input))
        return combo->currentText();
    return {};
}

void SearchPanel::setBuildOrder(const QList<QWidget *> &inputs)
{
    QList<Entry> ordered;
    for (QWidget *w : inputs) {
        for (int i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).input == w) {
                // takeAt removes the match, so a widget named twice is moved once and widgets not
                // in the panel are skipped.
                ordered.append(m_entries.takeAt(i));
                break;
            }
        }
    }
    m_entries = ordered + m_entries;
}

void SearchPanel::build(QString &where, QVariantList &values) const
{
    for (const Entry &e : m_entries) {
        // An unticked box adds its otherwise text, which is empty for every entry but a flag.
        if (!e.box->isChecked()) {
            where += e.otherwise;
            continue;
        }
        if (!e.input) {
            where += e.fragment;
            continue;
        }
        if (e.values) {
            where += e.fragment;
            values += e.values();
            continue;
        }
        const QString text = inputText(e);
        const QVariant bound = e.match == Contains ? LikePattern::value(text) : text;
        where += e.fragment;
        // Each '?' gets the same value, so a fragment like "(a like ? or b like ?)" binds the text
        // twice.
        const int placeholders = int(e.fragment.count(QLatin1Char('?')));
        for (int i = 0; i < placeholders; ++i)
            values.append(bound);
    }
}
