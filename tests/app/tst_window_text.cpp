// Hostile texts typed and pasted into the text boxes of the entry and register windows and
// saved with the window's own "保存": quotes, "%" and "_", backslashes, SQL, 300
// characters, characters outside the basic plane (𠀀, emoji) at and across a box's length,
// control characters and blanks at both ends. The window saves without an error, and the
// database holds what the box kept: the text as typed, cut to the box's length, never
// inside a character. A text in a lookup box (the unit boxes of a bill, a line's code)
// finds nothing and goes on to the quick-add dialog, whose box keeps it the same way; a new
// password is checked by signing in with what its boxes kept.
#include "app/tfrm_cpass.h"
#include "app/tfrm_dept.h"
#include "app/tfrm_user.h"
#include "app/user_service.h"
#include "bills/bill_fixture.h"
#include "bills/entry/purchase_receipt_service.h"
#include "bills/entry/return_bill_service.h"
#include "bills/entry/sales_issue_service.h"
#include "bills/entry/tfrm_bs_in.h"
#include "bills/entry/tfrm_by_in.h"
#include "bills/entry/tfrm_cg_o_in.h"
#include "bills/entry/tfrm_cz_in.h"
#include "bills/entry/tfrm_db_in.h"
#include "bills/entry/tfrm_fk_in.h"
#include "bills/entry/tfrm_jh_in.h"
#include "bills/entry/tfrm_settle.h"
#include "bills/entry/tfrm_sk_in.h"
#include "bills/entry/tfrm_xs_in.h"
#include "bills/entry/tfrm_xs_o_in.h"
#include "masterdata/tfrm_account.h"
#include "masterdata/tfrm_new_shop.h"
#include "masterdata/tfrm_new_units.h"
#include "masterdata/tfrm_shop_in.h"
#include "masterdata/tfrm_shop_py.h"
#include "masterdata/tfrm_staff.h"
#include "masterdata/tfrm_stype.h"
#include "masterdata/tfrm_units_in.h"
#include "masterdata/tfrm_ware.h"
#include "storage/password_hash.h"
#include "storage/transaction_guard.h"
#include "support/test_db.h"
#include "ui/app_exit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <memory>

using namespace BillFixture;

namespace {

// Drives the entry and register windows through their own text boxes and checks what their save
// writes to the database. Each Field entry holds the steps for one box: open the window filled
// enough to save, enter a text by typing or pasting, press the window's save, and read the stored
// value back. initTestCase seeds a second warehouse, two units and one goods item, then bills()
// and registers() fill m_fields. field_data crosses every field with the hostile texts and extra
// length and lookup cases. field() runs one row inside a transaction and compares the stored value
// with what kept() says the box, and any quick-add box, should hold.
enum class Hand { Type, Paste };

// One key per character, as a keyboard or an input method delivers it.
void type(QWidget *to, const QString &text)
{
    // A high surrogate followed by another unit goes out as one key event carrying both units, so
    // a character outside the basic plane reaches the widget whole; a lone high surrogate at the
    // end goes out alone.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const ushort u = text.at(i).unicode();
        // For ASCII the upper-case code matches Qt's key value (for 'b', 'B' is 0x42, which is
        // Qt::Key_B). Any other character gets Key_unknown, and only the event's text carries it.
        const Qt::Key key = u < 0x80 ? Qt::Key(QChar(u).toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, to, key, text.mid(i, n), Qt::NoModifier);
        i += n;
    }
}

void paste(QWidget *to, const QString &text)
{
    // Overwrites the application clipboard, then sends Ctrl+V, so the widget inserts the whole
    // text in one step, as a real paste does.
    QApplication::clipboard()->setText(text);
    QTest::keyClick(to, Qt::Key_V, Qt::ControlModifier);
}

// Replaces the text of a box by `text`.
void enterBox(QLineEdit *box, const QString &text, Hand hand)
{
    // Selecting all and deleting first means the box's existing text, such as the name that open()
    // filled in, is fully replaced rather than added to.
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    if (hand == Hand::Type)
        type(box, text);
    else
        paste(box, text);
}

// Replaces the text of a grid cell by `text` and leaves the cell with Enter.
void enterCell(BillGrid *grid, int line, int column, const QString &text, Hand hand)
{
    grid->setFocus();
    grid->setCurrent(line, column);
    if (hand == Hand::Type) {
        // The first key opens the cell's editor over its text.
        const qsizetype first = text.size() > 1 && text.at(0).isHighSurrogate() ? 2 : 1;
        type(grid, text.left(first));
        type(gridEditor(grid), text.mid(first));
    } else {
        // A paste sends no key that would open the editor, so the editor is opened explicitly and
        // its text selected before the paste replaces it.
        grid->edit(grid->currentIndex());
        QLineEdit *editor = gridEditor(grid);
        editor->selectAll();
        paste(editor, text);
    }
    // Return commits the editor's text to the cell; in the code column it also starts the goods
    // lookup.
    keyInGrid(grid, Qt::Key_Return);
}

