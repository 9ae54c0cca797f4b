/*
 * Builds the checkout dialog around a copy of the sale, with one numeric box per payment method in
 * the order RetailService::paymentMethods returns them. Every edit recomputes the shortfall or
 * change on a scratch copy of the sale that carries the typed payments. Confirming first rejects
 * any box whose text is not a number, then lets RetailService::checkPayment refuse the split. The
 * dialog is accepted only when both checks pass.
 */
#include "bills/retail/tfrm_retail_pay.h"
#include "bills/retail/retail_service.h"
#include "bills/retail/tfrm_till_look.h"
#include "posting/num_text.h"
#include "ui/dialog_layout.h"
#include "ui/message_layer.h"
#include "ui/numeric_key_filter.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmRetailPay::TfrmRetailPay(const RetailSale &sale, QWidget *parent)
    : QDialog(parent), changeLabel(new QLabel(this)), okButton(new QPushButton(QStringLiteral("确认"), this)),
      cancelButton(new QPushButton(QStringLiteral("取消"), this)), m_sale(sale)
{
    setWindowTitle(QStringLiteral("结账"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *main = new QVBoxLayout(this);
    auto *due = new QLabel(QStringLiteral("应收：") + TillLook::money(sale.total()), this);
    due->setFont(TillLook::bold(22));
    due->setStyleSheet(QStringLiteral("color: #c00000;"));
    main->addWidget(due);
    auto *form = new QFormLayout;
    const QStringList methods = RetailService::paymentMethods();
    for (const QString &m : methods) {
        auto *e = new QLineEdit(this);
        e->setFont(TillLook::bold(14));
        e->setObjectName(m);
        NumericKeyFilter::install(e, QStringLiteral("."), 12);
        connect(e, &QLineEdit::textChanged, this, &TfrmRetailPay::showChange);
        form->addRow(m + QStringLiteral("："), e);
        m_edits.append({m, e});
    }
    main->addLayout(form);
    changeLabel->setFont(TillLook::bold(18));
    main->addWidget(changeLabel);
    okButton->setDefault(true);
    cancelButton->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, &TfrmRetailPay::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    main->addLayout(DialogLayout::buttonRow({okButton, cancelButton}));
    resize(380, sizeHint().height());
    if (!m_edits.isEmpty()) {
        // The first method (cash, where the shop has it) holds the amount due, selected.
        QLineEdit *first = m_edits.first().second;
        first->setText(numText(sale.total()));
        first->selectAll();
        first->setFocus();
    }
    // Fills the label once before any typing, so the preset amount already shows its result.
    showChange();
}

QLineEdit *TfrmRetailPay::amountEdit(const QString &method) const
{
    for (const auto &[m, e] : m_edits)
        if (m == method)
            return e;
    return nullptr;
}

QList<RetailPayment> TfrmRetailPay::payments() const
{
    QList<RetailPayment> out;
    for (const auto &[m, e] : m_edits) {
        double v = 0;
        // An empty box or one that fails to parse is left out, so no method ever appears with a
        // zero it was not given. accept() reports the unparsable boxes before it relies on this
        // list.
        if (!e->text().trimmed().isEmpty() && parseNumber(e->text().trimmed(), &v))
            out.append({m, v});
    }
    return out;
}

void TfrmRetailPay::showChange()
{
    RetailSale s = m_sale;
    s.payments = payments();
    // The small margin keeps floating-point rounding from showing a 还差 of 0.00. For example, 10.10
    // handed against 10.10 due can leave a remainder near 1e-12 rather than exactly 0.
    const double shortfall = s.total() - s.handed();
    if (shortfall > 0.00005)
        changeLabel->setText(QStringLiteral("还差：") + TillLook::money(shortfall));
    else
        changeLabel->setText(QStringLiteral("找零：") + TillLook::money(s.change()));
}

void TfrmRetailPay::accept()
{
    // A box holding no number is named before anything else.
    for (const auto &[m, e] : m_edits) {
        double v = 0;
        const QString t = e->text().trimmed();
        // Empty boxes pass this check. The first box that is non-empty but not a number, in method
        // order, is named and focused, and nothing further is checked.
        if (!t.isEmpty() && !parseNumber(t, &v)) {
            Msg::show(this, QStringLiteral("%1 “%2” 不是有效的数字，请重新录入！").arg(m, t));
            e->selectAll();
            e->setFocus();
            return;
        }
    }
    RetailSale s = m_sale;
    s.payments = payments();
    const QString refusal = RetailService::checkPayment(s);
    if (!refusal.isEmpty()) {
        Msg::show(this, refusal);
        // After a refusal the first box is selected again, so whatever is typed next replaces its
        // amount.
        if (!m_edits.isEmpty()) {
            m_edits.first().second->selectAll();
            m_edits.first().second->setFocus();
        }
        return;
    }
    QDialog::accept();
}
