/*
 * Shared base of the bill entry windows with goods lines. findGoods resolves what was typed into a
 * code cell and writes the goods into the current line: by barcode, through the lookup dialog, as
 * one more of a goods already on the grid, or through the quick-add. The unit and batch menus
 * rewrite single lines, and each change ends in syncBatches for the batch cells and linesChanged
 * for the subclass's totals. typedLines snapshots the goods lines after a show and after each
 * save, so reject asks only about edits not yet saved, and watchChanges re-enables "保存" once any
 * input changes.
 */
#include "bills/entry/tfrm_line_entry.h"
#include "bills/entry/batch_lines.h"
#include "bills/entry/entry_totals.h"
#include "bills/entry/lookup_modes.h"
#include "bills/entry/tfrm_find_shop.h"
#include "masterdata/tfrm_new_shop.h"
#include "posting/num_text.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "ui/bill_grid.h"
#include "ui/discard_question.h"
#include "ui/message_layer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>

TfrmLineEntry::TfrmLineEntry(const QString &caption, QWidget *parent)
    : QDialog(parent), DateTimePicker1(new QDateEdit(this)),
      CheckBox1(new QCheckBox(QStringLiteral("连续新增"), this)), BitBtn1(new QPushButton(QStringLiteral("保存"), this)),
      BitBtn2(new QPushButton(QStringLiteral("退出"), this))
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(860, 570);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateTimePicker1->setCalendarPopup(true);
    // "连续新增" starts ticked, so by default a save resets the window for the next bill.
    CheckBox1->setChecked(true);
    // Neither button is auto-default, so Enter typed in the grid or the lookup fields does not
    // press "保存" or "退出".
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    // "退出" goes through reject, which asks before unsaved goods lines are thrown away.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

EntryLines TfrmLineEntry::linesOf(const BillGrid *g)
{
    EntryLines lines;
    const BillGrid::Layout &l = g->layout();
    // The remark is read from the column right after the amount; code, name and spec sit at the
    // fixed columns 1, 2 and 3 in every layout.
    const int remarkColumn = l.amountColumn + 1;
    // The column after the key carries the purchase price only when it exists and is not the rate
    // column; with rateColumn equal to keyColumn + 1, for example, no purchase price is read.
    const bool carriesPurchase = l.keyColumn + 1 < l.columns.size() && l.keyColumn + 1 != l.rateColumn;
    // Grid lines are numbered 1 to kLines. Empty lines are skipped, so the list keeps grid order
    // with the gaps closed, and e.row still names the grid line.
    for (int r = 1; r <= BillGrid::kLines; ++r) {
        if (!g->hasGoods(r))
            continue;
        EntryLine e;
        e.row = r;
        e.goodsId = g->text(r, l.keyColumn).toLongLong();
        e.code = g->text(r, 1);
        e.name = g->text(r, 2);
        e.spec = g->text(r, 3);
        e.unit = g->text(r, l.unitColumn);
        if (l.rateColumn >= 0)
            e.factor = g->text(r, l.rateColumn);
        e.price = g->text(r, l.priceColumn);
        if (l.discountColumn >= 0)
            e.discount = g->text(r, l.discountColumn);
        e.quantity = g->text(r, l.quantityColumn);
        e.amount = g->text(r, l.amountColumn);
        e.remark = g->text(r, remarkColumn);
        if (carriesPurchase)
            e.purchasePrice = g->text(r, l.keyColumn + 1);
        if (g->lineBatched(r)) {
            // "先到期先出": no batch named, the save takes the batches earliest expiry first.
            const QString batch = g->text(r, l.batchColumn);
            // The no-number text sets batched with an empty batch, the automatic text leaves both
            // unset, and any other text is taken as the batch number.
            if (batch == BillGrid::noNumberText())
                e.batched = true;
            else if (batch != BillGrid::autoBatchText())
                e.batch = batch;
            // Production and expiry dates sit in the two columns right after the batch column.
            e.made = g->text(r, l.batchColumn + 1);
            e.expiry = g->text(r, l.batchColumn + 2);
        }
        lines.append(e);
    }
    return lines;
}