// Runs `trigger`, and `act` on the modal dialog it opens; false when none opened.
bool onModal(const std::function<void()> &trigger, const std::function<void(QWidget *)> &act)
{
    // The state is shared so that a poll still queued after this function returns sees 2 and stops
    // re-queueing.
    auto state = std::make_shared<int>(0);   // 0 waiting, 1 done, 2 no longer wanted
    // The poll holds a pointer to itself so that it can queue itself again on each turn of the
    // event loop.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [state, act, poll] {
        if (*state != 0)
            return;
        // This runs inside the event loop that the trigger's modal exec spins, so the dialog is
        // found while trigger() is still blocked in it.
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            QTimer::singleShot(0, *poll);
            return;
        }
        *state = 1;
        act(w);
        // A dialog the action left open would wait for ever: close it, the test fails after.
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
            d->reject();
    };
    QTimer::singleShot(0, *poll);
    trigger();
    // trigger() returns only after the dialog has closed, so a dialog that appeared has already
    // been acted on by now; a trigger that opened none leaves the state at 0.
    const bool done = *state == 1;
    *state = 2;
    return done;
}

// The quick-add dialogs a lookup that finds nothing opens, saved with what they were given
// and, where it is empty, what they need besides.
void saveNewUnit(QWidget *w)
{
    // Any other modal dialog is left untouched here, and onModal then rejects it.
    auto *d = qobject_cast<TfrmNewUnits *>(w);
    if (!d)
        return;
    // The name is filled only when empty, so a text the lookup handed on stays as the name under
    // test.
    if (d->nameEdit()->text().isEmpty())
        d->nameEdit()->setText(QStringLiteral("新单位"));
    d->saveButton()->click();
}

void saveNewGoods(QWidget *w)
{
    auto *d = qobject_cast<TfrmNewShop *>(w);
    if (!d)
        return;
    if (d->nameEdit()->text().isEmpty())
        d->nameEdit()->setText(QStringLiteral("新商品"));
    // The unit box is always set, because the goods quick-add is saved with a unit and no lookup
    // hands one on.
    d->unitEdit()->setText(QStringLiteral("个"));
    d->saveButton()->click();
}

// What a box of `max` UTF-16 units keeps of `text` (max 0: no limit). Typed, each character
// that still fits is added; pasted, the text is cut at the length, and a character outside
// the basic plane that the cut would split is left out.
QString kept(const QString &text, int max, Hand hand)
{
    // Worked example with max 4 and the text "aaa😀z" (six units). Pasted: left(4) is "aaa" plus
    // the emoji's high surrogate, shorter than the text, so the surrogate is chopped and "aaa"
    // remains. Typed: three a's fit, the emoji would make five and is skipped, and z fits, giving
    // "aaaz".
    if (max <= 0)
        return text;
    if (hand == Hand::Paste) {
        QString s = text.left(max);
        // The length check keeps a text that fits whole exactly as it is; only a cut can leave a
        // split character.
        if (s.size() < text.size() && !s.isEmpty() && s.back().isHighSurrogate())
            s.chop(1);
        return s;
    }
    QString s;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (s.size() + n <= max)
            s += text.mid(i, n);
        i += n;
    }
    return s;
}

// False for a replacement character or any surrogate without its partner. A valid pair is stepped
// over as one character.
bool wellFormed(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QChar::ReplacementCharacter)
            return false;
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}

QString stored(const QString &statement, const QVariantList &values = {})
{
    return Sql::scalar(statement, values).toString();
}

QString latest(const QString &table, const QString &column)
{
    // Takes the value from the row with the highest ID, which is taken to be the one the save just
    // wrote.
    return stored(QStringLiteral("select %1 from %2 order by ID desc").arg(column, table) + Sql::limit1());
}

// The result is held as a QDialog, so W must derive from QDialog. A window that does not become
// active only logs a warning, and the case goes on and fails or passes on its stored value.
template<class W> std::unique_ptr<QDialog> shown(std::unique_ptr<W> w)
{
    w->show();
    QApplication::setActiveWindow(w.get());
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("the window did not become active");
    return w;
}

