// The length limit of a text box: whatever way a text arrives (typed, pasted at the end or
// in the middle, set by the program), the box keeps at most its length and never half of a
// character outside the basic plane.
#include "ui/text_limit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace {

// One key per character, as a keyboard or an input method delivers it.
void type(QLineEdit *edit, const QString &text)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
        i += n;
    }
}

void paste(QLineEdit *edit, const QString &text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

class TestTextLimit : public QObject
{
    Q_OBJECT
private slots:
    void keepsWholeCharacters_data()
    {
        QTest::addColumn<QString>("start");     // the box's text before, cursor at `cursor`
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("how");       // "type", "paste", "set"
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCursor");
        // Limit 4 throughout.
        QTest::newRow("typed emoji with one place left, then a letter")
            << "aaa" << 3 << "type" << QStringLiteral("😀z") << "aaaz" << 4;
        QTest::newRow("typed emoji that fits") << "aa" << 2 << "type" << QStringLiteral("😀z") << QStringLiteral("aa😀") << 4;
        QTest::newRow("pasted across the limit") << "" << 0 << "paste" << QStringLiteral("aaa𠀀z") << "aaa" << 3;
        QTest::newRow("pasted in the middle") << "ab" << 1 << "paste" << QStringLiteral("x😀") << "axb" << 2;
        QTest::newRow("pasted in the middle, fits") << "ab" << 1 << "paste" << QStringLiteral("😀") << QStringLiteral("a😀b") << 3;
        QTest::newRow("set by the program") << "" << 0 << "set" << QStringLiteral("aaa😀z") << "aaa" << 3;
        QTest::newRow("plain text cut") << "" << 0 << "paste" << "abcdef" << "abcd" << 4;
        QTest::newRow("control characters kept") << "" << 0 << "paste" << QStringLiteral("a\t\n\x01") << QStringLiteral("a\t\n\x01") << 4;
    }
    void keepsWholeCharacters()
    {
        QFETCH(QString, start);
        QFETCH(int, cursor);
        QFETCH(QString, how);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(int, expectedCursor);
        QLineEdit edit;
        TextLimit::set(&edit, 4);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setText(start);
        edit.setCursorPosition(cursor);
        if (how == QLatin1String("type"))
            type(&edit, text);
        else if (how == QLatin1String("paste"))
            paste(&edit, text);
        else
            edit.setText(text);
        QCOMPARE(edit.text(), expected);
        QCOMPARE(edit.cursorPosition(), expectedCursor);
        QCOMPARE(edit.maxLength(), 4);
        QVERIFY(edit.hasAcceptableInput());
    }
};

QTEST_MAIN(TestTextLimit)
#include "tst_text_limit.moc"
