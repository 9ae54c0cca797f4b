#pragma once
// The group "查询条件" of a list window: check boxes beside their inputs. Changing an input
// ticks its box. The filter is built from the ticked boxes in the order the inputs were
// added: each adds its fixed fragment (with "?" placeholders) and binds the input's text
// once per placeholder, as a literal "contains" pattern or as the exact text.
#include <QGroupBox>
#include <QList>
#include <QVariantList>
#include <functional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;

class SearchPanel : public QGroupBox
{
    Q_OBJECT
public:
    enum Match { Contains, Exact };

    explicit SearchPanel(QWidget *parent = nullptr, int pairsPerRow = 3);

    QLineEdit *addText(const QString &caption, const QString &fragment, Match match = Contains,
                       int maxLength = 50);
    QComboBox *addCombo(const QString &caption, const QString &fragment,
                        const std::function<void(QComboBox *)> &filler);

    // Any other input (a date range, a spin box, ...): the fragment's placeholders are bound,
    // in order, to what values() returns. The caller ticks the returned box when the input
    // changes (connect its change signal to QCheckBox::setChecked(true)).
    QCheckBox *addCustom(const QString &caption, QWidget *input, const QString &fragment,
                         const std::function<QVariantList()> &values);

    // A box with no input beside it: `fragment` when ticked, `otherwise` (if any) when not.
    QCheckBox *addFlag(const QString &caption, const QString &fragment, const QString &otherwise = {});

    QCheckBox *checkFor(const QWidget *input) const;   // nullptr when unknown
    // When the conditions go in another order than the inputs are shown: the inputs in
    // the order their conditions are appended (inputs not named keep their place after).
    void setBuildOrder(const QList<QWidget *> &inputs);
    // Appends the fragments of the ticked boxes to where and their values to values.
    void build(QString &where, QVariantList &values) const;

private:
    struct Entry
    {
        QCheckBox *box;
        QWidget *input;
        QString fragment;
        Match match;
        std::function<QVariantList()> values;   // custom inputs only
        QString otherwise;                       // flags: the fragment when not ticked
    };
    void place(QCheckBox *box, QWidget *input);
    QString inputText(const Entry &e) const;

    QList<Entry> m_entries;
    QGridLayout *m_grid;
    int m_pairsPerRow;
};