// One text box (or grid cell) of a window: how to open the window filled so that it can be
// saved, how to put a text into the box, the save, and where the saved text is kept.
struct Field
{
    // Used as the prefix of every data row name for this field.
    QString name;
    // Passed to kept() together with the hand used for the case; it also decides whether the
    // emoji-across rows are added.
    int max = 0;   // the box's length; 0: none
    // Each call makes a fresh window, filled so that a save can succeed, for a single case.
    std::function<std::unique_ptr<QDialog>()> open;
    std::function<void(QDialog *, const QString &, Hand)> enter;
    std::function<void(QDialog *)> save;
    std::function<QString()> read;
    // When above zero, the expected value is the box's kept text cut again at this length as a
    // paste would cut it, and the lone "%" and "_" rows are added.
    int onward = 0;   // the length of the quick-add box the text is handed on to; 0: none
};

// For windows that expose a box through a const getter; static_cast assumes the dialog really is a
// W.
template<class W> auto box(QLineEdit *(W::*get)() const)
{
    return [get](QDialog *d, const QString &t, Hand h) { enterBox((static_cast<W *>(d)->*get)(), t, h); };
}

// For windows whose boxes are public pointer members.
template<class W> auto member(QLineEdit *W::*get)
{
    return [get](QDialog *d, const QString &t, Hand h) { enterBox(static_cast<W *>(d)->*get, t, h); };
}

template<class W> auto click(QPushButton *(W::*get)() const)
{
    return [get](QDialog *d) { (static_cast<W *>(d)->*get)()->click(); };
}

template<class W> auto clickMember(QPushButton *W::*get)
{
    // Unlike click(), this goes through a mouse event, so the button has to be visible and enabled
    // to react.
    return [get](QDialog *d) { QTest::mouseClick(static_cast<W *>(d)->*get, Qt::LeftButton); };
}

// The remark cell of line 1 of a grid.
template<class W> auto remarkCell(BillGrid *W::*grid)
{
    // The remark column is taken as the one just after the grid layout's amount column.
    return [grid](QDialog *d, const QString &t, Hand h) {
        BillGrid *g = static_cast<W *>(d)->*grid;
        enterCell(g, 1, g->layout().amountColumn + 1, t, h);
    };
}

// The second warehouse that initTestCase inserts; the stock and assembly windows are set to it.
const QString kWare2 = QStringLiteral("二号仓库");

} // namespace

class TstWindowText : public QObject
{
    Q_OBJECT

    TestDb *m_db = nullptr;
    // Kept for the whole run and released before the database in cleanupTestCase.
    std::unique_ptr<RecordingTarget> m_printer;
    // Set in initTestCase. The open lambdas capture this, so they read the value when a case runs
    // rather than when the field is registered.
    qint64 m_unit = 0;
    qint64 m_goods = 0;
    QList<Field> m_fields;

    // Enter in a grid's code cell runs the goods lookup; a text that finds no goods goes on
    // to the goods quick-add as the new item's code, and the item fills the line.
    template<class W> void codeLookup(const QString &caption, std::function<std::unique_ptr<QDialog>()> open,
                                      BillGrid *W::*grid, const QString &lines)
    {
        // The box length is 0 because the grid cell is not cut; the goods quick-add's code box
        // then cuts at 16. The lookup runs inside onModal so saveNewGoods answers the quick-add,
        // and the read looks up the goods code of the newest line through its SID.
        m_fields.append({caption, 0, open,
                         [grid](QDialog *d, const QString &t, Hand h) {
                             BillGrid *g = static_cast<W *>(d)->*grid;
                             onModal([&] { enterCell(g, 1, 1, t, h); }, saveNewGoods);
                         },
                         clickMember<W>(&W::BitBtn1),
                         [lines] {
                             return stored(QStringLiteral("select s.theNum from SShop s join %1 l on l.SID=s.ID order by l.ID desc")
                                               .arg(lines) + Sql::limit1());
                         },
                         16});
    }

    // The unit boxes run the unit lookup with Enter; a text that finds no unit goes on to
    // the unit quick-add, and the bill is saved with the new unit.
    template<class W> void unitLookup(const QString &caption, QLineEdit *W::*edit, int max,
                                      int onward, const QString &column, const QString &table,
                                      const std::function<void(W *)> &fill)
    {
        // The bill's goods line is filled by `fill` before the unit box is entered, so once the
        // new unit is accepted the save has all it needs.
        m_fields.append({caption, max,
                         [fill] {
                             auto d = shown(std::make_unique<W>());
                             fill(static_cast<W *>(d.get()));
                             static_cast<W *>(d.get())->CheckBox1->setChecked(false);
                             return d;
                         },
                         [edit](QDialog *d, const QString &t, Hand h) {
                             QLineEdit *e = static_cast<W *>(d)->*edit;
                             enterBox(e, t, h);
                             // Return starts the unit lookup. A text that matches no unit opens
                             // the quick-add, which saveNewUnit saves with the handed-on text.
                             onModal([e] { QTest::keyClick(e, Qt::Key_Return); }, saveNewUnit);
                         },
                         clickMember<W>(&W::BitBtn1),
                         [column, table] {
                             // Reads the chosen column of the unit that the newest bill refers to
                             // through UID.
                             return stored(QStringLiteral("select u.%1 from SUnits u join %2 b on b.UID=u.ID order by b.ID desc")
                                               .arg(column, table) + Sql::limit1());
                         },
                         onward});
    }

