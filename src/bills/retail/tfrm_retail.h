#pragma once
// 零售收银: the front desk. The input line keeps the focus: a scanned barcode, a goods code,
// pinyin initials or a name (through the goods lookup) adds the item or one more of it.
// Keys: F2 quantity, F3 price (with the modify right), F4 line discount (each takes the
// number typed in the input line, or asks for it), Del removes the current line, F5 挂单,
// F6 取单, F8 member (card or phone), F9 交班, F12 or Enter on an empty input 结账. A member's
// sale is priced at the member's level and discount and saved to the member's unit. The sale is posted as a sales issue, the cash
// drawer opens when cash was taken and the receipt prints at once. A sale's bill number
// typed or scanned opens the return of its goods.
#include "bills/retail/retail_sale.h"
#include "masterdata/goods_units.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TfrmRetail : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmRetail(QWidget *parent = nullptr);

    QComboBox *wareBox;         // "仓库："
    QComboBox *handlerBox;      // "经手人："
    QLineEdit *floatEdit;       // "备用金：" typed before the first sale of a shift
    QLineEdit *codeEdit;        // the input line
    QTableWidget *grid;         // the lines
    QLabel *totalLabel;         // the big 应收
    QLabel *countLabel;         // lines and pieces
    QLabel *lastLabel;          // the sale just paid: number, paid, change
    QLabel *memberLabel;        // the member of the sale, empty when none
    QPushButton *quantityButton, *priceButton, *discountButton, *removeButton, *holdButton,
        *resumeButton, *memberButton, *payButton, *shiftButton, *shiftsButton, *exitButton;

    const RetailSale &sale() const { return m_sale; }
    int currentLine() const;          // -1: none

    void scan();                      // Enter in the input line
    // One more of the goods in `unit` (name empty: the base unit), on its line or a new one.
    bool addGoods(qint64 goodsId, const GoodsUnit &unit = {});
    void changeQuantity();            // F2
    void changePrice();               // F3
    void changeDiscount();            // F4
    void removeLine();                // Del
    void holdSale();                  // F5
    void resumeSale();                // F6
    // F8: the member whose card or phone is typed in the input line (else asked for); with
    // a member on the sale and nothing typed, the member is taken off. The lines are priced
    // again for the member.
    void chooseMember();
    void checkout();                  // F12
    void closeShift();                // F9 交班
    void showShifts();                // 交班记录
    // Posts the sale with the money handed over (what the 结账 dialog gives); false when
    // refused or when a statement failed, the message shown.
    bool pay(const QList<RetailPayment> &payments);
    // A sale's bill number scanned or typed: the return of its goods.
    void refund(const QString &saleNum);

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Field { Quantity, Price, Discount };
    void changeField(Field field);
    void newSale();
    void showSale(int current);
    // The lines priced again for the sale's member (or for no member), quantities kept.
    void repriceLines();
    bool handleKey(int key);
    // The cash drawer, when the shop has one; a failure is told, the sale stands.
    void openDrawer();
    // The float box: open for typing while the cashier has no open shift.
    void showShift();
    // The float typed; false (told) when it is no number.
    bool readFloat(double *value);

    RetailSale m_sale;
};