void TfrmLineEntry::findGoods(BillGrid *g, const QString &tag)
{
    const int line = g->currentLine();
    // Only an empty goods line starts a lookup; with no current line, or goods already on the
    // line, nothing happens.
    if (line < 1 || g->hasGoods(line))
        return;
    const QString typed = g->text(line, g->layout().codeColumn);
    try {
        // A barcode wins over the search: the goods in that barcode's unit, no dialog.
        const GoodsUnits::BarcodeHit hit = GoodsUnits::findBarcode(typed);
        if (hit.goodsId != 0) {
            scanned(g, tag, line, hit);
            return;
        }
        TfrmFindShop dlg(this);
        dlg.setWindowTitle(QStringLiteral("商品查找 上下键选择 回车键确认"));
        dlg.modeTag = tag;
        dlg.target = this;
        dlg.open(LookupModes::goodsQuery(tag, typed, g->goodsKeys()));
        // One hit skips the dialog. The cells come from goodsLineCells with this window's unit id,
        // the remark is cleared for tags where singleHitFillsRemark is false, and the cursor moves
        // to the next line's code cell so scanning can go on.
        if (dlg.rowCount() == 1) {
            QMap<int, QString> cells = LookupModes::goodsLineCells(tag, dlg.pick(0), pickUnitId());
            if (!LookupModes::singleHitFillsRemark(tag))
                cells[g->layout().amountColumn + 1].clear();
            g->setLine(line, cells);
            syncBatches(g, line);
            linesChanged(tag);
            g->setCurrent(line + 1, g->layout().codeColumn);
            return;
        }
        if (dlg.rowCount() > 1) {
            // With several rows the dialog itself writes the pick through its target (this
            // window), so nothing follows exec here.
            dlg.exec();
            return;
        }
        // No rows and some text typed: the text may name goods already on the grid, which gets one
        // more instead of a quick-add.
        if (!typed.isEmpty()) {
            // Goods already on the grid: one more of it on its own line.
            const LookupStatement keys = LookupModes::goodsKeysQuery(typed);
            QSqlQuery q = Sql::exec(keys.text, keys.values);
            QList<qint64> ids;
            // At most two keys are read because only exactly one matching goods counts. A code
            // shared by two goods gives two ids, other stays 0, and the quick-add opens.
            while (q.next() && ids.size() < 2)
                ids.append(q.value(0).toLongLong());
            const int other = ids.size() == 1 ? g->lineOfGoods(ids.first()) : 0;
            if (other > 0) {
                const int qc = g->layout().quantityColumn;
                // The other line's quantity goes up by one ("3" becomes "4"), then its amount,
                // batches and the totals follow. The typed code is wiped so the current line stays
                // empty.
                g->setText(other, qc, numText(EntryTotals::number(g->text(other, qc)) + 1));
                g->recomputeAmount(other);
                syncBatches(g, other);
                linesChanged(tag);
                g->setText(line, g->layout().codeColumn, QString());
                return;
            }
        }
    } catch (const DbError &e) {
        // A database error is shown and the lookup stops without offering the quick-add.
        Msg::error(this, e.text());
        return;
    }
    // Nothing found: the goods quick-add, which writes the new item into this line.
    TfrmNewShop add(this);
    add.modeTag = tag;
    add.target = this;
    // The quick-add starts with the typed code filled in; it writes the new goods back through
    // acceptNewShop.
    add.codeEdit()->setText(typed);
    add.exec();
}