    // The four trading bills: unit, goods on line 1, then the box under test.
    template<class W> void trading(const QString &caption, const QString &tag, const QString &table)
    {
        const auto open = [this, tag] {
            auto w = std::make_unique<W>();
            auto d = shown(std::move(w));
            auto *b = static_cast<W *>(d.get());
            b->acceptUnit(tag, {m_unit, QStringLiteral("甲"), QString(), QString(), QString()});
            enterInCell(b->StringGrid1, 1, 1, QStringLiteral("G1"));
            b->CheckBox1->setChecked(false);
            return d;
        };
        const auto save = clickMember<W>(&W::BitBtn1);
        // The line-remark cell has no length, so its expected value is the text unchanged.
        m_fields.append({caption + "/单位", 50, open, member<W>(&W::Edit1), save, [table] { return latest(table, "MName"); }});
        m_fields.append({caption + "/备注", 100, open, member<W>(&W::Edit5), save, [table] { return latest(table, "Remark"); }});
        m_fields.append({caption + "/行备注", 0, open, remarkCell<W>(&W::StringGrid1), save,
                         [table] { return latest(table + "_List", "Remark"); }});

        const auto goods = [](W *w) { enterInCell(w->StringGrid1, 1, 1, QStringLiteral("G1")); };
        struct U { const char *name; QLineEdit *W::*edit; int max, onward; const char *column; };
        // Only the unit-name box cuts the text itself (50); for the contact, phone and address
        // boxes only the quick-add length cuts it.
        for (const U &u : {U{"单位查找", &W::Edit1, 50, 50, "theName"}, U{"联系人查找", &W::Edit7, 0, 20, "thePro"},
                           U{"联系电话查找", &W::Edit8, 0, 30, "thePho"}, U{"地址查找", &W::Edit9, 0, 60, "theAdd"}})
            unitLookup<W>(caption + "/" + QString::fromUtf8(u.name), u.edit, u.max, u.onward,
                          QString::fromLatin1(u.column), table, goods);
        const auto unitOnly = [this, tag] {
            auto d = shown(std::make_unique<W>());
            auto *b = static_cast<W *>(d.get());
            b->acceptUnit(tag, {m_unit, QStringLiteral("甲"), QString(), QString(), QString()});
            b->CheckBox1->setChecked(false);
            return d;
        };
        codeLookup<W>(caption + "/商品编码查找", unitOnly, &W::StringGrid1, table + "_List");
    }

    template<class W> void stock(const QString &caption, const QString &table)
    {
        const auto open = [] {
            auto d = shown(std::make_unique<W>());
            auto *b = static_cast<W *>(d.get());
            // Only windows that have this box are set to the second warehouse; the rest keep their
            // default.
            if (b->wareInBox)
                b->wareInBox->setCurrentText(kWare2);
            enterInCell(b->StringGrid1, 1, 1, QStringLiteral("G1"));
            b->CheckBox1->setChecked(false);
            return d;
        };
        const auto save = clickMember<W>(&W::BitBtn1);
        m_fields.append({caption + "/备注", 100, open, member<W>(&W::Edit1), save, [table] { return latest(table, "Remark"); }});
        m_fields.append({caption + "/行备注", 0, open, remarkCell<W>(&W::StringGrid1), save,
                         [table] { return latest(table + "_List", "Remark"); }});
        const auto empty = [] {
            auto d = shown(std::make_unique<W>());
            auto *b = static_cast<W *>(d.get());
            if (b->wareInBox)
                b->wareInBox->setCurrentText(kWare2);
            b->CheckBox1->setChecked(false);
            return d;
        };
        codeLookup<W>(caption + "/商品编码查找", empty, &W::StringGrid1, table + "_List");
    }

