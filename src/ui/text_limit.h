#pragma once
// The length limit of a text box. QLineEdit::setMaxLength counts UTF-16 units and cuts
// typed, pasted and program-set text at the limit even inside a character outside the
// basic plane (𠀀, an emoji), leaving half of it, which is saved as "�". A box limited
// here drops such a character whole instead: what does not fit is left out, what fits is
// kept as typed.
class QLineEdit;

namespace TextLimit {

// Limits `edit` to maxLength UTF-16 units, never keeping half a character. Replaces a
// validator the box had.
void set(QLineEdit *edit, int maxLength);

} // namespace TextLimit
