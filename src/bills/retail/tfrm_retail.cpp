/*
 * The cashier's till dialog, built around one sale being rung up in m_sale. Every action edits
 * m_sale and then calls showSale, which redraws the grid and side labels from it. The input line
 * keeps the focus: Enter runs scan, which goes to checkout, to a return or to a goods lookup, and
 * eventFilter sends unmodified keys to handleKey. Holding, resuming, returning and closing the
 * shift all require an empty sale. Posting goes through RetailService::checkout with the float
 * from floatEdit; showShift makes that box typable only while the cashier has no open shift.
 */
#include "bills/retail/tfrm_retail.h"
#include "bills/entry/tfrm_find_shop.h"
#include "bills/retail/retail_service.h"
#include "bills/retail/tfrm_till_look.h"
#include "bills/retail/tfrm_retail_holds.h"
#include "bills/retail/tfrm_retail_pay.h"
#include "bills/retail/retail_shift_service.h"
#include "bills/retail/tfrm_retail_return.h"
#include "bills/retail/tfrm_retail_shifts.h"
#include "posting/num_text.h"
#include "posting/print/cash_drawer.h"
#include "posting/print/report_engine.h"
#include "posting/print/tfrm_dm_print.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "ui/db_com.h"
#include "ui/message_layer.h"
#include "ui/numeric_key_filter.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kModeTag = QStringLiteral("xs");

// These indices follow the order of the header labels, and CColumns sizes the grid. showSale
// right-aligns every column from CPrice onward, so the numeric columns must stay at or after
// CPrice.
enum Column { CNo, CCode, CName, CUnit, CPrice, CQuantity, CDiscount, CAmount, CColumns };

// When the name is not in the list, the box keeps whatever entry it already shows.
void selectName(QComboBox *box, const QString &name)
{
    const int i = box->findText(name);
    if (i >= 0)
        box->setCurrentIndex(i);
}

} // namespace