    void bills()
    {
        trading<TfrmJH_In>("采购入库单", "jh", "UJH");
        trading<TfrmXS_In>("销售出库单", "xs", "UXS");
        trading<TfrmCG_O_In>("采购退货单", "cgth", "UCG_O");
        trading<TfrmXS_O_In>("销售退货单", "xsth", "UXS_O");
        stock<TfrmDB_In>("商品调拨单", "UDB");
        stock<TfrmBS_In>("商品报损单", "UBS");
        stock<TfrmBY_In>("商品报溢单", "UBY");

        // Both grids get a line of G1, so the bill can be saved whichever remark or box is under
        // test.
        const auto assembly = [] {
            auto d = shown(std::make_unique<TfrmCZ_In>());
            auto *w = static_cast<TfrmCZ_In *>(d.get());
            w->DBLookupComboBox2->setCurrentText(kWare2);
            enterInCell(w->StringGrid1, 1, 1, QStringLiteral("G1"));
            enterInCell(w->StringGrid2, 1, 1, QStringLiteral("G1"));
            w->CheckBox1->setChecked(false);
            return d;
        };
        const auto czSave = clickMember<TfrmCZ_In>(&TfrmCZ_In::BitBtn1);
        m_fields.append({"拆装单/备注", 100, assembly, member<TfrmCZ_In>(&TfrmCZ_In::Edit1), czSave,
                         [] { return latest("UCZ", "Remark"); }});
        m_fields.append({"拆装单/出库行备注", 0, assembly, remarkCell<TfrmCZ_In>(&TfrmCZ_In::StringGrid1), czSave,
                         [] { return latest("UCZ_O_List", "Remark"); }});
        m_fields.append({"拆装单/入库行备注", 0, assembly, remarkCell<TfrmCZ_In>(&TfrmCZ_In::StringGrid2), czSave,
                         [] { return latest("UCZ_I_List", "Remark"); }});

        // `out` names the grid to fill beforehand. czHalf(true) fills StringGrid2 and leaves
        // StringGrid1 for the lookup, and false does the reverse.
        const auto czHalf = [](bool out) {
            return [out] {
                auto d = shown(std::make_unique<TfrmCZ_In>());
                auto *w = static_cast<TfrmCZ_In *>(d.get());
                w->DBLookupComboBox2->setCurrentText(kWare2);
                enterInCell(out ? w->StringGrid2 : w->StringGrid1, 1, 1, QStringLiteral("G1"));
                w->CheckBox1->setChecked(false);
                return d;
            };
        };
        codeLookup<TfrmCZ_In>("拆装单/出库商品编码查找", czHalf(true), &TfrmCZ_In::StringGrid1, "UCZ_O_List");
        codeLookup<TfrmCZ_In>("拆装单/入库商品编码查找", czHalf(false), &TfrmCZ_In::StringGrid2, "UCZ_I_List");

        money<TfrmFK_In>("付款单", "fk", "UFK");
        money<TfrmSK_In>("收款单", "sk", "USK");

        // Each settlement case first saves a fresh unpaid bill of its kind, then opens the
        // settlement window on it with 1 in Edit1.
        struct S { const char *caption; SettlementService::Kind kind; const char *table; };
        for (const S &s : {S{"采购付款", SettlementService::PurchasePayment, "UJH_FK"},
                           S{"采购退货收款", SettlementService::PurchaseReturnReceipt, "UCG_O_SK"},
                           S{"销售收款", SettlementService::SalesReceipt, "UXS_SK"},
                           S{"销售退货付款", SettlementService::SalesReturnPayment, "UXS_O_FK"}}) {
            const SettlementService::Kind kind = s.kind;
            const auto open = [this, kind] {
                SettlementService::Bill bill;
                const qint64 id = unpaidBill(kind);
                const EntryCheck c = SettlementService::canSettle(kind, id, &bill);
                // A refusal is only logged. The window is still opened, and a failed save then
                // shows up in the message or stored-value checks.
                if (!c.message.isEmpty())
                    qWarning("%s", qPrintable(c.message));
                // The window is made without a parent and is owned only by the unique_ptr.
                std::unique_ptr<TfrmSettle> d(TfrmSettle::create(kind, nullptr));
                d->setBill(bill);
                d->Edit1->setText(QStringLiteral("1"));
                return shown(std::move(d));
            };
            const QString table = QString::fromLatin1(s.table);
            m_fields.append({QString::fromUtf8(s.caption) + "/备注", 50, open, member<TfrmSettle>(&TfrmSettle::Edit2),
                             clickMember<TfrmSettle>(&TfrmSettle::BitBtn1), [table] { return latest(table, "Remark"); }});
        }
    }

    template<class W> void money(const QString &caption, const QString &tag, const QString &table)
    {
        // The unit is accepted directly and Edit2 is filled, so the save has both before the box
        // under test is entered.
        const auto open = [this, tag] {
            auto d = shown(std::make_unique<W>());
            auto *w = static_cast<W *>(d.get());
            w->acceptUnit(tag, {m_unit, QStringLiteral("甲"), QString(), QString(), QString()});
            w->Edit2->setText(QStringLiteral("5"));
            w->CheckBox1->setChecked(false);
            return d;
        };
        const auto save = clickMember<W>(&W::BitBtn1);
        m_fields.append({caption + "/单位", 50, open, member<W>(&W::Edit1), save, [table] { return latest(table, "MName"); }});
        m_fields.append({caption + "/备注", 100, open, member<W>(&W::Edit3), save, [table] { return latest(table, "Remark"); }});
    }

