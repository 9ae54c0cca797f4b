#include "app/tfrm_main.h"
#include "masterdata/pinyin/get_pinyin_code.h"
#include "app/stock_alarm.h"
#include "reports/batch_stock.h"
#include "storage/app_paths.h"
#include "storage/database.h"
#include "storage/db_error.h"
#include "storage/find_dept.h"
#include "storage/globals.h"
#include "storage/menu_catalogue.h"
#include "ui/app_exit.h"
#include "ui/background_mdi_area.h"
#include "ui/message_layer.h"
#include "ui/pictures.h"
#include "ui/window_registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

static void initResources() { Q_INIT_RESOURCE(resources); }   // icons live in a static library

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    initResources();
    QApplication::setWindowIcon(Pictures::appIcon());
    setWindowTitle(QStringLiteral("禾岚进销存软件"));
    setFont(QFont(QStringLiteral("Arial"), font().pointSize()));
    resize(1280, 720);
    m_mdi = new BackgroundMdiArea(this);
    setCentralWidget(m_mdi);
    buildMenus();
    buildToolBar();
    buildStatusBar();
}

bool TfrmMain::FormCreate()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int width = screen ? screen->geometry().width() : 1366;
    if (startsMaximised(width)) {
        setWindowState(Qt::WindowMaximized);
    } else {
        setWindowState(Qt::WindowNoState);
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(1280 / 2, 720 / 2));
    }
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    if (myAppPath.isEmpty()) {
        myAppPath = AppPaths::dataFolder(AppPaths::programFolder());
        if (myAppPath.isEmpty()) {
            Msg::error(nullptr,
                       QStringLiteral("无法创建数据文件夹：\n%1")
                           .arg(QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))),
                       QStringLiteral("禾岚进销存软件"));
            return false;
        }
    }
    myEdition = QStringLiteral("单机版");
    myVersion = QStringLiteral("5.9.0.6");
    if (!Database::isOpen()) {
        const Database::Result db = Database::openAppDatabase(myAppPath);
        if (!db.ok) {
            Msg::error(nullptr, db.message, QStringLiteral("禾岚进销存软件"));
            return false;
        }
    }
    // Which books this workstation is on: a server database or the file.
    m_books->setText(Database::booksName());
    m_books->setToolTip(QStringLiteral("数据文件夹：%1").arg(QDir::toNativeSeparators(myAppPath)));
    try {
        FindDept();
    } catch (const DbError &e) {
        Msg::error(nullptr, e.text(), QStringLiteral("禾岚进销存软件"));
        return false;
    }
    // Pinyin codes need the GBK codec of Qt's ICU converter; without it every Chinese
    // name would get "?" codes unnoticed.
    if (!pinyinCodecAvailable())
        Msg::warning(nullptr,
                     QStringLiteral("本机的 Qt 缺少 GBK 文字编码，无法生成拼音码：新录入的商品和往来单位名称中的汉字"
                                    "将记作“?”，按拼音首字母查找不到它们。\n请安装带 ICU 支持的 Qt 库后重新启动本软件。"),
                     QStringLiteral("禾岚进销存软件"));
    return true;
}

void TfrmMain::buildMenus()
{
    const QList<TopMenuDef> &menus = MenuCatalogue::menus();
    for (int top = 0; top < menus.size(); ++top) {
        const TopMenuDef &def = menus.at(top);
        QMenu *menu = menuBar()->addMenu(def.caption);
        menu->setObjectName(def.item);
        const bool help = top == menus.size() - 1;
        if (help)
            m_help = menu;
        else {
            // A separator the rights show stays on screen, also first or last in its menu.
            menu->setSeparatorsCollapsible(false);
            m_tops.insert(top, menu);
            m_topActions.insert(top, menu->menuAction());
        }
        for (const MenuItemDef &item : def.items) {
            QAction *a = item.kind == MenuItemDef::Separator ? menu->addSeparator()
                                                             : menu->addAction(item.caption);
            a->setObjectName(item.item);
            m_actions.insert(item.item, a);
            if (!item.mnum.isEmpty())
                m_coded.insert(item.mnum, a);
            if (item.kind != MenuItemDef::Separator)
                connect(a, &QAction::triggered, this, [this, name = item.item] { itemClick(name); });
        }
    }
    applyRights({});
}

