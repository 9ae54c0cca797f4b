/*
 * Loads ShopSettings into the form when constructed. On "保存", it gathers every widget back into a
 * fresh ShopSettings for ShopSettings::save. The hidden top-left and notice groups still hold
 * their loaded values, so they are written back unchanged. A DbError is shown and keeps the window
 * open. A refused save shows its message and focuses the field named by r.field. A successful save
 * shows the message, accepts and asks the program to exit.
 */
#include "app/tfrm_dept.h"
#include "app/shop_settings.h"
#include "storage/db_error.h"
#include "ui/app_exit.h"
#include "ui/dialog_layout.h"
#include "ui/message_layer.h"
#include "ui/numeric_key_filter.h"
#include "ui/text_limit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Every text field of the form is made here, so each gets its length limit from TextLimit when it
// is created.
QLineEdit *edit(QWidget *parent, int maxLength)
{
    auto *e = new QLineEdit(parent);
    TextLimit::set(e, maxLength);
    return e;
}
} // namespace

TfrmDept::TfrmDept(QWidget *parent) : QDialog(parent), BitBtn1(new QPushButton(QStringLiteral("保存"), this))
{
    setWindowTitle(QStringLiteral("本店信息"));

    auto *shop = new QGroupBox(QStringLiteral("本店信息"), this);
    auto *shopForm = new QFormLayout(shop);
    m_name = edit(shop, ShopSettings::NameMax);
    shopForm->addRow(QStringLiteral("本店名称："), m_name);
    shopForm->addRow(new QLabel(QStringLiteral("下面的第一行到第五行对应打印单据的底部"), shop));
    const QStringList lineLabels = {QStringLiteral("第  一  行："), QStringLiteral("第  二  行："),
                                    QStringLiteral("第  三  行："), QStringLiteral("第  四  行："),
                                    QStringLiteral("第  五  行：")};
    // The five footer lines fill m_lines in order, one per label, matching the five printed footer
    // rows.
    for (int i = 0; i < 5; ++i) {
        m_lines[i] = edit(shop, ShopSettings::LineMax);
        shopForm->addRow(lineLabels.at(i), m_lines[i]);
    }

    // Kept out of sight: written back as loaded.
    auto *topLeft = new QGroupBox(QStringLiteral("单据左上信息"), this);
    auto *topLeftForm = new QFormLayout(topLeft);
    // These hidden fields use a fixed limit of 100 rather than a ShopSettings constant.
    m_t1 = edit(topLeft, 100);
    m_t2 = edit(topLeft, 100);
    topLeftForm->addRow(QStringLiteral("左上一行："), m_t1);
    topLeftForm->addRow(QStringLiteral("左上二行："), m_t2);
    // Hiding the group keeps its fields in the form, so their loaded text is still read by
    // BitBtn1Click.
    topLeft->hide();
    auto *notice = new QGroupBox(QStringLiteral("工商提醒"), this);
    auto *noticeForm = new QFormLayout(notice);
    m_gs = edit(notice, 100);
    noticeForm->addRow(QStringLiteral("工商提醒："), m_gs);
    notice->hide();

    auto *other = new QGroupBox(QStringLiteral("其它设置"), this);
    auto *grid = new QGridLayout(other);
    m_tx = new QCheckBox(QStringLiteral("启用库存警戒"), other);
    m_kcMin = edit(other, ShopSettings::LimitMax);
    m_kcMax = edit(other, ShopSettings::LimitMax);
    // The two limit fields accept only the keys NumericKeyFilter lets through.
    NumericKeyFilter::install(m_kcMin);
    NumericKeyFilter::install(m_kcMax);
    // Wide enough for the ten digits a limit may have, no wider.
    for (QLineEdit *limit : {m_kcMin, m_kcMax})
        limit->setMaximumWidth(limit->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
    m_fkc = new QCheckBox(QStringLiteral("支持负库存"), other);
    auto *stock = new QHBoxLayout;
    stock->addWidget(m_tx);
    stock->addWidget(new QLabel(QStringLiteral("最低库存："), other));
    stock->addWidget(m_kcMin);
    stock->addWidget(new QLabel(QStringLiteral("最高库存："), other));
    stock->addWidget(m_kcMax);
    stock->addWidget(m_fkc);
    m_expDays = edit(other, ShopSettings::ExpDaysMax);
    NumericKeyFilter::install(m_expDays, QString());
    // Five zeros plus 16 pixels of margin wide, for the day count.
    m_expDays->setMaximumWidth(m_expDays->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    m_expDays->setToolTip(QStringLiteral("批次管理的商品在这么多天内到期时，启动时提醒"));
    stock->addWidget(new QLabel(QStringLiteral("近效期预警天数："), other));
    stock->addWidget(m_expDays);
    stock->addStretch(1);
    // The grid has four rows: stock in row 0, unit prices in row 1, remembered prices in row 2 and
    // cost method in row 3. Each row has its label in column 0 and its controls in column 1.
    grid->addWidget(new QLabel(QStringLiteral("库存设置："), other), 0, 0);
    grid->addLayout(stock, 0, 1);

    m_jh = new QCheckBox(QStringLiteral("采购入库时自动修改同一商品进货单价"), other);
    m_xs = new QCheckBox(QStringLiteral("销售出库时自动修改同一商品销售单价"), other);
    auto *prices = new QHBoxLayout;
    prices->addWidget(m_jh);
    prices->addWidget(m_xs);
    prices->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("商品单价："), other), 1, 0);
    grid->addLayout(prices, 1, 1);

    m_jh1 = new QCheckBox(QStringLiteral("同一供应商、同一商品采购单价为上次采购单价"), other);
    m_xs1 = new QCheckBox(QStringLiteral("同一客户、同一商品销售单价为上次销售单价"), other);
    auto *recall = new QHBoxLayout;
    recall->addWidget(m_jh1);
    recall->addWidget(m_xs1);
    recall->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("自动记忆："), other), 2, 0);
    grid->addLayout(recall, 2, 1);

    auto *cost = new QHBoxLayout;
    for (int i = 0; i < 6; ++i) {
        // The six radio buttons share the parent `other`, where they are the only radio buttons,
        // so Qt's auto-exclusive default keeps just one checked. Their texts come from
        // costMethods() and are what gets saved, so costMethods() must have at least six entries.
        m_cb[i] = new QRadioButton(ShopSettings::costMethods().at(i), other);
        cost->addWidget(m_cb[i]);
    }
    cost->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("商品成本："), other), 3, 0);
    grid->addLayout(cost, 3, 1);

    auto *params = new QGroupBox(QStringLiteral("商品参数设置"), this);
    auto *paramRow = new QHBoxLayout(params);
    const QStringList paramLabels = {QStringLiteral("参  数  一："), QStringLiteral("参  数  二："),
                                     QStringLiteral("参  数  三：")};
    // The three parameter captions share one row with their labels and the print check box.
    for (int i = 0; i < 3; ++i) {
        m_cs[i] = edit(params, ShopSettings::CaptionMax);
        paramRow->addWidget(new QLabel(paramLabels.at(i), params));
        paramRow->addWidget(m_cs[i]);
    }
    m_csPrint = new QCheckBox(QStringLiteral("打印带参数销售单"), params);
    paramRow->addWidget(m_csPrint);

    // The till's cash drawer, opened through the receipt printer when cash is taken.
    auto *drawer = new QGroupBox(QStringLiteral("零售收银钱箱"), this);
    auto *drawerRow = new QHBoxLayout(drawer);
    m_drawerOn = new QCheckBox(QStringLiteral("收现金时打开钱箱"), drawer);
    m_drawerKind = new QComboBox(drawer);
    m_drawerKind->addItems(CashDrawerSettings::kinds());
    m_drawerTarget = edit(drawer, 100);
    m_drawerTarget->setPlaceholderText(QStringLiteral("小票打印机的队列名，或设备文件如 /dev/usb/lp0"));
    drawerRow->addWidget(m_drawerOn);
    drawerRow->addWidget(new QLabel(QStringLiteral("连接："), drawer));
    drawerRow->addWidget(m_drawerKind);
    drawerRow->addWidget(m_drawerTarget, 1);

    auto *main = new QVBoxLayout(this);
    main->addWidget(shop);
    main->addWidget(topLeft);
    main->addWidget(notice);
    main->addWidget(other);
    main->addWidget(params);
    main->addWidget(drawer);
    main->addStretch(1);
    DialogLayout::addSaveExit(this, main, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmDept::BitBtn1Click);

    // FormCreate: the row as stored; the limits start enabled and follow the alarm switch
    // from the first click on.
    const ShopSettings s = ShopSettings::load();
    m_name->setText(s.name);
    for (int i = 0; i < 5; ++i)
        m_lines[i]->setText(s.lines[i]);
    m_t1->setText(s.t1);
    m_t2->setText(s.t2);
    m_gs->setText(s.gs);
    m_tx->setChecked(s.tx);
    m_kcMin->setText(s.kcMin);
    m_kcMax->setText(s.kcMax);
    m_fkc->setChecked(s.fkc);
    m_expDays->setText(s.expDays);
    m_jh->setChecked(s.jh);
    m_xs->setChecked(s.xs);
    m_jh1->setChecked(s.jh1);
    m_xs1->setChecked(s.xs1);
    // The stored s.cb must equal one of the costMethods() texts for this index to fall within
    // m_cb.
    m_cb[ShopSettings::costMethods().indexOf(s.cb)]->setChecked(true);
    for (int i = 0; i < 3; ++i)
        m_cs[i]->setText(s.cs[i]);
    m_csPrint->setChecked(s.csPrint);
    m_drawerOn->setChecked(s.drawer.on);
    // A stored kind missing from the list gives -1, which qMax turns into the first kind.
    m_drawerKind->setCurrentIndex(qMax(0, CashDrawerSettings::kinds().indexOf(s.drawer.kind)));
    m_drawerTarget->setText(s.drawer.target);
    // The limits start enabled whatever s.tx is. Only a user click, not setChecked, toggles them,
    // so loading the stored state above does not disable them.
    connect(m_tx, &QCheckBox::clicked, this, [this](bool on) {
        m_kcMin->setEnabled(on);
        m_kcMax->setEnabled(on);
    });
    resize(780, 580);
}