    // A bill of the settlement's kind with nothing paid yet.
    qint64 unpaidBill(SettlementService::Kind kind) const
    {
        // The bill is saved through the service that matches the settlement kind; its number then
        // finds the new row's ID in the matching table.
        const EntryBill b = tradingBill(m_unit, m_goods, QStringLiteral("0"));
        QString num, table;
        switch (kind) {
        case SettlementService::PurchasePayment:
            num = PurchaseReceiptService::save(b), table = QStringLiteral("UJH");
            break;
        case SettlementService::PurchaseReturnReceipt:
            num = ReturnBillService::savePurchase(b, nullptr), table = QStringLiteral("UCG_O");
            break;
        case SettlementService::SalesReceipt:
            num = SalesIssueService::save(b), table = QStringLiteral("UXS");
            break;
        case SettlementService::SalesReturnPayment:
            num = ReturnBillService::saveSales(b, nullptr), table = QStringLiteral("UXS_O");
            break;
        }
        return Sql::scalar(QStringLiteral("select ID from %1 where theNum=?").arg(table), {num}).toLongLong();
    }

    template<class W> void smallRegister(const QString &caption, const QString &table)
    {
        // Pressing the new button starts a fresh record, and name and remark are both filled so
        // that the save has them whichever of the two is under test.
        const auto open = [] {
            auto d = shown(std::make_unique<W>());
            auto *w = static_cast<W *>(d.get());
            w->newButton()->click();
            w->nameEdit()->setText(QStringLiteral("新名称"));
            w->remarkEdit()->setText(QStringLiteral("备注"));
            return d;
        };
        const auto save = click<W>(&W::saveButton);
        m_fields.append({caption + "/名称", 20, open, box<W>(&W::nameEdit), save, [table] { return latest(table, "theName"); }});
        m_fields.append({caption + "/备注", 50, open, box<W>(&W::remarkEdit), save, [table] { return latest(table, "Remark"); }});
    }

    template<class W> void goodsCard(const QString &caption)
    {
        const auto open = [] {
            auto d = shown(std::make_unique<W>());
            auto *w = static_cast<W *>(d.get());
            w->codeEdit()->setText(QStringLiteral("C1"));
            w->nameEdit()->setText(QStringLiteral("商品"));
            w->unitEdit()->setText(QStringLiteral("个"));
            return d;
        };
        const auto save = click<W>(&W::saveButton);
        // Builds one read lambda per column; every goods-card field reads the newest SShop row.
        const auto read = [](const char *column) { return [column] { return latest("SShop", column); }; };
        struct B { const char *name; int max; QLineEdit *(TfrmGoodsEntry::*get)() const; const char *column; };
        for (const B &b : {B{"商品编码", 16, &TfrmGoodsEntry::codeEdit, "theNum"}, B{"商品名称", 50, &TfrmGoodsEntry::nameEdit, "theName"},
                           B{"规格型号", 20, &TfrmGoodsEntry::specEdit, "theStand"}, B{"单位", 10, &TfrmGoodsEntry::unitEdit, "theUnit"},
                           B{"备注", 100, &TfrmGoodsEntry::remarkEdit, "Remark"}})
            m_fields.append({caption + "/" + QString::fromUtf8(b.name), b.max, open, box<TfrmGoodsEntry>(b.get), save, read(b.column)});
        // The three custom boxes are reached by number through customEdit(n) and stored in theCS1
        // to theCS3.
        for (int n = 1; n <= 3; ++n) {
            const char *column = n == 1 ? "theCS1" : n == 2 ? "theCS2" : "theCS3";
            m_fields.append({caption + "/参数" + QString::number(n), 20, open,
                             [n](QDialog *d, const QString &t, Hand h) { enterBox(static_cast<W *>(d)->customEdit(n), t, h); },
                             save, read(column)});
        }
    }

    // `setup` runs before the name is filled; the quick-add version sets its modeTag there.
    template<class W> void unitCard(const QString &caption, std::function<void(W *)> setup)
    {
        const auto open = [setup] {
            auto d = shown(std::make_unique<W>());
            auto *w = static_cast<W *>(d.get());
            setup(w);
            w->nameEdit()->setText(QStringLiteral("单位名"));
            return d;
        };
        const auto save = click<W>(&W::saveButton);
        struct B { const char *name; int max; QLineEdit *(W::*get)() const; const char *column; };
        for (const B &b : {B{"单位名称", 50, &W::nameEdit, "theName"}, B{"联系人", 20, &W::contactEdit, "thePro"},
                           B{"联系电话", 30, &W::phoneEdit, "thePho"}, B{"地址", 60, &W::addressEdit, "theAdd"},
                           B{"备注", 100, &W::remarkEdit, "Remark"}}) {
            const char *column = b.column;
            m_fields.append({caption + "/" + QString::fromUtf8(b.name), b.max, open, box<W>(b.get), save,
                             [column] { return latest("SUnits", column); }});
        }
    }