void TfrmMain::applyRights(const QStringList &menuCodes)
{
    // Everything of menus 0-5 starts hidden; "文件" with "退出" is always there.
    for (int top = 0; top < m_tops.size(); ++top)
        for (QAction *a : m_tops.value(top)->actions())
            a->setVisible(false);
    for (int top = 1; top < m_tops.size(); ++top)
        m_topActions.value(top)->setVisible(false);
    m_topActions.value(0)->setVisible(true);
    m_actions.value(QStringLiteral("N8"))->setVisible(true);

    QSet<int> granted;
    QSet<QAction *> unbuilt;   // granted items kept hidden for want of their window
    for (const QString &code : menuCodes) {
        // By the code, not by the position: "数据检查" stands among the coded items.
        QAction *a = m_coded.value(code);
        if (!a)
            continue;
        const int top = code.left(1).toInt();
        // A window not built yet keeps its item hidden, whatever the rights.
        if (a->isSeparator() || a->objectName() == QLatin1String("N8") || WindowRegistry::has(a->objectName()))
            a->setVisible(true);
        else
            unbuilt.insert(a);
        granted.insert(top);
    }
    // "采购退货收款查询" has no hidden state of its own: it follows its menu.
    if (granted.contains(1) && WindowRegistry::has(QStringLiteral("N11")))
        m_actions.value(QStringLiteral("N11"))->setVisible(true);
    // "数据检查" follows the backup right.
    m_actions.value(QStringLiteral("N77"))
        ->setVisible(m_actions.value(QStringLiteral("N52"))->isVisible() && WindowRegistry::has(QStringLiteral("N77")));
    // Where only such unbuilt items stand between two shown separators, the second one
    // goes too, so that the gap they leave is not a stack of lines.
    for (int top : granted) {
        bool afterSeparator = false, skipped = false;
        for (QAction *a : m_tops.value(top)->actions()) {
            if (unbuilt.contains(a)) {
                skipped = true;
            } else if (a->isVisible() && a->isSeparator()) {
                if (afterSeparator && skipped)
                    a->setVisible(false);
                afterSeparator = true;
                skipped = false;
            } else if (a->isVisible()) {
                afterSeparator = skipped = false;
            }
        }
    }
    // A top menu with any granted code is shown, whether that code is an item, a separator
    // or an item whose window is not built yet.
    for (int top : granted)
        m_topActions.value(top)->setVisible(true);
    // The help menu is always there; its items show when they can act.
    m_help->menuAction()->setVisible(true);
    m_actions.value(QStringLiteral("A2"))->setVisible(WindowRegistry::has(QStringLiteral("A2")));
}

void TfrmMain::buildToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("ToolBar1"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setIconSize(QSize(32, 32));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setFixedHeight(66);
    for (const MenuCatalogue::ToolButtonDef &def : MenuCatalogue::toolButtons()) {
        auto *b = new QToolButton(bar);
        b->setText(def.caption);
        b->setIcon(QIcon(QStringLiteral(":/icons/%1.png").arg(def.icon)));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setFixedSize(60, 60);
        bar->addWidget(b);
        m_buttons.insert(def.caption, b);
        connect(b, &QToolButton::clicked, this, [this, item = def.item] {
            if (item == QLatin1String("N8"))
                N8Click();
            else if (item == QLatin1String("H2"))
                H2Click();
            else if (shown(item))
                itemClick(item);
        });
    }
}

void TfrmMain::buildStatusBar()
{
    const QStringList texts = {QStringLiteral("禾岚进销存软件"), QStringLiteral("营业日期："), QString(),
                               QStringLiteral("当前用户："), QString()};
    for (int i = 0; i < texts.size(); ++i) {
        auto *panel = new QLabel(texts.at(i), this);
        panel->setFixedWidth(100);
        panel->setAlignment((i == 1 || i == 3) ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter));
        statusBar()->addWidget(panel);
        m_panels.append(panel);
    }
    // Where the books are (the data folder in its tooltip).
    m_books = new QLabel(this);
    statusBar()->addPermanentWidget(m_books);
}

bool TfrmMain::shown(const QString &item) const
{
    const QAction *a = m_actions.value(item);
    if (!a || !a->isVisible())
        return false;
    const QMenu *menu = qobject_cast<QMenu *>(a->parent());
    return !menu || menu->menuAction()->isVisible();
}

const QStringList &TfrmMain::listWindowOrder()
{
    static const QStringList order = {
        "TfrmShop_M", "TfrmUnits_M", "TfrmUnits_YS", "TfrmUnits_YF", "TfrmList", "TfrmKC", "TfrmSK_M1",
        "TfrmFK_M1", "TfrmJH_MX", "TfrmXS_MX", "TfrmJH_M", "TfrmXS_M", "TfrmCG_O_M", "TfrmCG_O_MX",
        "TfrmXS_O_M", "TfrmXS_O_MX", "TfrmDB_M", "TfrmDB_MX", "TfrmBS_M", "TfrmBS_MX", "TfrmBY_M",
        "TfrmBY_MX", "TfrmCZ_M", "TfrmBB_D", "TfrmBB_M", "TfrmBB_Y", "TfrmXS_SKQ", "TfrmJH_FKQ",
        "TfrmXS_O_FKQ", "TfrmCG_O_SKQ", "TfrmBB_CG", "TfrmBB_CT", "TfrmBB_XS", "TfrmBB_XT"};
    return order;
}

