#include "platform/widgets/Screen.h"
#include "tests/support/StandIn.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

class TestScreen : public QObject {
    Q_OBJECT
private slots:
    void readsPrimaryScreen();
    void testGeometryOverridesScreen();
};

void TestScreen::readsPrimaryScreen()
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // An empty area would make the comparison below meaningless.
    QVERIFY(!screen.isEmpty());
    QCOMPARE(Screen::availableGeometry(), screen);
}

void TestScreen::testGeometryOverridesScreen()
{
    {
        // A distinct value for each field, so any accessor reading the wrong field shows up.
        const StandIn<Screen::Area> screen(QRect(-1280, 25, 1280, 775));
        QCOMPARE(Screen::availableLeft(), -1280);
        QCOMPARE(Screen::availableTop(), 25);
        QCOMPARE(Screen::availableWidth(), 1280);
        QCOMPARE(Screen::availableHeight(), 775);
    }
    QCOMPARE(Screen::availableGeometry(), QGuiApplication::primaryScreen()->availableGeometry());
}

QTEST_MAIN(TestScreen)
#include "TestScreen.moc"