void TfrmLineEntry::scanned(BillGrid *g, const QString &tag, int line, const GoodsUnits::BarcodeHit &hit)
{
    const BillGrid::Layout &l = g->layout();
    // The same goods in the same unit on another line: one more there.
    for (int other = 1; other <= BillGrid::kLines; ++other) {
        // A match needs the same key text and a unit name equal ignoring case. The first such line
        // other than the current one takes the extra unit.
        if (other == line || g->text(other, l.keyColumn) != QString::number(hit.goodsId)
            || g->text(other, l.unitColumn).compare(hit.unit.name, Qt::CaseInsensitive) != 0)
            continue;
        g->setText(other, l.quantityColumn, numText(EntryTotals::number(g->text(other, l.quantityColumn)) + 1));
        g->recomputeAmount(other);
        g->setText(line, l.codeColumn, QString());
        syncBatches(g, other);
        linesChanged(tag);
        return;
    }
    // A barcode of a larger unit: its price is recalled once, for that unit, below.
    const bool base = hit.factor() == 1;
    QMap<int, QString> cells = LookupModes::goodsLineCells(tag, LookupModes::goodsPickFrom(hit), pickUnitId(), base);
    if (!LookupModes::singleHitFillsRemark(tag))
        cells[l.amountColumn + 1].clear();
    // For a larger unit, the cells unitCells builds from the hit's base prices replace the same
    // columns goodsLineCells filled, so unit, price and rate agree.
    if (!base) {
        const QMap<int, QString> unitCells =
            LookupModes::unitCells(tag, hit.goodsId, hit.unit, hit.basePurchase, hit.baseSales, pickUnitId());
        for (auto it = unitCells.cbegin(); it != unitCells.cend(); ++it)
            cells[it.key()] = it.value();
    }
    g->setLine(line, cells);
    // The amount is recomputed after setLine because the unit cells may have changed the price or
    // rate the line carries.
    g->recomputeAmount(line);
    syncBatches(g, line);
    linesChanged(tag);
    g->setCurrent(line + 1, l.codeColumn);
}

void TfrmLineEntry::watchUnits(BillGrid *grid, const QString &tag)
{
    // The lambda copies grid and tag, so each watched grid keeps its own mode tag.
    connect(grid, &BillGrid::unitRequested, this, [this, grid, tag](int line) { chooseUnit(grid, tag, line); });
}

