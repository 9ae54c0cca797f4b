/*
 * Shows the login window. It lists the users, preselects the remembered or first one, and sets the
 * date to today. 登录 passes user, password and date to LoginService::login. A refusal shows the
 * service's message and focuses the field it names. Success stores the user name in myDefault.ini,
 * clears the password, hides the window and emits the granted menu codes.
 */
#include "app/tfrm_login.h"
#include "ui/pictures.h"
#include "app/login_service.h"
#include "storage/db_error.h"
#include "storage/globals.h"
#include "ui/db_com.h"
#include "ui/dialog_layout.h"
#include "ui/message_layer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

TfrmLogin::TfrmLogin(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("软件登录"));
    setFixedSize(300, 300);

    auto *banner = new QLabel(this);
    banner->setFixedHeight(73);
    banner->setPixmap(Pictures::loginBanner(QSize(300, 73)));
    banner->setScaledContents(true);

    QFont bold = font();
    bold.setBold(true);

    auto *group = new QGroupBox(QStringLiteral("软件登录"), this);
    auto *form = new QFormLayout(group);
    ComboBox1 = new QComboBox(group);
    ComboBox1->setFont(bold);
    Edit1 = new QLineEdit(group);
    Edit1->setFont(bold);
    DialogLayout::passwordField(Edit1, 12);
    DateTimePicker1 = new QDateEdit(group);
    DateTimePicker1->setFont(bold);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    form->addRow(QStringLiteral("用  户  名："), ComboBox1);
    form->addRow(QStringLiteral("密        码："), Edit1);
    form->addRow(QStringLiteral("营业日期："), DateTimePicker1);

    BitBtn1 = new QPushButton(QStringLiteral("登录"), this);
    // Enter always triggers 登录, even while 退出 has focus, because 退出 never becomes the default
    // button.
    BitBtn1->setDefault(true);
    BitBtn1->setAutoDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 8);
    main->addWidget(banner);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(10, 4, 10, 0);
    inner->addWidget(group);
    inner->addLayout(buttons);
    main->addLayout(inner);

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmLogin::BitBtn1Click);
    // This goes through closeEvent, so 退出 ends the application.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);
    connect(ComboBox1, &QComboBox::activated, this, [this] { Edit1->setFocus(); });

    // FormCreate
    try {
        // A database error is shown, but the window still opens, possibly with an empty user list.
        DBComUser(ComboBox1);
    } catch (const DbError &e) {
        Msg::error(this, e.text());
    }
    // This must follow DBComUser, since the remembered name is looked up among the combo's items.
    myLoadIni();
    DateTimePicker1->setDate(QDate::currentDate());
}

QString TfrmLogin::iniFile() { return myAppPath + QStringLiteral("myDefault.ini"); }

void TfrmLogin::myLoadIni()
{
    QSettings ini(iniFile(), QSettings::IniFormat);
    const QString name = ini.value(QStringLiteral("Default/Text")).toString();
    // Example: the ini names a user no longer listed, so findText gives -1. Index 0 is then chosen
    // if the combo has any users, else -1.
    const int remembered = name.isEmpty() ? -1 : ComboBox1->findText(name);
    // Without a last user (a new database, or one no longer in use) the first user in use is
    // offered, so that a new user finds a name in the box and types only the password.
    ComboBox1->setCurrentIndex(remembered >= 0 ? remembered : (ComboBox1->count() > 0 ? 0 : -1));
}

void TfrmLogin::mySaveIni()
{
    QSettings ini(iniFile(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Default/Text"), ComboBox1->currentText());
    ini.sync();
}

void TfrmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only with a user selected does the cursor start in the password field.
    if (ComboBox1->currentIndex() >= 0)
        Edit1->setFocus();
}

void TfrmLogin::closeEvent(QCloseEvent *event)
{
    event->accept();
    // No confirmation is asked, unlike in the main window's closeEvent.
    qApp->quit();
}

void TfrmLogin::BitBtn1Click()
{
    LoginService::Result r;
    try {
        r = LoginService::login(ComboBox1->currentText(), Edit1->text(), DateTimePicker1->date());
    } catch (const DbError &e) {
        Msg::error(this, e.text());
        return;
    }
    if (!r.ok) {
        Msg::show(this, r.message);
        // The service's focus value picks which control the user should correct.
        if (r.focus == LoginService::Focus::User)
            ComboBox1->setFocus();
        else
            Edit1->setFocus();
        return;
    }
    // The name is written only after a successful login, so a failed attempt never changes the
    // remembered user.
    mySaveIni();
    Edit1->clear();   // the typed password is not kept once signed in
    // The window is hidden, not closed, so closeEvent, which quits the application, does not run.
    hide();
    emit loggedIn(r.menuCodes);
}