    void registers()
    {
        smallRegister<TfrmWare>("仓库", "SWare");
        smallRegister<TfrmAccount>("收付款方式", "SAccount");
        smallRegister<TfrmStaff>("经手人", "SStaff");
        smallRegister<TfrmUser>("用户", "SUser");
        smallRegister<TfrmSType>("商品分类", "SType");
        goodsCard<TfrmShop_In>("商品录入");
        goodsCard<TfrmNewShop>("商品快速录入");
        unitCard<TfrmUnits_In>("往来单位录入", [](TfrmUnits_In *) {});
        unitCard<TfrmNewUnits>("往来单位快速录入", [](TfrmNewUnits *w) { w->modeTag = QStringLiteral("jh"); });

        // SDept is read without a row filter, so it is treated as holding the shop's single
        // record.
        const auto dept = [] { return shown(std::make_unique<TfrmDept>()); };
        const auto deptSave = click<TfrmDept>(&TfrmDept::saveButton);
        m_fields.append({"本店信息/本店名称", 50, dept, box<TfrmDept>(&TfrmDept::nameEdit), deptSave,
                         [] { return stored("select theName from SDept"); }});
        // Box i of lineEdit(i) is stored in lines[i], so the order of this list must match the
        // window's order of boxes.
        const char *lines[] = {"thePhone", "theAdd", "theGG", "theZH", "theSW"};
        for (int i = 0; i < 5; ++i) {
            const QString column = QString::fromLatin1(lines[i]);
            m_fields.append({"本店信息/第" + QString::number(i + 1) + "行", 100, dept,
                             [i](QDialog *d, const QString &t, Hand h) { enterBox(static_cast<TfrmDept *>(d)->lineEdit(i), t, h); },
                             deptSave, [column] { return stored("select " + column + " from SDept"); }});
        }
        // The three caption boxes hold 10 units each and are stored in theCS1 to theCS3.
        for (int i = 0; i < 3; ++i) {
            const QString column = "theCS" + QString::number(i + 1);
            m_fields.append({"本店信息/参数" + QString::number(i + 1), 10, dept,
                             [i](QDialog *d, const QString &t, Hand h) { enterBox(static_cast<TfrmDept *>(d)->captionEdit(i), t, h); },
                             deptSave, [column] { return stored("select " + column + " from SDept"); }});
        }

        // The new password is typed twice; what the boxes kept is what signs in afterwards.
        const auto typed = std::make_shared<QString>();
        // Each case creates its own user, removed again when the transaction rolls back, and
        // points myUserID at it so the window changes that user's password.
        m_fields.append({"修改密码/新密码", 12,
                         [] {
                             const SaveResult r = UserService().save(QStringLiteral("改密用户"), QString());
                             myUserID = r.id;
                             auto d = shown(std::make_unique<TfrmCPass>());
                             // The old-password box is filled, so only the new and confirm boxes
                             // vary between cases.
                             static_cast<TfrmCPass *>(d.get())->oldEdit()->setText(QStringLiteral("750913"));
                             return d;
                         },
                         [typed](QDialog *d, const QString &t, Hand h) {
                             auto *w = static_cast<TfrmCPass *>(d);
                             enterBox(w->newEdit(), t, h);
                             enterBox(w->confirmEdit(), t, h);
                             *typed = w->newEdit()->text();
                         },
                         click<TfrmCPass>(&TfrmCPass::okButton),
                         [typed] {
                             const QString hash = stored(QStringLiteral("select thePass from SUser where ID=?"), {myUserID});
                             // On a failed check, read returns a marker that is not the kept form
                             // of any text in field_data, so the comparison fails.
                             return PasswordHash::verify(hash, *typed) ? *typed : QStringLiteral("(does not sign in)");
                         }});

        // Copied by value, so registers() must run after addGoods has set m_goods.
        const qint64 goods = m_goods;
        m_fields.append({"商品拼音码修改/拼音码", 50,
                         [goods] {
                             auto w = std::make_unique<TfrmShop_PY>();
                             w->setupFor(int(goods));
                             return shown(std::move(w));
                         },
                         box<TfrmShop_PY>(&TfrmShop_PY::pinyinEdit), click<TfrmShop_PY>(&TfrmShop_PY::saveButton),
                         [goods] { return stored("select thePY from SShop where ID=?", {goods}); }});
    }

private slots:
    void initTestCase()
    {
        m_db = new TestDb;
        m_printer = std::make_unique<RecordingTarget>();
        // Replaces the exit handler with one that does nothing, so a window that asks the
        // application to exit does not end the test run.
        AppExit::setHandler([] {});
        signIn();
        myFKC = true;   // sales and returns may take stock below zero
        // The second warehouse, unit and goods are created before bills() and registers(), whose
        // lambdas use them.
        Sql::exec("insert into SWare(theName,Remark,theState) values(?,'','启用')", {kWare2});
        m_unit = addUnit(QStringLiteral("甲"), QStringLiteral("两者皆是"));
        addUnit(QStringLiteral("乙"), QStringLiteral("两者皆是"));   // no unit picked by itself
        m_goods = addGoods(QStringLiteral("G1"), QStringLiteral("货"), 2, 3);
        bills();
        registers();
    }

