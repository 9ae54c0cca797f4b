// Pictures of the program's windows for the user guide:
//   guide_shots OUTDIR [SHOPDIR WORKDATE]
// Starts the program on a copy of SHOPDIR/Data/db.edb (a shop made by make_shop) or on a
// fresh database, in a temporary folder, signs in on WORKDATE (default today) as the
// administrator with every menu item granted, and opens each menu item that has a window,
// as a click on it would: a dialog is photographed once it shows and then closed, a list
// window is queried once and photographed inside the main window; then the rights dialogs
// of 用户管理, the goods ledger, the edit window of goods sold in several units and a
// sales issue keyed in them with its unit menu open, and a sales issue of goods kept by batch
// with its batch menu open. Writes OUTDIR/<item>.png
// and OUTDIR/shots.txt ("<top menu>\t<item>\t<caption>\t<file>" per picture). Run it under a real X
// display (tools/make_guide_shots.sh starts one with Xvfb) so fonts and styles are those a
// user sees.
#include "app/login_service.h"
#include "app/tfrm_ckqx.h"
#include "app/tfrm_level.h"
#include "app/tfrm_login.h"
#include "app/tfrm_main.h"
#include "app/tfrm_windows.h"
#include "app/tfrm_xxsz.h"
#include "bills/retail/tfrm_retail.h"
#include "bills/retail/retail_service.h"
#include "bills/retail/tfrm_retail_pay.h"
#include "bills/retail/tfrm_retail_return.h"
#include "bills/stocktake/stock_take_service.h"
#include "bills/entry/purchase_receipt_service.h"
#include "masterdata/goods_service.h"
#include "posting/print/pdf_file_target.h"
#include "posting/print/report_engine.h"
#include "bills/entry/tfrm_xs_in.h"
#include "masterdata/tfrm_shop_in.h"
#include "reports/tfrm_slist.h"
#include "storage/database.h"
#include "storage/globals.h"
#include "storage/menu_catalogue.h"
#include "storage/sql.h"
#include "ui/background_mdi_area.h"
#include "ui/list_window.h"
#include "ui/message_layer.h"
#include "ui/window_registry.h"

