// Shop information, the background picture and the About box.
#include "app/background_picture.h"
#include "app/shop_settings.h"
#include "app/tfrm_about.h"
#include "app/tfrm_bimage.h"
#include "app/tfrm_dept.h"
#include "app/tfrm_main.h"
#include "storage/find_dept.h"
#include "storage/globals.h"
#include "storage/sql.h"
#include "support/test_db.h"
#include "ui/app_exit.h"
#include "ui/message_layer.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QTest>

namespace {
// Builds a 16 by 8 JPEG of one colour in memory. Tests use red for the picture already in place
// and blue for the chosen one, so the two byte arrays differ and a comparison shows which file
// ended up stored.
QByteArray jpeg(Qt::GlobalColor color)
{
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Writes only if the file opens, and returns the path either way, so a caller can write and keep
// the name in one expression. A failed open writes nothing and raises no error.
QString write(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return file;
}

// Gives an empty array when the file cannot be opened, so a comparison against expected bytes
// fails instead of stopping the test.
QByteArray read(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Joins every SDept row with newlines, so one comparison catches a changed value and an extra or
// missing row alike. The column order here fixes the field order of the expected strings, for
// example theTX in the sixth place and theCB in the twelfth.
QString settingsRow()
{
    return TestDb::rows("select theName, thePhone, theSW, theT1, theGS, theTX, theKCMin, theKCMax, theFKC, theJH, "
                        "theXS1, theCB, theCS2, theCS from SDept").join("\n");
}
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    // The exit handler does nothing, so windows that end the program after saving leave the test
    // running. The tests still count each request through AppExit::requests().
    void initTestCase() { AppExit::setHandler([] {}); }
    // Runs before each test: every question box answers Yes unless a test sets another answer, and
    // history starts empty so counts and lastText see only this test's messages.
    void init()
    {
        Msg::clearHistory();
        Msg::answerWith(QMessageBox::Yes);
    }
    void shopInformationSavesAndEndsTheProgram();
    void shopInformationRefusals_data();
    void shopInformationRefusals();
    void unknownCostMethodOpensAsTheDefault();
    void lostSettingsRowIsWrittenAgain();
    void backgroundSaveTestLoadsFirst_data();
    void backgroundSaveTestLoadsFirst();
    void backgroundClear();
    void unreadableBackgroundIgnoredAtStart();
    void about();
};

void TestSettings::shopInformationSavesAndEndsTheProgram()
{
    TestDb db;
    // theT1 and theGS have no edit used below, so the saved row shows they pass through the window
    // unchanged. theTX=0 later reads back as "False" in myTX.
    Sql::exec("update SDept set theT1='左上', theGS='工商', theTX=0");
    const int exits = AppExit::requests();
    TfrmDept w;
    QCOMPARE(w.windowTitle(), QString("本店信息"));
    QCOMPARE(w.nameEdit()->text(), QString("禾岚示范商店"));
    QVERIFY(w.costButton(5)->isChecked());      // "采购单价", as stored
    QCOMPARE(w.costButton(5)->text(), QString("采购单价"));
    QVERIFY(!w.alarmBox()->isChecked());
    QVERIFY(w.minEdit()->isEnabled());          // enabled at first, whatever the switch
    QCOMPARE(w.maxEdit()->text(), QString("1000"));

    w.alarmBox()->click();                      // on, then off again: the limits follow
    QVERIFY(w.minEdit()->isEnabled());
    w.alarmBox()->click();
    QVERIFY(!w.minEdit()->isEnabled());
    // The edit is disabled here, so typing reaches nothing. It is then enabled and cleared to test
    // the key filter: from "x2.5y" only "2.5" stays.
    QTest::keyClicks(w.minEdit(), "a-5");       // only digits and "." can be typed
    w.minEdit()->setEnabled(true);
    w.minEdit()->clear();
    QTest::keyClicks(w.minEdit(), "x2.5y");
    QCOMPARE(w.minEdit()->text(), QString("2.5"));
    // Disabled again, so the save has to write a limit the switched-off alarm no longer uses; the
    // expected row keeps 2.5 and 1000.
    w.minEdit()->setEnabled(false);

    // The apostrophes check that quotes reach the database as typed.
    w.nameEdit()->setText("O'Neil 小店");
    w.lineEdit(0)->setText("电话 '1'");
    w.lineEdit(4)->setText("");
    w.negativeBox()->setChecked(true);
    w.jhBox()->setChecked(true);
    w.xs1Box()->setChecked(false);
    w.costButton(1)->setChecked(true);
    w.captionEdit(1)->setText("颜色");
    w.printBox()->setChecked(true);
    QCOMPARE(w.expDaysEdit()->text(), QString("30"));   // the near-expiry alarm's default
    w.expDaysEdit()->setText("45");
    QVERIFY(!w.drawerBox()->isChecked());       // the till's drawer is off until set up
    w.drawerBox()->setChecked(true);
    w.drawerKindBox()->setCurrentText("设备文件");
    w.drawerTargetEdit()->setText("/dev/usb/lp0");
    // One click shows the success message, writes SDept and SCashDrawer, and requests the
    // program's end exactly once.
    w.saveButton()->click();
    QCOMPARE(Msg::lastText(), QString("恭喜！恭喜！ 本店信息 保存成功！"));
    QCOMPARE(TestDb::rows("select theOn, theKind, theTarget from SCashDrawer"), QStringList{"1|设备文件|/dev/usb/lp0"});
    // A second window reads the drawer settings back from the database, so they were stored and
    // not only kept by the first window.
    TfrmDept again;
    QVERIFY(again.drawerBox()->isChecked());
    QCOMPARE(again.drawerKindBox()->currentText(), QString("设备文件"));
    QCOMPARE(AppExit::requests(), exits + 1);
    // The alarm is off, the disabled limits are written as they stand; theT1 and theGS as loaded.
    QCOMPARE(settingsRow(), QString("O'Neil 小店|电话 '1'||左上|工商|0|2.5|1000|1|1|0|先进先出|颜色|1"));
    // FindDept reloads the globals from SDept: costButton(1) gives myCB "先进先出", the stored 0 of
    // theTX becomes "False", and myExpDays takes the 45 typed above.
    FindDept();
    QCOMPARE(myShopName, QString("O'Neil 小店"));
    QCOMPARE(myCB, QString("先进先出"));
    QVERIFY(myFKC && myJH && !myXS1 && myCS);
    QCOMPARE(myTX, QString("False"));
    QCOMPARE(myExpDays, 45);
}

void TestSettings::shopInformationRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kcMin");
    QTest::addColumn<QString>("kcMax");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");   // 0 name, 1 lowest, 2 highest, 3 the drawer's printer, 4 days ahead
    QTest::addColumn<bool>("drawer");
    // Each row keeps every other field valid, so only the named check fails. focus indexes the
    // edits array in the test.
    QTest::newRow("empty name") << "" << "0" << "10" << "本店名称 不能为空！" << 0 << false;
    QTest::newRow("empty lowest") << "店" << "" << "10" << "最低库存 不能为空！" << 1 << false;
    // Each character of "1.2.3" is allowed by the key filter, but the whole text is not a number;
    // setText bypasses the filter as a paste would.
    QTest::newRow("pasted text") << "店" << "1.2.3" << "10" << "最低库存 只能录入数字，请重新录入！" << 1 << false;
    // A single space is refused as empty, not as a non-number.
    QTest::newRow("empty highest") << "店" << "0" << " " << "最高库存 不能为空！" << 2 << false;
    QTest::newRow("highest not a number") << "店" << "0" << "abc" << "最高库存 只能录入数字，请重新录入！" << 2 << false;
    QTest::newRow("drawer on without a printer") << "店" << "0" << "10" << "钱箱的打印机 不能为空！" << 3 << true;
    QTest::newRow("no days ahead") << "店" << "0" << "10" << "近效期预警天数 应为 1 到 9999 天！" << 4 << false;
}

void TestSettings::shopInformationRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, kcMin);
    QFETCH(QString, kcMax);
    QFETCH(QString, message);
    QFETCH(int, focus);
    QFETCH(bool, drawer);
    TestDb db;
    const QString before = settingsRow();
    const int exits = AppExit::requests();
    TfrmDept w;
    // The window has to be shown and active, or focusWidget cannot report which edit received
    // focus after the refusal.
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.nameEdit()->setText(name);
    w.minEdit()->setText(kcMin);
    w.maxEdit()->setText(kcMax);
    w.drawerBox()->setChecked(drawer);
    // Only the days row sets 0, below the allowed 1 to 9999; the other rows keep the default 30.
    if (focus == 4)
        w.expDaysEdit()->setText("0");
    w.saveButton()->click();
    QCOMPARE(Msg::lastText(), message);
    QLineEdit *edits[] = {w.nameEdit(), w.minEdit(), w.maxEdit(), w.drawerTargetEdit(), w.expDaysEdit()};
    QCOMPARE(QApplication::focusWidget(), edits[focus]);
    // A refusal leaves SDept and SCashDrawer as they were, requests no exit, and keeps the window
    // open.
    QCOMPARE(settingsRow(), before);
    QCOMPARE(TestDb::count("SCashDrawer"), 0);
    QCOMPARE(AppExit::requests(), exits);
    QVERIFY(w.isVisible());
}

