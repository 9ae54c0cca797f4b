#include "masterdata/tfrm_goods_entry.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "ui/db_com.h"
#include "ui/message_layer.h"
#include "ui/numeric_key_filter.h"
#include "ui/text_limit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int RowTop = 22, RowStep = 26, FieldHeight = 22;
constexpr int LabelX[2] = {10, 300};
constexpr int LabelWidth = 72;
constexpr int FieldWidth = 200;
} // namespace

TfrmGoodsEntry::TfrmGoodsEntry(QWidget *parent)
    : QDialog(parent), m_group(new QGroupBox(QStringLiteral("商品信息"), this)),
      m_category(new QComboBox(m_group)), m_save(new QPushButton(QStringLiteral("保存"), this)),
      m_close(new QPushButton(QStringLiteral("退出"), this))
{
    // Tab order follows creation order: code, category, name, spec, custom 1-3, unit,
    // purchase price, sales price, remark, lowest and highest stock.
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
    m_stockMin = addField(QStringLiteral("最低库存："), 6, 0, GoodsService::NumberMax, false, &m_stockMinLabel);
    m_stockMax = addField(QStringLiteral("最高库存："), 6, 1, GoodsService::NumberMax, false, &m_stockMaxLabel);
    for (QLineEdit *e : {m_purchase, m_sales})
        NumericKeyFilter::install(e);
    for (QLineEdit *e : {m_stockMin, m_stockMax})
        NumericKeyFilter::install(e, QStringLiteral("-."));
    setTabOrder(m_code, m_category);
    setTabOrder(m_category, m_name);

    m_save->setDefault(true);
    m_close->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, [this] { mySave(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    try {
        DBComSType(m_category);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    m_category->setCurrentIndex(-1);
    setCustomCaptions();
}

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
    m_customLabel[0]->setText(myCS1 + QStringLiteral("："));
    m_customLabel[1]->setText(myCS2 + QStringLiteral("："));
    m_customLabel[2]->setText(myCS3 + QStringLiteral("："));
    m_stockMaxLabel->setText(QStringLiteral("最高库存："));
}

int TfrmGoodsEntry::layOut()
{
    const bool alarms = myTX == QLatin1String("True");
    m_stockMin->setVisible(alarms);
    m_stockMax->setVisible(alarms);
    m_stockMinLabel->setVisible(alarms);
    m_stockMaxLabel->setVisible(alarms);
    const int groupHeight = alarms ? 216 : 186;
    const int buttonTop = alarms ? 250 : 220;
    const int windowHeight = alarms ? 330 : 300;
    const int width = 600;
    m_group->setGeometry(8, 4, width - 16, groupHeight);
    m_save->setGeometry(width - 190, buttonTop, 80, 28);
    m_close->setGeometry(width - 100, buttonTop, 80, 28);
    setFixedSize(width, windowHeight);
    return alarms ? 254 : 224;
}

GoodsInput TfrmGoodsEntry::input() const
{
    return GoodsInput{m_code->text(),      m_category->currentText(), m_name->text(),
                      m_spec->text(),      m_custom[0]->text(),       m_custom[1]->text(),
                      m_custom[2]->text(), m_unit->text(),            m_purchase->text(),
                      m_sales->text(),     m_remark->text(),          m_stockMin->text(),
                      m_stockMax->text(),  m_drawnCode};
}

void TfrmGoodsEntry::drawCode()
{
    m_drawnCode = GoodsService::newCode();
    m_code->setText(m_drawnCode);
}

bool TfrmGoodsEntry::saveInput(int id, SaveResult *r)
{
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
    if (r.field == QLatin1String("theName"))
        focus = m_name;
    else if (r.field == QLatin1String("theUnit"))
        focus = m_unit;
    else if (r.field == QLatin1String("theJH"))
        focus = m_purchase;
    else if (r.field == QLatin1String("theXS"))
        focus = m_sales;
    else if (r.field == QLatin1String("theKCMin"))
        focus = m_stockMin;
    else if (r.field == QLatin1String("theKCMax"))
        focus = m_stockMax;
    else if (r.field == QLatin1String("theNum"))
        focus = m_code;
    if (focus)
        focus->setFocus();
}
