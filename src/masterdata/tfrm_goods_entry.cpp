/*
 * Builds the goods card dialog from fixed pixel constants. addField places each caption and edit
 * on a two-column grid inside the group box. The constructor also fills the category list, sets up
 * the units grid and wires the batch box to the shelf-life field. The window size, the unit grid's
 * place and the button positions are set only by layOut. layOut also moves the barcode and batch
 * row up when stock alarms are off. input() gathers every field, the units grid and the drawn code
 * into one GoodsInput. saveInput hands that to GoodsService and turns a refusal into a message
 * plus focus on the matching widget.
 */
#include "masterdata/tfrm_goods_entry.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "ui/db_com.h"
#include "ui/message_layer.h"
#include "ui/numeric_key_filter.h"
#include "ui/text_limit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace {
// Row n of the grid starts at RowTop + n × RowStep: row 4 starts at 22 + 104 = 126.
constexpr int RowTop = 22, RowStep = 26, FieldHeight = 22;
// Left edges of the two caption columns.
constexpr int LabelX[2] = {10, 300};
constexpr int LabelWidth = 72;
constexpr int FieldWidth = 200;
constexpr int UnitsHeight = 150;
constexpr int UnitColumns = 7;
} // namespace

TfrmGoodsEntry::TfrmGoodsEntry(QWidget *parent)
    : QDialog(parent), m_group(new QGroupBox(QStringLiteral("商品信息"), this)),
      m_category(new QComboBox(m_group)),
      m_unitsGroup(new QGroupBox(QStringLiteral("其他单位（每个单位含多少基本单位；单价不填按基本单位单价折算）"), this)),
      m_units(new QTableWidget(GoodsUnits::MaxUnits, UnitColumns, m_unitsGroup)), m_save(new QPushButton(QStringLiteral("保存"), this)),
      m_close(new QPushButton(QStringLiteral("退出"), this))
{
    // Tab order follows creation order: code, category, name, spec, custom 1-3, unit,
    // purchase price, sales price, remark, 批发价, 会员价, lowest and highest stock.
    m_code = addField(QStringLiteral("商品编码："), 0, 0, GoodsService::CodeMax);
    auto *catLabel = new QLabel(QStringLiteral("商品分类："), m_group);
    catLabel->setGeometry(LabelX[1], RowTop, LabelWidth, FieldHeight);
    m_category->setGeometry(LabelX[1] + LabelWidth, RowTop, FieldWidth, FieldHeight);
    m_name = addField(QStringLiteral("商品名称："), 1, 0, GoodsService::NameMax, true);
    m_spec = addField(QStringLiteral("规格型号："), 2, 0, GoodsService::SpecMax);
    m_custom[0] = addField(QString(), 2, 1, GoodsService::CustomMax, false, &m_customLabel[0]);
    m_custom[1] = addField(QString(), 3, 0, GoodsService::CustomMax, false, &m_customLabel[1]);
    m_custom[2] = addField(QString(), 3, 1, GoodsService::CustomMax, false, &m_customLabel[2]);
    m_unit = addField(QStringLiteral("单        位："), 4, 0, GoodsService::UnitMax);
    m_purchase = addField(QStringLiteral("采购单价："), 4, 1, GoodsService::NumberMax);
    m_sales = addField(QStringLiteral("销售单价："), 5, 0, GoodsService::NumberMax);
    m_remark = addField(QStringLiteral("备        注："), 5, 1, GoodsService::RemarkMax);
    m_wholesale = addField(QStringLiteral("批  发  价："), 6, 0, GoodsService::NumberMax);
    m_memberPrice = addField(QStringLiteral("会  员  价："), 6, 1, GoodsService::NumberMax);
    m_stockMin = addField(QStringLiteral("最低库存："), 7, 0, GoodsService::NumberMax, false, &m_stockMinLabel);
    m_stockMax = addField(QStringLiteral("最高库存："), 7, 1, GoodsService::NumberMax, false, &m_stockMaxLabel);
    m_barcode = addField(QStringLiteral("条        码："), 8, 0, GoodsUnits::BarcodeMax, false, &m_barcodeLabel);
    m_batch = new QCheckBox(QStringLiteral("批次管理"), m_group);
    m_batch->setToolTip(QStringLiteral("按批号和有效期管理库存：入库录入批号和日期，出库先到期先出"));
    m_life = addField(QStringLiteral("保质期天数："), 8, 1, GoodsService::LifeMax, false, &m_lifeLabel);
    m_life->setEnabled(false);
    // The shelf-life field is disabled until the batch box is ticked.
    NumericKeyFilter::install(m_life, QString());
    connect(m_batch, &QCheckBox::toggled, m_life, &QLineEdit::setEnabled);
    m_units->setHorizontalHeaderLabels({QStringLiteral("单位"), QStringLiteral("换算数量"), QStringLiteral("条码"),
                                        QStringLiteral("采购单价"), QStringLiteral("销售单价"), QStringLiteral("批发价"),
                                        QStringLiteral("会员价")});
    m_units->verticalHeader()->setDefaultSectionSize(22);
    // The unit column is 56 pixels wide and the other fixed columns are 66. Column 2, the barcode,
    // stretches to fill the remaining width.
    for (int c : {0, 1, 3, 4, 5, 6})
        m_units->setColumnWidth(c, c == 0 ? 56 : 66);
    m_units->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // Tab leaves the grid instead of moving from cell to cell.
    m_units->setTabKeyNavigation(false);
    for (QLineEdit *e : {m_purchase, m_sales, m_wholesale, m_memberPrice})
        NumericKeyFilter::install(e);
    for (QLineEdit *e : {m_stockMin, m_stockMax})
        NumericKeyFilter::install(e, QStringLiteral("-."));
    // m_category is created in the initializer list, before every field, so it would come first in
    // tab order. These calls put it after the code and before the name.
    setTabOrder(m_code, m_category);
    setTabOrder(m_category, m_name);

    // Enter triggers 保存. 退出 must not take the default when it has focus.
    m_save->setDefault(true);
    m_close->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, [this] { mySave(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // A failure to load the categories is shown, and the dialog still opens with an empty list.
    try {
        DBComSType(m_category);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    // No category is preselected.
    m_category->setCurrentIndex(-1);
    setCustomCaptions();
}

// A wide field runs from column 0's edit across to the end of column 1's edit: 300 − 10 + 200 =
// 490 pixels. When label is given, it receives the caption so its text or place can be changed
// later.
QLineEdit *TfrmGoodsEntry::addField(const QString &caption, int row, int col, int maxLength, bool wide,
                                    QLabel **label)
{
    const int y = RowTop + row * RowStep;
    auto *l = new QLabel(caption, m_group);
    l->setGeometry(LabelX[col], y, LabelWidth, FieldHeight);
    auto *e = new QLineEdit(m_group);
    TextLimit::set(e, maxLength);
    const int width = wide ? LabelX[1] - LabelX[0] + FieldWidth : FieldWidth;
    e->setGeometry(LabelX[col] + LabelWidth, y, width, FieldHeight);
    if (label)
        *label = l;
    return e;
}

void TfrmGoodsEntry::setCustomCaptions()
{
    // The captions come from the shop settings myCS1 to myCS3.
    m_customLabel[0]->setText(myCS1 + QStringLiteral("："));
    m_customLabel[1]->setText(myCS2 + QStringLiteral("："));
    m_customLabel[2]->setText(myCS3 + QStringLiteral("："));
    m_stockMaxLabel->setText(QStringLiteral("最高库存："));
}

int TfrmGoodsEntry::layOut()
{
    // Stock alarms count as on only when the setting is exactly "True".
    const bool alarms = myTX == QLatin1String("True");
    m_stockMin->setVisible(alarms);
    m_stockMax->setVisible(alarms);
    m_stockMinLabel->setVisible(alarms);
    m_stockMaxLabel->setVisible(alarms);
    // The barcode takes the row of the stock fields when they are hidden.
    const int barcodeTop = RowTop + (alarms ? 8 : 7) * RowStep;
    m_barcodeLabel->setGeometry(LabelX[0], barcodeTop, LabelWidth, FieldHeight);
    m_barcode->setGeometry(LabelX[0] + LabelWidth, barcodeTop, FieldWidth, FieldHeight);
    m_batch->setGeometry(LabelX[1], barcodeTop, 80, FieldHeight);
    m_lifeLabel->setGeometry(LabelX[1] + 84, barcodeTop, LabelWidth + 8, FieldHeight);
    m_life->setGeometry(LabelX[1] + 84 + LabelWidth + 8, barcodeTop, FieldWidth - 92, FieldHeight);
    // The group is 30 pixels shorter without the stock row. With alarms on, the units grid starts
    // at 276, the buttons at 434 and the window is 514 high.
    const int groupHeight = alarms ? 268 : 238;
    const int unitsTop = 4 + groupHeight + 4;
    const int buttonTop = unitsTop + UnitsHeight + 8;
    const int windowHeight = buttonTop + 80;
    const int width = 600;
    m_group->setGeometry(8, 4, width - 16, groupHeight);
    m_unitsGroup->setGeometry(8, unitsTop, width - 16, UnitsHeight);
    m_units->setGeometry(8, 20, width - 32, UnitsHeight - 28);
    m_save->setGeometry(width - 190, buttonTop, 80, 28);
    m_close->setGeometry(width - 100, buttonTop, 80, 28);
    setFixedSize(width, windowHeight);
    // Gives a y just below the top of the buttons (438 with alarms on) for callers that place more
    // widgets there.
    return buttonTop + 4;
}

GoodsInput TfrmGoodsEntry::input() const
{
    // The order must follow GoodsInput's members, as this is aggregate initialization. The shelf
    // life is passed only when the batch box is ticked, so a stale value in a disabled field is
    // not saved.
    return GoodsInput{m_code->text(),      m_category->currentText(), m_name->text(),
                      m_spec->text(),      m_custom[0]->text(),       m_custom[1]->text(),
                      m_custom[2]->text(), m_unit->text(),            m_purchase->text(),
                      m_sales->text(),     m_remark->text(),          m_stockMin->text(),
                      m_stockMax->text(),  m_drawnCode,               m_barcode->text(),
                      units(),             m_wholesale->text(),       m_memberPrice->text(),
                      m_batch->isChecked(), m_batch->isChecked() ? m_life->text() : QString()};
}

void TfrmGoodsEntry::setBatch(bool batch, int life)
{
    m_batch->setChecked(batch);
    // A life of 0 or less, or no batch keeping, shows an empty field.
    m_life->setText(batch && life > 0 ? QString::number(life) : QString());
}

GoodsUnitInputs TfrmGoodsEntry::units() const
{
    GoodsUnitInputs out;
    // Only rows with at least one non-empty trimmed cell are kept, and later rows move up. A blank
    // first row followed by a filled second row gives one unit.
    for (int r = 0; r < m_units->rowCount(); ++r) {
        QStringList cells;
        bool any = false;
        for (int c = 0; c < UnitColumns; ++c) {
            const QTableWidgetItem *i = m_units->item(r, c);
            cells.append(i ? i->text().trimmed() : QString());
            any = any || !cells.last().isEmpty();
        }
        if (any)
            out.append({cells.at(0), cells.at(1), cells.at(2), cells.at(3), cells.at(4), cells.at(5), cells.at(6)});
    }
    return out;
}

void TfrmGoodsEntry::setUnits(const GoodsUnitInputs &units)
{
    // Earlier rows are cleared first. Units beyond the grid's row count are not shown.
    m_units->clearContents();
    for (int r = 0; r < units.size() && r < m_units->rowCount(); ++r) {
        const GoodsUnitInput &u = units.at(r);
        const QStringList cells = {u.name, u.factor, u.barcode, u.purchase, u.sales, u.wholesale, u.member};
        for (int c = 0; c < UnitColumns; ++c)
            m_units->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
}

void TfrmGoodsEntry::drawCode()
{
    // The drawn code is kept so input() can pass it on with the typed code.
    m_drawnCode = GoodsService::newCode();
    m_code->setText(m_drawnCode);
}

bool TfrmGoodsEntry::saveInput(int id, SaveResult *r)
{
    // A DbError is shown here and gives false. On success *r keeps the service's result, including
    // the id of an inserted row.
    try {
        *r = GoodsService::save(id, input());
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return false;
    }
    if (!r->ok) {
        showRefusal(*r);
        return false;
    }
    return true;
}

void TfrmGoodsEntry::showRefusal(const SaveResult &r)
{
    Msg::show(this, r.message);
    QWidget *focus = nullptr;
    // The service reports fields by column name; each one maps to its widget. An empty or unknown
    // name shows the message without moving focus.
    if (r.field == QLatin1String("theName"))
        focus = m_name;
    else if (r.field == QLatin1String("theUnit"))
        focus = m_unit;
    else if (r.field == QLatin1String("theJH"))
        focus = m_purchase;
    else if (r.field == QLatin1String("theXS"))
        focus = m_sales;
    else if (r.field == QLatin1String("thePF"))
        focus = m_wholesale;
    else if (r.field == QLatin1String("theHY"))
        focus = m_memberPrice;
    else if (r.field == QLatin1String("theKCMin"))
        focus = m_stockMin;
    else if (r.field == QLatin1String("theKCMax"))
        focus = m_stockMax;
    else if (r.field == QLatin1String("theNum"))
        focus = m_code;
    else if (r.field == QLatin1String("theCode"))
        focus = m_barcode;
    else if (r.field == QLatin1String("units"))
        focus = m_units;
    else if (r.field == QLatin1String("theLife"))
        focus = m_life;
    else if (r.field == QLatin1String("theBatch"))
        focus = m_batch;
    if (focus)
        focus->setFocus();
}
