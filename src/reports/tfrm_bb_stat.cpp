/*
 * Four bill-statistics windows share this code, one per BillStatistics::Which, each grouping bill
 * lines by the chosen "统计的项". The constructor builds the search panel: a date range, text and
 * combo filters, and a grouping combo that adds no condition. query() reads the grouping from the
 * combo and stores it, then runs the ListWindow search. statement() hands the stored grouping and
 * the panel's where text to BillStatistics::statement.
 */
#include "reports/tfrm_bb_stat.h"
#include "ui/date_range_edit.h"
#include "ui/db_com.h"
#include "ui/like_pattern.h"
#include "ui/result_grid.h"
#include "ui/search_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Wraps the LIKE test from LikePattern::contains in " AND (…) " so each text filter can be
// appended straight onto the where text.
QString contains(const QString &column) { return QStringLiteral(" AND (%1) ").arg(LikePattern::contains(column)); }
} // namespace

// m_grouping is initialised from m_kind, so m_kind must stay declared before m_grouping in the
// class; reordering those members would read an unbound reference. The empty text gives the
// grouping used until the first 统计.
TfrmBB_Stat::TfrmBB_Stat(BillStatistics::Which which, QWidget *parent)
    : ListWindow(BillStatistics::kind(which).caption, parent), m_kind(BillStatistics::kind(which)),
      m_grouping(BillStatistics::grouping(m_kind, QString())), m_dates(new DateRangeEdit), m_group(new QComboBox)
{
    SearchPanel *s = search();
    s->setTitle(QStringLiteral("统计条件"));
    static const char *const sheets[] = {"TfrmBB_CG", "TfrmBB_CT", "TfrmBB_XS", "TfrmBB_XT"};
    // sheets is indexed by which, so its entries must follow the order of BillStatistics::Which,
    // and which must be 0 to 3.
    setExport(QString::fromLatin1(sheets[which]));
    const QString &h = m_kind.head;
    // The date condition is qualified with the bill head table, and its two placeholders take the
    // range's from and to texts in that order.
    QCheckBox *dateBox = s->addCustom(m_kind.dateLabel, m_dates,
                                      QStringLiteral(" AND (%1.myDate Between ? AND ?) ").arg(h),
                                      [this] { return QVariantList{m_dates->fromText(), m_dates->toText()}; });
    dateBox->setChecked(true);
    // Any edit of the range ticks the date box again, so a changed range is never silently
    // ignored.
    connect(m_dates, &DateRangeEdit::changed, dateBox, [dateBox] { dateBox->setChecked(true); });
    // Defaults to the last month, ending today.
    m_dates->setRange(QDate::currentDate().addMonths(-1), QDate::currentDate());

    // The first text filter's caption follows the kind: purchase kinds, whose unit label is "供应商",
    // filter by supplier; the others by customer name. Both match SUnits.theName.
    const bool purchase = m_kind.unitLabel == QStringLiteral("供应商");
    m_unitName = s->addText(purchase ? QStringLiteral("供  应  商") : QStringLiteral("客户名称"),
                            contains(QStringLiteral("SUnits.theName")));
    QLineEdit *number = s->addText(QStringLiteral("单        号"), contains(h + QStringLiteral(".theNum")));
    QLineEdit *contact = s->addText(QStringLiteral("联  系  人"), contains(QStringLiteral("thePro")));
    QLineEdit *phone = s->addText(QStringLiteral("联系电话"), contains(QStringLiteral("thePho")));
    QLineEdit *address = s->addText(QStringLiteral("地        址"), contains(QStringLiteral("theAdd")));
    QLineEdit *code = s->addText(QStringLiteral("商品编码"), contains(QStringLiteral("SShop.theNum")));
    m_goodsName = s->addText(QStringLiteral("商品名称"), contains(QStringLiteral("SShop.theName")));
    QLineEdit *spec = s->addText(QStringLiteral("规格型号"), contains(QStringLiteral("theStand")));
    QLineEdit *unit = s->addText(QStringLiteral("单        位"), contains(QStringLiteral("theUnit")));
    QLineEdit *remark = s->addText(QStringLiteral("备        注"), contains(h + QStringLiteral(".Remark")));
    m_ware = s->addCombo(QStringLiteral("仓库名称"), QStringLiteral(" AND (WName = ?) "), filler(DBComWare));
    QComboBox *handler = s->addCombo(QStringLiteral("经  手  人"), QStringLiteral(" AND (UName = ?) "), filler(DBComStaff));
    QComboBox *user = s->addCombo(QStringLiteral("录  入  人"), QStringLiteral(" AND (IName = ?) "), filler(DBComUser));

    // The grouping applies whether or not its box is ticked; it adds no condition.
    m_group->setEditable(true);
    // The combo stays editable and starts on the kind's unit label, so the default grouping is by
    // supplier or customer.
    m_group->addItems(BillStatistics::groupingItems(m_kind));
    m_group->setEditText(m_kind.unitLabel);
    // An empty condition and an empty value list mean this box changes nothing in the where text,
    // ticked or not.
    QCheckBox *groupBox = s->addCustom(QStringLiteral("统计的项"), m_group, QString(), [] { return QVariantList(); });
    groupBox->setChecked(true);
    connect(m_group, &QComboBox::currentTextChanged, groupBox, [groupBox] { groupBox->setChecked(true); });

    // Every filter widget is listed except the grouping combo.
    s->setBuildOrder({m_dates, m_unitName, number, m_goodsName, m_ware, handler, user, contact, phone, address, code,
                      spec, unit, remark});
    queryButton()->setText(QStringLiteral("统计"));
    footer()->hide();
}

void TfrmBB_Stat::query()
{
    // statement() reads m_grouping, not the combo, so an edited "统计的项" takes effect only when 统计
    // stores it here, before the search builds its statement.
    m_grouping = BillStatistics::grouping(m_kind, m_group->currentText());
    ListWindow::query();
}

QString TfrmBB_Stat::statement(const QString &where) const
{
    return BillStatistics::statement(m_kind, m_grouping, where);
}

void TfrmBB_Stat::arrangeColumns()
{
    grid()->setColumnWidthOf(QStringLiteral("数量"), 80);
    grid()->setColumnWidthOf(QStringLiteral("金额"), 80);
}