void TestSettings::unknownCostMethodOpensAsTheDefault()
{
    TestDb db;
    // A stored method that matches no button opens with button 0 checked, and saving writes that
    // button's text over the unknown value.
    Sql::exec("update SDept set theCB='每日随机'");
    TfrmDept w;
    QVERIFY(w.costButton(0)->isChecked());
    QCOMPARE(w.costButton(0)->text(), QString("移动加权平均"));
    w.saveButton()->click();
    QCOMPARE(Sql::scalar("select theCB from SDept").toString(), QString("移动加权平均"));
}

void TestSettings::lostSettingsRowIsWrittenAgain()
{
    TestDb db;
    TfrmDept filled;   // the window as it stood before the row went
    // The row goes after the window has loaded it. A plain update would then change nothing, so
    // the save has to insert; the count of 1 shows it wrote exactly one row.
    Sql::exec("delete from SDept");
    filled.saveButton()->click();
    QCOMPARE(Msg::lastText(), QString("恭喜！恭喜！ 本店信息 保存成功！"));
    QCOMPARE(TestDb::count("SDept"), 1);
    QCOMPARE(Sql::scalar("select theName from SDept").toString(), QString("禾岚示范商店"));
}

void TestSettings::backgroundSaveTestLoadsFirst_data()
{
    // kind decides how bj.jpg and the chosen file are prepared; saved says whether the save should
    // succeed.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("saved");
    QTest::newRow("picture") << "picture" << true;
    QTest::newRow("text file named .jpg") << "text" << false;
    QTest::newRow("cut-off picture") << "truncated" << false;
    QTest::newRow("missing file") << "missing" << false;
    QTest::newRow("bj.jpg cannot be replaced") << "blocked" << false;
}