void TfrmDept::BitBtn1Click()
{
    // Every value comes from the widgets, including those in the hidden groups.
    ShopSettings s;
    s.name = m_name->text();
    for (int i = 0; i < 5; ++i)
        s.lines[i] = m_lines[i]->text();
    s.t1 = m_t1->text();
    s.t2 = m_t2->text();
    s.gs = m_gs->text();
    s.tx = m_tx->isChecked();
    s.kcMin = m_kcMin->text();
    s.kcMax = m_kcMax->text();
    s.fkc = m_fkc->isChecked();
    s.expDays = m_expDays->text();
    s.jh = m_jh->isChecked();
    s.xs = m_xs->isChecked();
    s.jh1 = m_jh1->isChecked();
    s.xs1 = m_xs1->isChecked();
    // s.cb takes the text of whichever cost radio button is checked, the same text load matches
    // with indexOf.
    for (int i = 0; i < 6; ++i)
        if (m_cb[i]->isChecked())
            s.cb = m_cb[i]->text();
    for (int i = 0; i < 3; ++i)
        s.cs[i] = m_cs[i]->text();
    s.csPrint = m_csPrint->isChecked();
    s.drawer.on = m_drawerOn->isChecked();
    // The kind is saved by its text, which is how load finds it again with indexOf.
    s.drawer.kind = m_drawerKind->currentText();
    s.drawer.target = m_drawerTarget->text();

    SaveResult r;
    try {
        r = ShopSettings::save(s);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    // The message is shown whether or not the save succeeded.
    Msg::show(this, r.message);
    if (!r.ok) {
        // r.field names the failing column. theKCMin, theKCMax, drawer and theExpDays map to their
        // own fields, and any other value sends focus to the shop name.
        QLineEdit *focus = r.field == QLatin1String("theKCMin") ? m_kcMin
                         : r.field == QLatin1String("theKCMax") ? m_kcMax
                         : r.field == QLatin1String("drawer")   ? m_drawerTarget
                         : r.field == QLatin1String("theExpDays") ? m_expDays : m_name;
        focus->setFocus();
        return;
    }
    accept();
    // The exit is requested only after the dialog has been accepted.
    AppExit::request();
}