// The action buttons are not created here. The keys table below creates them and stores each one
// through its member pointer, so priceButton only exists after that loop.
TfrmRetail::TfrmRetail(QWidget *parent)
    : QDialog(parent), wareBox(new QComboBox(this)), handlerBox(new QComboBox(this)), floatEdit(new QLineEdit(this)),
      codeEdit(new QLineEdit(this)),
      grid(new QTableWidget(0, CColumns, this)), totalLabel(new QLabel(this)), countLabel(new QLabel(this)),
      lastLabel(new QLabel(this)), memberLabel(new QLabel(this))
{
    setWindowTitle(QStringLiteral("零售收银"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(1024, 680);

    auto *main = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("仓库："), this));
    head->addWidget(wareBox);
    head->addSpacing(12);
    head->addWidget(new QLabel(QStringLiteral("经手人："), this));
    head->addWidget(handlerBox);
    head->addSpacing(12);
    head->addWidget(new QLabel(QStringLiteral("备用金："), this));
    floatEdit->setMaximumWidth(90);
    NumericKeyFilter::install(floatEdit, QStringLiteral("."), 10);
    // ClickFocus keeps tabbing and focus moves from landing in the float box; the cashier clicks
    // into it to type the float.
    floatEdit->setFocusPolicy(Qt::ClickFocus);
    head->addWidget(floatEdit);
    head->addSpacing(12);
    head->addWidget(new QLabel(QStringLiteral("收银员：") + myUserName + QStringLiteral("    营业日期：") + myWorkDate,
                               this));
    head->addStretch(1);
    main->addLayout(head);

    auto *input = new QHBoxLayout;
    auto *inputLabel = new QLabel(QStringLiteral("商品条码："), this);
    inputLabel->setFont(TillLook::bold(14));
    input->addWidget(inputLabel);
    codeEdit->setFont(TillLook::bold(16));
    codeEdit->setMaxLength(50);
    codeEdit->setPlaceholderText(QStringLiteral("扫描条码，或录入商品编码、拼音首字母、名称后回车；空行回车结账"));
    input->addWidget(codeEdit, 1);
    main->addLayout(input);

    auto *body = new QHBoxLayout;
    grid->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("商品编码"), QStringLiteral("商品名称"),
                                     QStringLiteral("单位"), QStringLiteral("单价"), QStringLiteral("数量"),
                                     QStringLiteral("折扣"), QStringLiteral("金额")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid never takes focus, so keystrokes stay in the input line. Row moves come from
    // Up/Down in handleKey.
    grid->setFocusPolicy(Qt::NoFocus);
    grid->verticalHeader()->hide();
    QFont gf = grid->font();
    gf.setPointSize(12);
    grid->setFont(gf);
    grid->verticalHeader()->setDefaultSectionSize(30);
    grid->horizontalHeader()->setSectionResizeMode(CName, QHeaderView::Stretch);
    for (int c : {CNo, CUnit})
        grid->setColumnWidth(c, 50);
    grid->setColumnWidth(CCode, 130);
    for (int c : {CPrice, CQuantity, CDiscount, CAmount})
        grid->setColumnWidth(c, 90);
    body->addWidget(grid, 1);

    auto *side = new QVBoxLayout;
    auto *dueCaption = new QLabel(QStringLiteral("应收"), this);
    dueCaption->setFont(TillLook::bold(16));
    side->addWidget(dueCaption);
    totalLabel->setFont(TillLook::bold(40));
    totalLabel->setStyleSheet(QStringLiteral("color: #c00000;"));
    totalLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totalLabel->setMinimumWidth(260);
    side->addWidget(totalLabel);
    countLabel->setFont(TillLook::bold(12));
    side->addWidget(countLabel);
    side->addSpacing(12);
    memberLabel->setWordWrap(true);
    memberLabel->setFont(TillLook::bold(12));
    memberLabel->setStyleSheet(QStringLiteral("color: #005a9e;"));
    side->addWidget(memberLabel);
    side->addSpacing(12);
    lastLabel->setWordWrap(true);
    lastLabel->setFont(TillLook::bold(11));
    side->addWidget(lastLabel);
    side->addStretch(1);
    body->addLayout(side);
    main->addLayout(body, 1);

    // The keys on screen: each button does what its key does.
    struct Key { QPushButton **button; const char *caption; void (TfrmRetail::*run)(); };
    // Each entry's button pointer receives the created button. Its click runs the same slot as the
    // key, then returns focus to the input line so the next scan lands there.
    const Key keys[] = {{&quantityButton, "F2 数量", &TfrmRetail::changeQuantity},
                        {&priceButton, "F3 单价", &TfrmRetail::changePrice},
                        {&discountButton, "F4 折扣", &TfrmRetail::changeDiscount},
                        {&removeButton, "Del 删除", &TfrmRetail::removeLine},
                        {&holdButton, "F5 挂单", &TfrmRetail::holdSale},
                        {&resumeButton, "F6 取单", &TfrmRetail::resumeSale},
                        {&memberButton, "F8 会员", &TfrmRetail::chooseMember},
                        {&payButton, "F12 结账", &TfrmRetail::checkout},
                        {&shiftButton, "F9 交班", &TfrmRetail::closeShift},
                        {&shiftsButton, "交班记录", &TfrmRetail::showShifts}};
    auto *keyRow = new QHBoxLayout;
    for (const Key &k : keys) {
        auto *b = new QPushButton(QString::fromUtf8(k.caption), this);
        b->setFocusPolicy(Qt::NoFocus);
        // With auto-default off and no default button, Enter in the dialog does not click a
        // button. It reaches the input line's returnPressed, so scan runs instead.
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
        connect(b, &QPushButton::clicked, this, [this, run = k.run] {
            (this->*run)();
            codeEdit->setFocus();
        });
        *k.button = b;
        keyRow->addWidget(b);
    }
    exitButton = new QPushButton(QStringLiteral("Esc 退出"), this);
    exitButton->setFocusPolicy(Qt::NoFocus);
    exitButton->setAutoDefault(false);
    exitButton->setMinimumHeight(40);
    // The exit button and Esc both go through the reject override, which offers to hold an unpaid
    // sale.
    connect(exitButton, &QPushButton::clicked, this, &TfrmRetail::reject);
    keyRow->addWidget(exitButton);
    main->addLayout(keyRow);

    DBComWare(wareBox);
    DBComStaff(handlerBox);
    selectName(wareBox, myCK);
    selectName(handlerBox, myJSR);
    for (QComboBox *b : {wareBox, handlerBox})
        b->setFocusPolicy(Qt::ClickFocus);
    // The button is only a visual cue. F3 bypasses it, so changePrice repeats the same check.
    priceButton->setEnabled(myM != QStringLiteral("否"));

    connect(codeEdit, &QLineEdit::returnPressed, this, &TfrmRetail::scan);
    // The filter sees function keys before the line edit handles them.
    codeEdit->installEventFilter(this);
    // newSale draws the empty sale first, then showShift decides whether the float box can be
    // typed in.
    newSale();
    showShift();
    codeEdit->setFocus();
}

