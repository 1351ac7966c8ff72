/*
 * Checks the toolbar that Toolbar1 builds. The first test expects four items in a fixed order.
 * Each is compared field by field against a table and must be enabled. The second test builds the
 * toolbar after the package's executable is given a path that does not exist. It expects the same
 * four items, none of them with an icon.
 */
#include "app/Toolbar1.h"
#include "platform/core/ApplicationPackage.h"
#include "tests/support/StandIn.h"
#include "tests/support/TestEnvironment.h"

#include <QTest>

class TestToolbar : public QObject {
    Q_OBJECT
private slots:
    void itemsInOrderWithNamesAndIcons();
    void builtWithoutIconsWhenPicturesAreMissing();
};

void TestToolbar::itemsInOrderWithNamesAndIcons()
{
    TestEnvironment env;
    Toolbar1 toolbar;
    struct Expected {
        ToolButton* property;
        const char* name;
        int style;
        const char* caption;
        const char* helpTag;
        bool icon;
    };
    const Expected expected[] = {
        {toolbar.ToolItemPreferences, "ToolItemPreferences", 0, "Preferences", "Click to open Preferences",
         true},
        {toolbar.ToolItem1, "ToolItem1", 5, "Untitled", "", false},
        {toolbar.ToolItemLaunch1, "ToolItemLaunch1", 0, "Mail", "Click to launch Mail", true},
        {toolbar.ToolItemLaunch2, "ToolItemLaunch2", 0, "Address Book", "Click to launch Address Book", true},
    };
    // The count is checked first, so item(i) for i from 0 to 3 is in range in the loop below.
    QCOMPARE(toolbar.count(), 4);
    for (int i = 0; i < 4; ++i) {
        const Expected& e = expected[i];
        ToolButton* item = toolbar.item(i);
        // item(i) must be the very object the named member points to, so the index order is
        // Preferences, ToolItem1, Launch1, Launch2.
        QCOMPARE(item, e.property);
        QCOMPARE(item->name(), QLatin1String(e.name));
        QCOMPARE(item->style(), e.style);
        QCOMPARE(item->caption(), QLatin1String(e.caption));
        QCOMPARE(item->helpTag(), QLatin1String(e.helpTag));
        // Only whether an icon exists is compared: ToolItem1, with style 5 and an empty caption,
        // is the one item expected without one.
        QCOMPARE(item->icon() != nullptr, e.icon);
        QVERIFY(item->enabled());
    }
}

void TestToolbar::builtWithoutIconsWhenPicturesAreMissing()
{
    // The pictures of the package the first test ran from are not this package's.
    const StandIn<ApplicationPackage::Executable> nowhere(QStringLiteral("/nonexistent/bin/vellodrin"));
    Toolbar1 toolbar;
    // The item count does not depend on the pictures: the items are all built even when none of
    // their icons load.
    QCOMPARE(toolbar.count(), 4);
    for (int i = 0; i < toolbar.count(); ++i)
        QVERIFY(!toolbar.item(i)->icon());
}

QTEST_MAIN(TestToolbar)
#include "TestToolbar.moc"