    void cleanupTestCase()
    {
        m_printer.reset();
        delete m_db;
    }

    void field_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pasted");
        struct T { const char *name; QString text; bool pasted; };
        // Only the 300-character and control-character texts are pasted; the rest are typed key by
        // key.
        const QList<T> texts = {
            {"quotes", QStringLiteral("O'Neil \"双\" ''"), false},
            {"percent and underscore", QStringLiteral("50%_折_%"), false},
            {"backslash", QStringLiteral("C:\\货\\ \\'"), false},
            {"statement", QStringLiteral("x'); DELETE FROM SShop; --"), false},
            {"300 characters", QString(150, QChar(0x8D27)) + QString(150, QLatin1Char('b')), true},
            {"outside the basic plane", QStringLiteral("𠀀😀𠀀"), false},
            {"control characters", QStringLiteral("a\tb\nc\rd") + QChar(1) + QStringLiteral("e"), true},
            {"blanks at both ends", QStringLiteral("  两端空格  "), false},
        };
        // Each field gets 8 rows, 2 more when it hands on to a quick-add, and 2 more when its
        // length is above 1. For example, the unit lookup with length 50 and onward 50 gets 12
        // rows, its emoji rows holding 49 a's, the emoji and z, 52 units in all.
        for (int i = 0; i < m_fields.size(); ++i) {
            const Field &f = m_fields.at(i);
            for (const T &t : texts)
                QTest::addRow("%s %s", qPrintable(f.name), t.name) << i << t.text << t.pasted;
            // A lookup takes "%" and "_" as themselves: alone, they find no unit and no goods.
            if (f.onward > 0) {
                QTest::addRow("%s percent alone", qPrintable(f.name)) << i << QStringLiteral("%") << false;
                QTest::addRow("%s underscore alone", qPrintable(f.name)) << i << QStringLiteral("_") << false;
            }
            // An emoji across the box's length: typed, it does not fit and the letter after
            // it does; pasted, the text ends before it.
            if (f.max > 1) {
                const QString across = QString(f.max - 1, QLatin1Char('a')) + QStringLiteral("😀z");
                QTest::addRow("%s emoji typed at the length", qPrintable(f.name)) << i << across << false;
                QTest::addRow("%s emoji pasted at the length", qPrintable(f.name)) << i << across << true;
            }
        }
    }

    // Each case in a transaction rolled back afterwards, so that names stay free.
    void field()
    {
        // The row's index selects the field; its pasted flag selects Hand.
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(bool, pasted);
        const Field &f = m_fields.at(index);
        const Hand hand = pasted ? Hand::Paste : Hand::Type;
        // The window is declared after the guard, so it is destroyed first and the rollback comes
        // after it.
        TransactionGuard guard;
        // Every message box is answered with OK, and the history starts empty, so only this case's
        // messages are checked.
        Msg::answerWith(QMessageBox::Ok);
        Msg::clearHistory();
        std::unique_ptr<QDialog> w = f.open();
        f.enter(w.get(), text, hand);
        f.save(w.get());
        // Any critical message fails the case, with its text as the failure message.
        for (const Msg::Record &r : Msg::history())
            QVERIFY2(r.icon != QMessageBox::Critical, qPrintable(r.text));
        const QString s = f.read();
        QVERIFY(wellFormed(s));
        const QString inBox = kept(text, f.max, hand);
        // Example: for the contact lookup (box 0, onward 20), the pasted 300 characters are kept
        // whole by the box and cut to 20 characters by the quick-add. For the unit lookup, the
        // typed emoji row keeps 49 a's and z, which the second cut at 50 leaves unchanged.
        QCOMPARE(s, f.onward > 0 ? kept(inBox, f.onward, Hand::Paste) : inBox);
    }
};

QTEST_MAIN(TstWindowText)
#include "tst_window_text.moc"
