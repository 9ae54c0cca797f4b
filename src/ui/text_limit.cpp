#include "ui/text_limit.h"

#include <QLineEdit>
#include <QValidator>

namespace {

// Removes every surrogate without its partner, which the box's cut leaves behind at the
// limit (at the end, or inside the text when pasting in the middle); the cursor keeps its
// place among the characters left.
class WholeCharacters : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &text, int &pos) const override
    {
        qsizetype i = 0;
        while (i < text.size()) {
            const QChar c = text.at(i);
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                i += 2;
            } else if (c.isSurrogate()) {
                text.remove(i, 1);
                if (pos > i)
                    --pos;
            } else {
                ++i;
            }
        }
        return Acceptable;
    }
};

} // namespace

namespace TextLimit {

void set(QLineEdit *edit, int maxLength)
{
    edit->setMaxLength(maxLength);
    edit->setValidator(new WholeCharacters(edit));
}

} // namespace TextLimit