void TfrmLineEntry::chooseUnit(BillGrid *g, const QString &tag, int line)
{
    const qint64 goodsId = g->text(line, g->layout().keyColumn).toLongLong();
    GoodsUnitList units;
    try {
        units = GoodsUnits::of(goodsId);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    // A goods with fewer than two units gets no menu, and a load error shows a message instead.
    if (units.size() < 2)
        return;
    QMenu menu(this);
    for (const GoodsUnit &u : units) {
        // A unit with factor 1 shows its name alone; others add the factor and the first unit's
        // name, so a unit "箱" of factor 12 over "个" reads "箱（12个）".
        const QString caption = u.factor == 1 ? u.name
                                              : QStringLiteral("%1（%2%3）").arg(u.name, numText(u.factor), units.first().name);
        QAction *a = menu.addAction(caption);
        connect(a, &QAction::triggered, this, [this, g, tag, line, u] { setLineUnit(g, tag, line, u); });
    }
    // Items are indexed from 0 while grid lines start at 1, hence line - 1; the menu opens at the
    // unit cell's bottom-left corner.
    const QRect cell = g->visualItemRect(g->item(line - 1, g->layout().unitColumn));
    menu.exec(g->viewport()->mapToGlobal(cell.bottomLeft()));
}

void TfrmLineEntry::setLineUnit(BillGrid *g, const QString &tag, int line, const GoodsUnit &unit)
{
    const qint64 goodsId = g->text(line, g->layout().keyColumn).toLongLong();
    try {
        // If unitCells throws, the line stays as it was and neither the amount, the batches nor
        // the totals are touched.
        g->setLine(line, LookupModes::unitCells(tag, goodsId, unit, pickUnitId()));
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    g->recomputeAmount(line);
    syncBatches(g, line);
    linesChanged(tag);
}

void TfrmLineEntry::pickDone(const QString &modeTag)
{
    // After a dialog pick every line of the grid is rechecked, since "全选" can fill many lines at
    // once.
    if (BillGrid *g = pickGrid(modeTag))
        syncBatches(g);
    linesChanged(modeTag);
}

void TfrmLineEntry::acceptNewShop(const QString &modeTag, const NewShop &goods)
{
    BillGrid *g = pickGrid(modeTag);
    // A mode tag with no grid in this window ignores the new goods.
    if (!g)
        return;
    GoodsPick p;
    p.id = goods.id;
    p.code = goods.code;
    p.name = goods.name;
    p.spec = goods.spec;
    p.unit = goods.unit;
    p.remark = goods.remark;
    p.purchase = goods.purchase;
    p.sales = goods.sales;
    p.discount = goods.discount;
    // The new goods fill the current line with the same cells a lookup pick would produce.
    g->setLine(g->currentLine(), LookupModes::goodsLineCells(modeTag, p, pickUnitId(), false));
    syncBatches(g, g->currentLine());
    linesChanged(modeTag);
}

void TfrmLineEntry::watchBatches(BillGrid *grid, QComboBox *ware)
{
    // A warehouse is recorded only for grids whose goods leave; entering grids propose no batch
    // from stock, so syncBatches finds no warehouse for them.
    if (!grid->layout().batchesIn)
        m_batchWares.insert(grid, ware);
    connect(grid, &BillGrid::batchRequested, this, [this, grid](int line) { chooseBatch(grid, line); });
    // Typing a quantity or a production date proposes again on that line.
    connect(grid, &BillGrid::linesChanged, this, [this, grid] { syncBatches(grid, grid->currentLine()); });
    // A warehouse change re-proposes every line of the grid, because the stock per batch differs
    // by warehouse.
    if (ware && !grid->layout().batchesIn)
        connect(ware, &QComboBox::currentTextChanged, this, [this, grid] { syncBatches(grid); });
}

void TfrmLineEntry::syncBatches(BillGrid *g, int only)
{
    const BillGrid::Layout &l = g->layout();
    // A grid without batch columns is left untouched, including updateBatchColumns.
    if (l.batchColumn < 0)
        return;
    // Without a recorded warehouse an empty name goes to propose.
    const QString ware = m_batchWares.value(g) ? m_batchWares.value(g)->currentText() : QString();
    // Quantities are converted through EntryTotals::baseQuantity with the line's rate, so lines in
    // different units can be summed per batch.
    const auto baseQuantity = [g, &l](int r) {
        EntryLine e;
        e.quantity = g->text(r, l.quantityColumn);
        if (l.rateColumn >= 0)
            e.factor = g->text(r, l.rateColumn);
        return EntryTotals::baseQuantity(e);
    };
    try {
        // A positive `only` limits the loop to that one line; 0 walks every line.
        for (int r = only > 0 ? only : 1; r <= (only > 0 ? only : BillGrid::kLines); ++r) {
            if (!g->hasGoods(r))
                continue;
            const qint64 goods = g->text(r, l.keyColumn).toLongLong();
            // The flag is filled once per line: keptByBatch's value for the goods, or "-" when it
            // is not kept by batch. A filled flag is never queried again.
            if (g->text(r, l.batchFlagColumn).isEmpty()) {
                const QHash<qint64, int> kept = BatchLines::keptByBatch({goods});
                g->setText(r, l.batchFlagColumn,
                           kept.contains(goods) ? QString::number(kept.value(goods)) : QStringLiteral("-"));
            }
            if (!g->lineBatched(r))
                continue;
            if (l.batchesIn) {
                // The expiry follows the production date and the shelf life until typed.
                const int life = g->text(r, l.batchFlagColumn).toInt();
                const QDate made = QDate::fromString(g->text(r, l.batchColumn + 1), QStringLiteral("yyyy-MM-dd"));
                if (life > 0 && made.isValid() && g->text(r, l.batchColumn + 2).isEmpty())
                    g->setText(r, l.batchColumn + 2, made.addDays(life).toString(QStringLiteral("yyyy-MM-dd")));
                continue;
            }
            // A batch the user picked from the menu (pick column "1") is never proposed over.
            if (g->text(r, l.batchPickColumn) == QLatin1String("1"))
                continue;
            // What the other lines of the same goods take of each batch is not proposed again.
            QHash<QString, double> taken;
            // Sums what other lines of the same goods already take per batch. Automatic lines are
            // left out because they name no batch, and no-number lines count under the empty key:
            // 5 of batch A and 3 unnumbered give {A: 5, "": 3}.
            for (int o = 1; o <= BillGrid::kLines; ++o) {
                if (o == r || !g->hasGoods(o) || g->text(o, l.keyColumn).toLongLong() != goods)
                    continue;
                const QString b = g->text(o, l.batchColumn);
                if (b != BillGrid::autoBatchText())
                    taken[b == BillGrid::noNumberText() ? QString() : b] += baseQuantity(o);
            }
            const QList<BatchLines::Batch> parts = BatchLines::propose(ware, goods, baseQuantity(r), taken);
            // One batch covering the line is written with its dates. No batch, or several, gives
            // the automatic text with empty dates, leaving the split to the save.
            if (parts.size() == 1) {
                const BatchLines::Batch &b = parts.first();
                g->setLine(r, {{l.batchColumn, b.number.isEmpty() ? BillGrid::noNumberText() : b.number},
                               {l.batchColumn + 1, b.made},
                               {l.batchColumn + 2, b.expiry}});
            } else {
                g->setLine(r, {{l.batchColumn, BillGrid::autoBatchText()},
                               {l.batchColumn + 1, QString()},
                               {l.batchColumn + 2, QString()}});
            }
        }
    } catch (const DbError &e) {
        // A database error is shown once and ends the loop; updateBatchColumns still runs for the
        // lines already set.
        Msg::error(this, e.text());
    }
    g->updateBatchColumns();
}

void TfrmLineEntry::chooseBatch(BillGrid *g, int line)
{
    const BillGrid::Layout &l = g->layout();
    const qint64 goods = g->text(line, l.keyColumn).toLongLong();
    QList<BatchLines::Batch> batches;
    try {
        batches = BatchLines::available(m_batchWares.value(g) ? m_batchWares.value(g)->currentText() : QString(), goods);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    QMenu menu(this);
    // "Automatic" clears the pick mark, so syncBatches proposes this line's batch again.
    QAction *automatic = menu.addAction(BillGrid::autoBatchText());
    connect(automatic, &QAction::triggered, this, [this, g, line] {
        g->setText(line, g->layout().batchPickColumn, QString());
        syncBatches(g, line);
    });
    // Days left count from myWorkDate, not the system clock. Without a valid date on either side
    // the expiry text is left out; an expiry 10 days before that date reads "已过期 10 天".
    const QDate today = QDate::fromString(myWorkDate, QStringLiteral("yyyy-MM-dd"));
    for (const BatchLines::Batch &b : batches) {
        QString caption = b.number.isEmpty() ? BillGrid::noNumberText() : b.number;
        const QDate expiry = QDate::fromString(b.expiry, QStringLiteral("yyyy-MM-dd"));
        if (expiry.isValid() && today.isValid()) {
            const qint64 left = today.daysTo(expiry);
            caption += QStringLiteral("　有效期至 %1（%2）")
                           .arg(b.expiry, left < 0 ? QStringLiteral("已过期 %1 天").arg(-left)
                                                   : QStringLiteral("剩 %1 天").arg(left));
        }
        caption += QStringLiteral("　库存 %1").arg(numText(b.quantity));
        QAction *a = menu.addAction(caption);
        // A chosen batch is written with its dates and pick mark "1", which keeps syncBatches from
        // overwriting it. The lambda copies the batch, so it outlives the loop.
        connect(a, &QAction::triggered, this, [g, line, b] {
            const BillGrid::Layout &gl = g->layout();
            g->setLine(line, {{gl.batchColumn, b.number.isEmpty() ? BillGrid::noNumberText() : b.number},
                              {gl.batchColumn + 1, b.made},
                              {gl.batchColumn + 2, b.expiry},
                              {gl.batchPickColumn, QStringLiteral("1")}});
        });
    }
    const QRect cell = g->visualItemRect(g->item(line - 1, l.batchColumn));
    menu.exec(g->viewport()->mapToGlobal(cell.bottomLeft()));
}

bool TfrmLineEntry::overrideConfirmed(const EntryCheck &refusal)
{
    // A refusal that cannot be overridden returns false without asking.
    if (!refusal.confirmable)
        return false;
    QString question = refusal.message;
    // A trailing "！" is dropped so the message and the question read as one sentence: "X！" becomes
    // "X，确定仍要出库吗？".
    if (question.endsWith(QStringLiteral("！")))
        question.chop(1);
    return Msg::question(this, question + QStringLiteral("，确定仍要出库吗？"), Msg::appTitle(), true);
}


void TfrmLineEntry::billSaved(bool closeOtherwise)
{
    if (CheckBox1->isChecked())
        newBill();
    else if (closeOtherwise)
        accept();
    else
        BitBtn1->setEnabled(false);
    // The snapshot is taken after newBill or the close decision, so it matches what stays on
    // screen, and reject won't ask about it.
    m_savedLines = typedLines();
}

QStringList TfrmLineEntry::typedLines() const
{
    QStringList lines;
    for (const BillGrid *g : findChildren<BillGrid *>()) {
        for (int r = 1; r <= BillGrid::kLines; ++r) {
            if (!g->hasGoods(r))
                continue;
            QStringList cells;
            // Cells from column 1 onward are joined by tabs. The comparison is by line and in
            // order, so moving a line counts as a change.
            for (int c = 1; c < g->columnCount(); ++c)
                cells.append(g->text(r, c));
            lines.append(cells.join(QLatin1Char('\t')));
        }
    }
    return lines;
}

void TfrmLineEntry::reject()
{
    const QStringList lines = typedLines();
    // A window with no goods lines closes without asking, even when only header fields were typed.
    if (!lines.isEmpty() && lines != m_savedLines && !DiscardQuestion::confirmed(this))
        return;
    QDialog::reject();
}

void TfrmLineEntry::focusGrid(BillGrid *grid, const EntryCheck &c)
{
    grid->setFocus();
    // A check with a row focuses that cell, using the code column when it names none; row 0 only
    // focuses the grid.
    if (c.row > 0)
        grid->setCurrent(c.row, c.column > 0 ? c.column : grid->layout().codeColumn);
}

void TfrmLineEntry::watchChanges()
{
    const auto enable = [this] { BitBtn1->setEnabled(true); };
    // Only the widgets that exist at the first show are connected, since watchChanges runs once
    // from showEvent.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        connect(e, &QLineEdit::textChanged, this, enable);
    for (QComboBox *c : findChildren<QComboBox *>())
        connect(c, &QComboBox::currentIndexChanged, this, enable);
    for (QDateEdit *d : findChildren<QDateEdit *>())
        connect(d, &QDateEdit::dateChanged, this, enable);
    for (BillGrid *g : findChildren<BillGrid *>())
        connect(g, &BillGrid::itemChanged, this, enable);
}

void TfrmLineEntry::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The setup runs on the first show only; a second show would connect every signal again and
    // take a new snapshot.
    if (!m_shown) {
        m_shown = true;
        watchChanges();
        // FormShow runs before the snapshot, so a bill it loads counts as saved and closing asks
        // nothing.
        FormShow();
        m_savedLines = typedLines();   // a re-opened bill as it was stored
    }
}

void TfrmLineEntry::keyPressEvent(QKeyEvent *event)
{
    // Esc does not throw away a bill being keyed; "退出" closes the window.
    if (event->key() == Qt::Key_Escape) {
        // Esc is accepted here, so QDialog never reacts to it and reject is not called.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
