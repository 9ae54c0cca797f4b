#pragma once
// The main window: MDI frame with the menu bar, toolbar, status bar and background.
// Menu items are shown by the signed-in user's rights and only when their window exists.
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include "ui/window_registry.h"

class BackgroundMdiArea;
class QAction;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QToolButton;

class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);

    // FormCreate: the window rule, date formats, program folder, version, the connection
    // to Data/db.edb (created when missing), then FindDept. Returns false after showing
    // the reason when the database cannot be opened.
    bool FormCreate();

    // Applies the rights of the user who signed in (granted menu codes).
    void applyRights(const QStringList &menuCodes);

    // Opens the window of a menu item, as its click handler does.
    void itemClick(const QString &item);
    void myfrmClose();

    QAction *action(const QString &item) const { return m_actions.value(item); }
    QMenu *topMenu(int index) const { return m_tops.value(index); }
    QMenu *helpMenu() const { return m_help; }
    QToolButton *toolButton(const QString &caption) const { return m_buttons.value(caption); }
    QLabel *statusPanel(int i) const { return m_panels.value(i); }
    QLabel *booksPanel() const { return m_books; }
    BackgroundMdiArea *mdiArea() const { return m_mdi; }
    QWidget *openList(const QString &windowClass) const;

    // The window rule: a screen up to 1366 pixels wide gets the window maximised.
    static bool startsMaximised(int screenWidth) { return screenWidth <= 1366; }
    static QString exitQuestion() { return QStringLiteral("确认要退出 禾岚进销存软件 吗？  ^_^  "); }
    // The order in which myfrmClose looks at the list windows.
    static const QStringList &listWindowOrder();
    // Registry key of the window the stock alarm opens at start.
    static QString stockAlarmKey() { return WindowRegistry::stockAlarmItem(); }

    void N8Click() { close(); }                 // 退出
    void H2Click();                             // 帮助: the user guide
    void W1Click();                             // 禾岚网站: the guide's About section

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void FormShow();
    void openHelp(const QString &fragment);
    QMdiSubWindow *showListWindow(QWidget *w);   // maximised MDI child, freed on close
    bool shown(const QString &item) const;

    BackgroundMdiArea *m_mdi;
    QHash<QString, QAction *> m_actions;        // by item component name
    QHash<QString, QAction *> m_coded;          // the coded items by their code (MNum)
    QHash<int, QMenu *> m_tops;                 // menus 0-5
    QHash<int, QAction *> m_topActions;
    QMenu *m_help = nullptr;
    QHash<QString, QToolButton *> m_buttons;    // by caption
    QList<QLabel *> m_panels;
    QLabel *m_books = nullptr;     // permanent status panel: where the books are
    QHash<QString, QPointer<QMdiSubWindow>> m_lists;   // open-window flags, by window class
    bool m_formShown = false;
};