void TestSettings::backgroundSaveTestLoadsFirst()
{
    QFETCH(QString, kind);
    QFETCH(bool, saved);
    TestDb db;
    const QString bj = BackgroundPicture::file(db.appPath());
    const QByteArray earlier = jpeg(Qt::red);
    if (kind == "blocked")
        QDir().mkpath(bj);      // a folder where the picture goes: it cannot be written
    else
        write(bj, earlier);
    // "text" is no image at all. "truncated" keeps the first 40 bytes of a valid JPEG, so it
    // starts like a picture but cannot be decoded. Only "picture" gives the full blue JPEG.
    const QByteArray chosenBytes = kind == "text" ? QByteArray("not a picture")
                                 : kind == "truncated" ? jpeg(Qt::blue).left(40) : jpeg(Qt::blue);
    const QString chosen = db.appPath() + "chosen.jpg";
    // With "missing" no chosen.jpg is written, so the path names no file.
    if (kind != "missing")
        write(chosen, chosenBytes);

    TfrmBImage w;
    QCOMPARE(w.windowTitle(), QString("更换背景"));
    w.saveButton()->click();                     // an empty field does nothing
    QCOMPARE(Msg::history().size(), 0);
    w.pathEdit()->setText(chosen);
    w.saveButton()->click();
    // Each save attempt with a path shows exactly one message, whether it succeeds or fails.
    QCOMPARE(Msg::history().size(), 1);
    if (saved) {
        QCOMPARE(Msg::lastText(), QString("背景图保存成功！请退出软件后重新登录！"));
        // The stored file equals the chosen bytes exactly, so the picture is copied as it is, not
        // saved again.
        QCOMPARE(read(bj), chosenBytes);
        QCOMPARE(w.result(), int(QDialog::Accepted));
    } else {
        QVERIFY(!Msg::lastText().contains("成功"));
        QCOMPARE(Msg::history().last().icon, QMessageBox::Warning);
        // In the blocked case bj.jpg is a folder and cannot be read. In the other cases the red
        // picture must still be in place.
        if (kind != "blocked")
            QCOMPARE(read(bj), earlier);
        // The listing allows no other file whose name starts with bj.jpg beside the picture. In
        // the blocked case bj.jpg is a folder, so the file list is empty.
        QCOMPARE(QDir(db.appPath()).entryList({"bj.jpg*"}, QDir::Files), kind == "blocked" ? QStringList() : QStringList({"bj.jpg"}));
    }
}

void TestSettings::backgroundClear()
{
    TestDb db;
    const QString bj = write(BackgroundPicture::file(db.appPath()), jpeg(Qt::red));
    TfrmBImage w;
    // The first answer is No: the question defaults to No, and the picture stays.
    Msg::answerWith(QMessageBox::No);
    w.clearButton()->click();
    QCOMPARE(Msg::lastText(), QString("确认要清除背景图吗？该清除将不可恢复！"));
    QCOMPARE(Msg::history().last().caption, QString("清除"));
    QCOMPARE(Msg::history().last().defaultButton, QMessageBox::No);
    QVERIFY(QFile::exists(bj));
    Msg::answerWith(QMessageBox::Yes);
    w.clearButton()->click();
    QCOMPARE(Msg::lastText(), QString("背景图清除成功！请退出软件后重新登录！"));
    QVERIFY(!QFile::exists(bj));
}

void TestSettings::unreadableBackgroundIgnoredAtStart()
{
    TestDb db;
    // Text bytes under the picture's name; showing the main window must raise no message about
    // them.
    write(BackgroundPicture::file(db.appPath()), "garbage");
    TfrmMain w;
    w.applyRights({});
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(Msg::history().size(), 0);
}

void TestSettings::about()
{
    TestDb db;
    // Set before the window is built. The label shows the two values joined by one space.
    myVersion = "5.9.0.6";
    myEdition = "单机版";
    TfrmAbout w;
    QCOMPARE(w.windowTitle(), QString("关于"));
    QCOMPARE(w.versionLabel()->text(), QString("5.9.0.6 单机版"));
    // The owner label shows the shop name stored in the test database, the same name the shop
    // window loads.
    QCOMPARE(w.ownerLabel()->text(), QString("禾岚示范商店"));
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