#include <QApplication>
#include <QScreen>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QSqlQuery>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && args.size() != 4) {
        std::fprintf(stderr, "usage: guide_shots OUTDIR [SHOPDIR WORKDATE]\n");
        return 2;
    }
    const QDate workDate = args.size() == 4 ? QDate::fromString(args.at(3), Qt::ISODate) : QDate::currentDate();
    if (!workDate.isValid())
        return 2;
    const QString out = QDir(app.arguments().at(1)).absolutePath();
    QDir().mkpath(out);
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir(folder.path()).mkdir(QStringLiteral("Data")))
        return 1;
    myAppPath = folder.path() + QLatin1Char('/');
    if (args.size() == 4
        && !QFile::copy(QDir(args.at(2)).filePath(QStringLiteral("Data/db.edb")), myAppPath + QStringLiteral("Data/db.edb")))
        return 1;
    // Questions (leave without saving? exit?) are answered No; nothing blocks.
    Msg::answerWith(QMessageBox::No);

    registerAllWindows();
    TfrmMain main;
    if (!main.FormCreate())
        return 1;
    QFile index(out + QStringLiteral("/shots.txt"));
    if (!index.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    QTextStream list(&index);

    {
        TfrmLogin login;
        login.show();
        settle(400);
        login.grab().save(out + QStringLiteral("/login.png"));
        list << "-\tlogin\t软件登录\tlogin.png\n";
    }
    const LoginService::Result signedIn =
        LoginService::login(QStringLiteral("系统管理员"), QString(), workDate);
    if (!signedIn.ok)
        return 1;
    // A stock-take in progress of the main warehouse's largest category, some lines counted,
    // so that 库存盘点单 shows counting and 库存盘点管理 lists a count.
    {
        StockTakeService::Start start;
        start.ware = myCK;
        start.handler = myJSR;
        const QString category = Sql::scalar(QStringLiteral("SELECT theType FROM SShop WHERE theState = '启用' AND"
                                                            " theDel = '否' GROUP BY theType ORDER BY count(*) DESC, theType"))
                                     .toString();
        if (!category.isEmpty())
            start.categories = {category};
        QString refusal;
        const QString num = StockTakeService::start(start, &refusal);
        if (!num.isEmpty()) {
            StockTakeService::Counts counts;
            const StockTakeLines lines = StockTakeService::lines(num);
            for (int i = 0; i < lines.size(); i += 2)
                counts.append({lines.at(i).id, qMax(0.0, lines.at(i).book + (i % 6 == 0 ? -1 : i % 6 == 2 ? 1 : 0))});
            StockTakeService::saveCounts(num, counts, &refusal);
        }
        if (!refusal.isEmpty())
            std::fprintf(stderr, "stock-take: %s\n", qPrintable(refusal));
    }
    // Goods kept by batch: the item with the most stock in the main warehouse, received in
    // three batches (one expired, one near its expiry, one a year away), so that 批次库存查询
    // and 近效期预警 list them and a sales issue shows the batch columns.
    const qint64 batchGoods = Sql::scalar(QStringLiteral("SELECT SID FROM UKC WHERE WName = ? ORDER BY theCount DESC, SID"),
                                          {myCK})
                                  .toLongLong();
    if (batchGoods != 0) {
        GoodsService::setBatchKept(int(batchGoods), true, 365);
        EntryBill b;
        b.unitId = Sql::scalar(QStringLiteral("SELECT ID FROM SUnits WHERE theType <> '客户' AND theDel = '否' ORDER BY ID"))
                       .toLongLong();
        b.unitName = Sql::scalar(QStringLiteral("SELECT theName FROM SUnits WHERE ID = ?"), {b.unitId}).toString();
        b.billDate = workDate.toString(Qt::ISODate);
        b.ware = myCK;
        b.handler = myJSR;
        b.method = myZH;
        b.person = mySFKR;
        b.paid = QStringLiteral("0");
        const struct { const char *batch; int made; } batches[] = {{"L2301", -370}, {"L2312", -350}, {"L2403", 0}};
        const QString price = QString::number(Sql::scalar(QStringLiteral("SELECT theJH FROM SShop WHERE ID = ?"),
                                                          {batchGoods}).toDouble());
        for (const auto &x : batches) {
            EntryLine l;
            l.row = int(b.lines.size()) + 1;
            l.goodsId = batchGoods;
            l.quantity = QStringLiteral("12");
            l.price = price;
            l.amount = QString::number(12 * price.toDouble());
            l.batch = QString::fromLatin1(x.batch);
            l.made = workDate.addDays(x.made).toString(Qt::ISODate);
            b.lines.append(l);
        }
        EntryCheck refusal;
        if (PurchaseReceiptService::save(b, &refusal).isEmpty())
            std::fprintf(stderr, "batches: %s\n", qPrintable(refusal.message));
    }
    QStringList codes;
    for (const MenuItemDef &item : MenuCatalogue::codedItems())
        codes.append(item.mnum);
    main.applyRights(codes);
    main.resize(1280, 720);
    main.show();
    settle(400);
    main.grab().save(out + QStringLiteral("/main.png"));
    list << "-\tmain\t主窗口\tmain.png\n";

    for (const TopMenuDef &top : MenuCatalogue::menus()) {
        for (const MenuItemDef &item : top.items) {
            if (item.kind == MenuItemDef::Separator || item.kind == MenuItemDef::Action
                || !WindowRegistry::has(item.item))
                continue;
            const QString file = item.item + QStringLiteral(".png");
            bool taken = false;
            // A dialog runs its own event loop: photograph and close it from a timer.
            QTimer watcher;
            watcher.setInterval(500);
            QObject::connect(&watcher, &QTimer::timeout, [&]() {
                QWidget *modal = QApplication::activeModalWidget();
                if (!modal)
                    return;
                if (!taken) {
                    modal->grab().save(out + QLatin1Char('/') + file);
                    taken = true;
                }
                modal->close();
            });
            watcher.start();
            main.itemClick(item.item);
            settle(300);
            watcher.stop();
            if (!taken) {   // a list window inside the main window
                for (QMdiSubWindow *sub : main.mdiArea()->subWindowList())
                    if (auto *w = sub->findChild<ListWindow *>()) {
                        // Date ranges start at today; the sample shop ends on its working date.
                        for (QDateEdit *d : w->findChildren<QDateEdit *>()) {
                            if (d->date() <= workDate)
                                continue;   // already set from the working date
                            const qint64 back = d->date().daysTo(QDate::currentDate());
                            d->setDate(workDate.addDays(-back));
                        }
                        w->query();
                    }
                settle(400);
                main.grab().save(out + QLatin1Char('/') + file);
                main.myfrmClose();
                for (QMdiSubWindow *sub : main.mdiArea()->subWindowList())
                    sub->close();
                settle(200);
            }
            list << top.item << '\t' << item.item << '\t' << QString(item.caption).remove(QLatin1Char('&')).trimmed() << '\t' << file << '\n';
            std::printf("%s %s\n", qPrintable(item.item), qPrintable(item.caption));
        }
    }
    // The three rights dialogs that 用户管理 opens from its pop-up menu, shown for the
    // administrator.
    const int admin = Sql::scalar(QStringLiteral("SELECT ID FROM SUser WHERE theName = ?"), {myUserName}).toInt();
    const struct
    {
        const char *file, *caption;
        std::function<QDialog *()> make;
    } rights[] = {
        {"N48_level.png", "操作权限设置", [&] { return new TfrmLevel(admin, myUserName, &main); }},
        {"N48_ware.png", "仓库权限设置", [&] { return new TfrmCKQX(admin, myUserName, &main); }},
        {"N48_defaults.png", "默认选项设置", [&] { return new TfrmXXSZ(admin, myUserName, &main); }},
    };
    for (const auto &r : rights) {
        std::unique_ptr<QDialog> dialog(r.make());
        dialog->show();
        settle(400);
        dialog->grab().save(out + QLatin1Char('/') + QString::fromLatin1(r.file));
        list << "-\tN48\t" << QString::fromUtf8(r.caption) << '\t' << r.file << '\n';
    }
    // The goods ledger (商品流动记录) of the goods item with the most movements, as the
    // pop-up menus of 商品管理 and 商品库存查询 open it.
    {
        TfrmSList ledger(&main);
        ledger.goodsId =
            Sql::scalar(QStringLiteral("SELECT SID FROM SList GROUP BY SID ORDER BY count(*) DESC LIMIT 1")).toLongLong();
        ledger.show();
        settle(400);
        ledger.grab().save(out + QStringLiteral("/ledger.png"));
        list << "-\tN15\t商品流动记录\tledger.png\n";
    }
    // The front desk in the middle of a member's sale (one item scanned twice), and its 结账
    // split between cash and a second method. The member: a customer given a card, the
    // member price level and 95 %; the first goods get a 会员价 of nine tenths of their price.
    {
        TfrmRetail desk(&main);
        QSqlQuery q = Sql::exec(QStringLiteral("SELECT theNum, ID, theXS FROM SShop WHERE theState = '启用' AND theDel = '否'"
                                               " AND theXS > 0 ORDER BY ID LIMIT 4"));
        QStringList codes;
        while (q.next()) {
            codes.append(q.value(0).toString());
            if (codes.size() <= 2)
                Sql::exec(QStringLiteral("INSERT INTO SShopPrice (SID, thePF, theHY) VALUES (?, NULL, ?)"),
                          {q.value(1), std::round(q.value(2).toDouble() * 90) / 100});
        }
        const QVariant customer = Sql::scalar(QStringLiteral("SELECT ID FROM SUnits WHERE theType = '客户' AND theState = '启用'"
                                                             " AND theDel = '否' AND theName <> '零售客户' ORDER BY ID LIMIT 1"));
        if (customer.isValid())
            Sql::exec(QStringLiteral("INSERT INTO SMember (UID, theCard, theLevel, theZK) VALUES (?, '88000001', '会员价', 95)"),
                      {customer});
        if (!codes.isEmpty())
            codes.append(codes.first());
        for (const QString &code : codes) {
            desk.codeEdit->setText(code);
            desk.scan();
        }
        if (customer.isValid()) {
            desk.codeEdit->setText(QStringLiteral("88000001"));
            desk.chooseMember();
        }
        desk.show();
        settle(400);
        desk.grab().save(out + QStringLiteral("/N82_sale.png"));
        list << "-\tN82\t零售收银（销售中）\tN82_sale.png\n";
        TfrmRetailPay pay(desk.sale(), &desk);
        const double due = desk.sale().total();
        const QStringList methods = RetailService::paymentMethods();
        if (methods.size() > 1) {
            const double phone = std::floor(due / 2);
            pay.amountEdit(methods.at(1))->setText(QString::number(phone));
            pay.amountEdit(methods.at(0))->setText(QString::number(std::ceil((due - phone) / 10) * 10));
        } else if (!methods.isEmpty()) {
            pay.amountEdit(methods.at(0))->setText(QString::number(std::ceil(due / 10) * 10 + 10));
        }
        pay.show();
        settle(400);
        pay.grab().save(out + QStringLiteral("/N82_pay.png"));
        list << "-\tN82\t结账\tN82_pay.png\n";
        // The sale paid as typed: its receipt goes to a PDF page beside the pictures.
        PdfFileTarget receipts(out);
        ReportEngine::setTarget(&receipts);
        desk.pay(pay.payments());
        ReportEngine::setTarget(nullptr);
        // The return of that sale, its first goods item coming back.
        RefundSale sale;
        const QString last = Sql::scalar(QStringLiteral("SELECT theNum FROM URetailSale ORDER BY ID DESC LIMIT 1")).toString();
        if (RetailService::saleForRefund(last, &sale)) {
            TfrmRetailReturn back(sale, myJSR, 0, &desk);
            if (back.grid->rowCount() > 0)
                back.grid->item(0, TfrmRetailReturn::CQuantity)->setText(QStringLiteral("1"));
            back.show();
            settle(400);
            back.grab().save(out + QStringLiteral("/N82_return.png"));
            list << "-\tN82\t退货\tN82_return.png\n";
        }
    }
    // Goods in several units: the edit window of the first item with a pack and a carton,
    // and a sales issue to the busiest wholesale customer with the item scanned in its
    // three units, the unit menu of the carton's line open.
    const qint64 multi = Sql::scalar(QStringLiteral("SELECT min(SID) FROM SShopUnit WHERE theBH = 2")).toLongLong();
    if (multi != 0) {
        {
            TfrmShop_In edit(&main);
            edit.setupEdit(int(multi));
            edit.show();
            settle(400);
            edit.grab().save(out + QStringLiteral("/goods_units.png"));
            list << "-\tN15\t商品修改（多单位）\tgoods_units.png\n";
        }
        TfrmXS_In bill(&main);
        bill.show();
        QSqlQuery c = Sql::exec(QStringLiteral("SELECT S.ID, S.theName, S.thePro, S.thePho, S.theAdd FROM UXS H INNER JOIN"
                                               " SUnits S ON S.ID = H.UID WHERE S.theName <> '零售客户' GROUP BY S.ID,"
                                               " S.theName, S.thePro, S.thePho, S.theAdd ORDER BY count(*) DESC LIMIT 1"));
        if (c.next())
            bill.acceptUnit(QStringLiteral("xs"), {c.value(0).toLongLong(), c.value(1).toString(), c.value(2).toString(),
                                                   c.value(3).toString(), c.value(4).toString()});
        BillGrid *g = bill.StringGrid1;
        QStringList barcodes;
        QSqlQuery b = Sql::exec(QStringLiteral("SELECT theCode FROM SShopUnit WHERE SID = ? ORDER BY theBH"), {multi});
        while (b.next())
            barcodes.append(b.value(0).toString());
        // The carton scanned twice: the second scan adds one to its line.
        barcodes.append(barcodes.last());
        for (int i = 0; i < barcodes.size(); ++i) {
            g->setCurrent(i + 1, g->layout().codeColumn);
            g->setText(i + 1, g->layout().codeColumn, barcodes.at(i));
            emit g->lookupRequested();
        }
        const int line = int(barcodes.size()) - 1;
        settle(400);
        // The menu runs its own loop: photograph the screen around the window and close it.
        QTimer::singleShot(500, [&] {
            const QRect frame = bill.frameGeometry();
            QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                .save(out + QStringLiteral("/bill_units.png"));
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        });
        emit g->unitRequested(line);
        list << "-\tN26\t销售出库单（多单位）\tbill_units.png\n";
    }
    // A sales issue of 20 of the batch goods, more than one batch holds, with the batch menu
    // of the line open.
    if (batchGoods != 0) {
        TfrmXS_In bill(&main);
        bill.show();
        BillGrid *g = bill.StringGrid1;
        const QString code = Sql::scalar(QStringLiteral("SELECT theNum FROM SShop WHERE ID = ?"), {batchGoods}).toString();
        g->setCurrent(1, g->layout().codeColumn);
        g->setText(1, g->layout().codeColumn, code);
        emit g->lookupRequested();
        g->setCurrent(1, g->layout().quantityColumn);
        g->setText(1, g->layout().quantityColumn, QStringLiteral("20"));
        g->recomputeAmount(1);
        emit g->linesChanged();
        g->setCurrent(1, g->layout().batchColumn);
        settle(400);
        QTimer::singleShot(500, [&] {
            QRect frame = bill.frameGeometry();
            if (const QWidget *popup = QApplication::activePopupWidget())
                frame = frame.united(popup->geometry());
            QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                .save(out + QStringLiteral("/bill_batches.png"));
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        });
        emit g->batchRequested(1);
        list << "-\tN26\t销售出库单（批次）\tbill_batches.png\n";
    }
    list.flush();
    Database::close();
    return 0;
}