// Returns -1 when no row is current, or when the current row lies past the lines, for example with
// an empty grid.
int TfrmRetail::currentLine() const
{
    const int r = grid->currentRow();
    return r >= 0 && r < m_sale.lines.size() ? r : -1;
}

// Rebuilds every row from m_sale, so the grid is never edited in place and always matches the
// sale. `current` is selected and scrolled into view only when it is a valid row.
void TfrmRetail::showSale(int current)
{
    grid->setRowCount(int(m_sale.lines.size()));
    for (int r = 0; r < m_sale.lines.size(); ++r) {
        const RetailLine &l = m_sale.lines.at(r);
        const QStringList cells = {QString::number(r + 1), l.code, l.name, l.unit, numText(l.price),
                                   numText(l.quantity), numText(l.discount), numText(l.amount())};
        for (int c = 0; c < CColumns; ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            if (c >= CPrice)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
    }
    if (current >= 0 && current < grid->rowCount()) {
        grid->setCurrentCell(current, CName);
        grid->scrollToItem(grid->item(current, CName));
    }
    totalLabel->setText(TillLook::money(m_sale.total()));
    const RetailMember &m = m_sale.member;
    // A unitId of 0 means no member. An empty level is shown as 零售价, and the discount is printed
    // as stored with a percent sign.
    if (m.unitId == 0)
        memberLabel->clear();
    else
        memberLabel->setText(QStringLiteral("会员：%1\n卡号：%2\n%3  折扣 %4%")
                                 .arg(m.name, m.card, m.level.isEmpty() ? QStringLiteral("零售价") : m.level)
                                 .arg(m.discount));
    countLabel->setText(QStringLiteral("%1 种商品，共 %2 件").arg(m_sale.lines.size()).arg(numText(m_sale.quantity())));
}

// Resetting to a default RetailSale also drops the member and any hold id that came with a resumed
// sale.
void TfrmRetail::newSale()
{
    m_sale = RetailSale();
    codeEdit->clear();
    showSale(-1);
}

// The order matters. An empty line means checkout, and a sale number is tested before any goods
// lookup, so a bill number is never looked up as a goods code.
void TfrmRetail::scan()
{
    const QString typed = codeEdit->text().trimmed();
    if (typed.isEmpty()) {
        checkout();
        return;
    }
    if (RetailService::looksLikeSaleNumber(typed)) {
        refund(typed);
        return;
    }
    qint64 id = 0;
    GoodsUnit unit;
    try {
        id = RetailService::goodsByCode(typed, &unit);
        // An exact code match is tried first. Only when there is none does the lookup dialog open
        // with the typed text.
        if (id == 0)
            id = TfrmFindShop::chooseOne(this, kModeTag, typed);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    // On a failure the text stays selected, so the next scan or keystroke replaces it.
    if (id == 0 || !addGoods(id, unit)) {
        codeEdit->selectAll();
        codeEdit->setFocus();
        return;
    }
    codeEdit->clear();
    codeEdit->setFocus();
}

// `base` is true for an empty unit name or a factor of 1. Base units match only lines with factor
// 1; other units match lines by unit name, ignoring case. Example: scanning the base barcode twice
// gives one line with quantity 2. Scanning a case barcode (say factor 12) adds its own line.
bool TfrmRetail::addGoods(qint64 goodsId, const GoodsUnit &unit)
{
    // One more of goods already on the sale in the same unit, on its line.
    const bool base = unit.name.isEmpty() || unit.factor == 1;
    for (int r = 0; r < m_sale.lines.size(); ++r) {
        const RetailLine &l = m_sale.lines.at(r);
        if (l.goodsId == goodsId && (base ? l.factor == 1 : l.unit.compare(unit.name, Qt::CaseInsensitive) == 0)) {
            m_sale.lines[r].quantity += 1;
            showSale(r);
            return true;
        }
    }
    RetailLine l;
    try {
        // lineFor prices the line for the sale's current member. When it returns false no line is
        // added.
        if (!RetailService::lineFor(goodsId, &l, m_sale.member, unit))
            return false;
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return false;
    }
    m_sale.lines.append(l);
    showSale(int(m_sale.lines.size()) - 1);
    return true;
}

// There are three paths. Empty input with a member on the sale confirms and removes the member.
// Empty input with no member asks for a card or phone. Otherwise the typed text is the key.
void TfrmRetail::chooseMember()
{
    QString key = codeEdit->text().trimmed();
    if (key.isEmpty() && m_sale.member.unitId != 0) {
        if (!Msg::question(this, QStringLiteral("取消会员 %1 吗？这笔销售将按零售价结账。").arg(m_sale.member.name),
                           QStringLiteral("会员"), true))
            return;
        m_sale.member = RetailMember();
        repriceLines();
        return;
    }
    if (key.isEmpty()) {
        QInputDialog ask(this);
        ask.setWindowTitle(QStringLiteral("会员"));
        ask.setLabelText(QStringLiteral("请刷会员卡，或录入会员卡号、手机号："));
        if (ask.exec() != QDialog::Accepted)
            return;
        key = ask.textValue().trimmed();
        if (key.isEmpty())
            return;
    }
    RetailMember member;
    QString refusal;
    try {
        // A refusal is shown and the text selected for retyping; the sale and its member stay as
        // they were.
        if (!RetailService::findMember(key, &member, &refusal)) {
            Msg::show(this, refusal);
            codeEdit->selectAll();
            return;
        }
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    m_sale.member = member;
    codeEdit->clear();
    repriceLines();
}

// Each line is priced again through lineFor, keeping only its quantity, so a price or discount
// typed by hand is replaced. When lineFor returns false, that line keeps its old figures. A
// database error stops the loop, leaving the earlier lines repriced and the rest unchanged.
void TfrmRetail::repriceLines()
{
    try {
        for (RetailLine &l : m_sale.lines) {
            GoodsUnit unit;
            // Base-unit lines pass an empty unit name. Larger units are then replaced by their
            // full unit record so their own sales price can be used.
            unit.name = l.factor == 1 ? QString() : l.unit;
            unit.factor = l.factor;
            // A larger unit keeps its own sales price when no level price serves.
            if (l.factor != 1) {
                for (const GoodsUnit &u : GoodsUnits::of(l.goodsId))
                    if (u.name.compare(l.unit, Qt::CaseInsensitive) == 0)
                        unit = u;
            }
            RetailLine priced;
            if (RetailService::lineFor(l.goodsId, &priced, m_sale.member, unit)) {
                priced.quantity = l.quantity;
                l = priced;
            }
        }
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    showSale(currentLine());
}

void TfrmRetail::changeQuantity() { changeField(Field::Quantity); }

void TfrmRetail::changePrice()
{
    if (myM == QStringLiteral("否")) {
        Msg::show(this, QStringLiteral("您没有修改单价的权限！"));
        return;
    }
    changeField(Field::Price);
}

void TfrmRetail::changeDiscount() { changeField(Field::Discount); }

// The value comes from the input line when something is typed there. Otherwise a dialog opens
// prefilled with the current value. The matching check returns an empty string on success and
// writes the parsed number to v.
void TfrmRetail::changeField(Field field)
{
    const int r = currentLine();
    if (r < 0) {
        Msg::show(this, QStringLiteral("请先扫描商品！"));
        return;
    }
    RetailLine &l = m_sale.lines[r];
    const QString caption = field == Field::Quantity ? QStringLiteral("数量")
                            : field == Field::Price  ? QStringLiteral("单价")
                                                     : QStringLiteral("折扣");
    const double now = field == Field::Quantity ? l.quantity : field == Field::Price ? l.price : l.discount;
    // The number typed in the input line, else asked for.
    QString text = codeEdit->text().trimmed();
    if (text.isEmpty()) {
        QInputDialog ask(this);
        ask.setWindowTitle(caption);
        ask.setLabelText(l.name + QStringLiteral("  ") + caption + QStringLiteral("："));
        ask.setTextValue(numText(now));
        if (ask.exec() != QDialog::Accepted)
            return;
        text = ask.textValue();
    }
    double v = 0;
    const QString refusal = field == Field::Quantity ? RetailService::checkQuantity(text, &v)
                            : field == Field::Price  ? RetailService::checkPrice(text, &v)
                                                     : RetailService::checkDiscount(text, &v);
    if (!refusal.isEmpty()) {
        Msg::show(this, refusal);
        codeEdit->selectAll();
        return;
    }
    (field == Field::Quantity ? l.quantity : field == Field::Price ? l.price : l.discount) = v;
    codeEdit->clear();
    showSale(r);
}

// Afterwards the row now at r is selected, or the new last row. Example: removing index 2 of three
// lines selects index 1; removing the only line passes -1.
void TfrmRetail::removeLine()
{
    const int r = currentLine();
    if (r < 0)
        return;
    m_sale.lines.removeAt(r);
    showSale(std::min(r, int(m_sale.lines.size()) - 1));
}

void TfrmRetail::holdSale()
{
    if (m_sale.lines.isEmpty()) {
        Msg::show(this, QStringLiteral("没有商品，不能挂单！"));
        return;
    }
    // The warehouse and handler are stored with the held sale. The total is put in the label
    // before newSale clears the sale.
    m_sale.ware = wareBox->currentText();
    m_sale.handler = handlerBox->currentText();
    try {
        RetailService::hold(m_sale);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    lastLabel->setText(QStringLiteral("已挂单：%1 元。按 F6 取单。").arg(TillLook::money(m_sale.total())));
    newSale();
}

// A held sale replaces m_sale only when the list is not empty, a hold is chosen and resume
// succeeds. Every other path leaves the empty sale in place.
void TfrmRetail::resumeSale()
{
    if (!m_sale.lines.isEmpty()) {
        Msg::show(this, QStringLiteral("请先结账或挂单当前的销售，再取单！"));
        return;
    }
    qint64 id = 0;
    try {
        TfrmRetailHolds dlg(m_sale.holdId, this);
        if (dlg.rowCount() == 0) {
            Msg::show(this, QStringLiteral("没有挂单！"));
            return;
        }
        if (dlg.exec() != QDialog::Accepted)
            return;
        id = dlg.chosen();
        RetailSale s;
        if (id == 0 || !RetailService::resume(id, &s))
            return;
        m_sale = s;
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    lastLabel->clear();
    showSale(int(m_sale.lines.size()) - 1);
}

// An empty sale does nothing, so Enter on an empty input with no lines is harmless. Cancelling the
// pay dialog keeps the sale as it is.
void TfrmRetail::checkout()
{
    if (m_sale.lines.isEmpty())
        return;
    TfrmRetailPay dlg(m_sale, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    pay(dlg.payments());
}

// With an open shift the box shows that shift's float and is locked. With none it is cleared and
// opened for the float of the next first bill. After a database error, open stays 0, so the box is
// opened.
void TfrmRetail::showShift()
{
    qint64 open = 0;
    try {
        open = RetailShiftService::openShift();
        if (open != 0)
            floatEdit->setText(numText(RetailShiftService::totals(open).openingFloat));
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    floatEdit->setEnabled(open == 0);
    if (open == 0)
        floatEdit->clear();
}

// A locked box (shift already open) or empty text gives 0 and succeeds. Example: "200" gives 200,
// while "-5" or a non-number is refused and the box is selected for retyping.
bool TfrmRetail::readFloat(double *value)
{
    *value = 0;
    const QString t = floatEdit->text().trimmed();
    if (!floatEdit->isEnabled() || t.isEmpty())
        return true;
    if (parseNumber(t, value) && *value >= 0)
        return true;
    Msg::show(this, QStringLiteral("备用金 “%1” 不是有效的数字，请重新录入！").arg(t));
    floatEdit->setFocus();
    floatEdit->selectAll();
    return false;
}

// Requires an empty sale. After closing, showShift finds no open shift, so the float box opens
// again for the next shift, and the report is printed.
void TfrmRetail::closeShift()
{
    if (!m_sale.lines.isEmpty()) {
        Msg::show(this, QStringLiteral("请先结账或挂单当前的销售，再交班！"));
        return;
    }
    if (!Msg::question(this, QStringLiteral("确认要交班吗？交班后本班的收银记录不再改变。"), QStringLiteral("交班"), true))
        return;
    ShiftTotals t;
    QString refusal;
    try {
        if (!RetailShiftService::close(&t, &refusal)) {
            Msg::show(this, refusal);
            return;
        }
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    lastLabel->setText(QStringLiteral("已交班：销售 %1 笔，退货 %2 笔\n应有现金 %3")
                           .arg(t.sales)
                           .arg(t.returns)
                           .arg(TillLook::money(t.cashExpected)));
    showShift();
    ReportEngine::printText(RetailShiftService::report(t), this);
}

void TfrmRetail::showShifts()
{
    try {
        TfrmRetailShifts dlg(this);
        if (dlg.rowCount() == 0) {
            Msg::show(this, QStringLiteral("还没有交班记录！"));
            return;
        }
        dlg.exec();
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
}

bool TfrmRetail::pay(const QList<RetailPayment> &payments)
{
    // The sale is posted from a copy, so a refusal or failure leaves m_sale untouched for another
    // try. An empty bill number means refused, with the reason in refusal.
    RetailSale s = m_sale;
    s.payments = payments;
    if (!readFloat(&s.openingFloat))
        return false;
    s.ware = wareBox->currentText();
    s.handler = handlerBox->currentText();
    QString refusal;
    QString num;
    try {
        num = RetailService::checkout(s, &refusal);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return false;
    }
    if (num.isEmpty()) {
        Msg::show(this, refusal);
        return false;
    }
    // The summary reads from the copy because newSale is about to clear m_sale. showShift then
    // locks the float box, since this bill may have opened the shift.
    lastLabel->setText(QStringLiteral("上一笔：%1\n应收 %2  实收 %3\n找零 %4")
                           .arg(num, TillLook::money(s.total()), TillLook::money(s.handed()), TillLook::money(s.change())));
    newSale();
    showShift();
    // The drawer opens only when cash was handed over; the receipt prints by the new bill number
    // either way.
    if (s.cashHanded() > 0)
        openDrawer();
    TfrmDMPrint::myPos_XS(num, this);
    codeEdit->setFocus();
    return true;
}

void TfrmRetail::openDrawer()
{
    QString error;
    if (!CashDrawer::open(&error))
        Msg::warning(this, error, QStringLiteral("钱箱"));
}

// Requires an empty sale. The float is read too, because a return may be the bill that opens a
// shift. The input is cleared before the return dialog runs.
void TfrmRetail::refund(const QString &saleNum)
{
    if (!m_sale.lines.isEmpty()) {
        Msg::show(this, QStringLiteral("请先结账或挂单当前的销售，再退货！"));
        codeEdit->selectAll();
        return;
    }
    RefundSale sale;
    try {
        if (!RetailService::saleForRefund(saleNum, &sale)) {
            Msg::show(this, QStringLiteral("没有找到销售出库单 “%1”，或它已删除、是预存单据，不能退货！").arg(saleNum));
            codeEdit->selectAll();
            return;
        }
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    double openingFloat = 0;
    if (!readFloat(&openingFloat))
        return;
    TfrmRetailReturn dlg(sale, handlerBox->currentText(), openingFloat, this);
    codeEdit->clear();
    if (dlg.exec() != QDialog::Accepted)
        return;
    showShift();
    lastLabel->setText(QStringLiteral("退货：%1\n原单 %2\n退款 %3").arg(dlg.returnNum(), sale.num, TillLook::money(dlg.refunded())));
    if (dlg.refunded() > 0)
        openDrawer();
}

// Returns true when the key was handled, so the line edit never sees it. Up/Down move within the
// lines and do nothing past either end. Example: with no current row, Down gives 0 and selects the
// first line, while Up gives -2 and is ignored.
bool TfrmRetail::handleKey(int key)
{
    switch (key) {
    case Qt::Key_F2: changeQuantity(); return true;
    case Qt::Key_F3: changePrice(); return true;
    case Qt::Key_F4: changeDiscount(); return true;
    case Qt::Key_F5: holdSale(); return true;
    case Qt::Key_F6: resumeSale(); return true;
    case Qt::Key_F8: chooseMember(); return true;
    case Qt::Key_F9: closeShift(); return true;
    case Qt::Key_F12: checkout(); return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int r = currentLine() + (key == Qt::Key_Up ? -1 : 1);
        if (r >= 0 && r < m_sale.lines.size())
            grid->setCurrentCell(r, CName);
        return true;
    }
    case Qt::Key_Delete:
        // Del edits the typed text while there is any; on an empty input it removes the line.
        if (!codeEdit->text().isEmpty())
            return false;
        removeLine();
        return true;
    default:
        return false;
    }
}

bool TfrmRetail::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == codeEdit && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Only unmodified or keypad keys are routed, so combinations with Ctrl or Shift reach the
        // line edit unchanged.
        if (k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier) {
            if (handleKey(k->key())) {
                codeEdit->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Cancel keeps the dialog open. Yes holds the sale, and if holding failed the lines remain and the
// dialog stays open. No discards the sale and closes.
void TfrmRetail::reject()
{
    if (!m_sale.lines.isEmpty()) {
        Msg::Record r;
        r.text = QStringLiteral("当前销售还没有结账。要挂单后退出吗？\n（选“否”将放弃这笔销售）");
        r.caption = QStringLiteral("零售收银");
        r.icon = QMessageBox::Question;
        r.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        r.defaultButton = QMessageBox::Yes;
        const QMessageBox::StandardButton a = Msg::ask(this, r);
        if (a == QMessageBox::Cancel)
            return;
        if (a == QMessageBox::Yes) {
            holdSale();
            if (!m_sale.lines.isEmpty())
                return;
        }
    }
    QDialog::reject();
}