QWidget *TfrmMain::openList(const QString &windowClass) const
{
    const QPointer<QMdiSubWindow> sub = m_lists.value(windowClass);
    if (!sub)
        return nullptr;
    auto *scroll = qobject_cast<QScrollArea *>(sub->widget());
    return scroll ? scroll->widget() : sub->widget();
}

void TfrmMain::myfrmClose()
{
    for (const QString &cls : listWindowOrder()) {
        const QPointer<QMdiSubWindow> sub = m_lists.take(cls);
        if (sub)
            sub->close();
    }
}

void TfrmMain::itemClick(const QString &item)
{
    const MenuItemDef *def = MenuCatalogue::find(item);
    if (!def)
        return;
    if (item == QLatin1String("N8")) { N8Click(); return; }
    if (item == QLatin1String("H2")) { H2Click(); return; }
    if (item == QLatin1String("W1")) { W1Click(); return; }
    const WindowRegistry::Factory factory = WindowRegistry::find(item);
    if (!factory)
        return;
    // Books replaced by a restore or a data reset on another workstation: the program
    // must start again on the new ones.
    if (Database::booksReplaced()) {
        Msg::warning(this, Database::booksReplacedMessage() + QStringLiteral("\n\n本软件现在关闭。"), Msg::appTitle());
        AppExit::request();
        return;
    }
    myfrmClose();
    try {
        if (def->kind == MenuItemDef::List) {
            // The flag is the guarded pointer: it clears itself when the window is freed.
            if (QMdiSubWindow *sub = showListWindow(factory(this)))
                m_lists.insert(def->window, sub);
        } else {
            QWidget *w = factory(this);
            auto *dialog = qobject_cast<QDialog *>(w);
            if (dialog) {
                dialog->exec();
                delete dialog;
            } else if (w) {
                w->setAttribute(Qt::WA_DeleteOnClose);
                w->show();
            }
        }
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
}

QMdiSubWindow *TfrmMain::showListWindow(QWidget *w)
{
    if (!w)
        return nullptr;
    w->setAttribute(Qt::WA_DeleteOnClose);
    // The window fills the work area; where its filters and buttons need more room than the
    // area has (a narrow screen), it keeps that room and scrolls inside the area, so that
    // every button and column stays reachable.
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(w);
    scroll->setWindowTitle(w->windowTitle());
    QMdiSubWindow *sub = m_mdi->addSubWindow(scroll);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    return sub;
}

void TfrmMain::openHelp(const QString &fragment)
{
    myfrmClose();
    QUrl url = QUrl::fromLocalFile(AppPaths::helpFile(AppPaths::programFolder()));
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    if (!QFile::exists(url.toLocalFile())) {
        Msg::warning(this, QStringLiteral("找不到帮助文件：\n%1").arg(QDir::toNativeSeparators(url.toLocalFile())),
                     QStringLiteral("帮助"));
        return;
    }
    if (!QDesktopServices::openUrl(url))
        Msg::warning(this, QStringLiteral("无法打开浏览器显示帮助文件：\n%1").arg(QDir::toNativeSeparators(url.toLocalFile())),
                     QStringLiteral("帮助"));
}

void TfrmMain::H2Click() { openHelp(QString()); }
void TfrmMain::W1Click() { openHelp(QStringLiteral("about")); }

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_formShown) {
        m_formShown = true;
        FormShow();
    }
}

void TfrmMain::FormShow()
{
    m_panels.at(2)->setText(myWorkDate);
    m_panels.at(4)->setText(myUserName);
    const QString bj = myAppPath + QStringLiteral("bj.jpg");
    if (QFile::exists(bj)) {
        QPixmap pm;
        if (pm.load(bj, "JPG"))
            m_mdi->setPicture(pm);
    }
    try {
        if (StockAlarm::due()) {
            const WindowRegistry::Factory factory = WindowRegistry::find(stockAlarmKey());
            if (factory)   // opened without its open-window flag, so other windows do not close it
                showListWindow(factory(this));
        }
        // Batches about to expire, or expired, with stock left: the near-expiry list.
        if (BatchStock::due()) {
            const WindowRegistry::Factory factory = WindowRegistry::find(WindowRegistry::expiryAlarmItem());
            if (factory)
                showListWindow(factory(this));
        }
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    const bool yes = Msg::ask(nullptr, {exitQuestion(), QStringLiteral("禾岚进销存软件"), QMessageBox::Question,
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes})
                     == QMessageBox::Yes;
    if (!yes) {
        event->ignore();
        return;
    }
    event->accept();
    qApp->quit();
}
