/*
 * Unit tests of the list, popup, check box and push button widgets, each built without a parent.
 * The ListBox tests check that cells beyond the shown columns are kept and that lastIndex tracks
 * the row added last through removals, bulk additions and drag reordering. They also check that
 * sorting carries whole rows and that rows copied between lists stay independent. The rest check
 * when action or change is raised and that a cell paint hook runs for each row and column.
 */
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/Graphics.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/PushButton.h"
#include "tests/support/Drops.h"
#include "tests/support/Patience.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

class TestControls : public QObject {
    Q_OBJECT
private slots:
    void listKeepsCellsBeyondItsColumns();
    void lastIndexFollowsAddedRows();
    void addRowsAppendsEveryRowWithItsCells_data();
    void addRowsAppendsEveryRowWithItsCells();
    void rowsTakenFromAnotherListStayApart();
    void listIndexAndRemoval();
    void dragReorderMovesTheRowWithItsCellsAndSelection_data();
    void dragReorderMovesTheRowWithItsCellsAndSelection();
    void sortsOnlyWithASortColumn();
    void paintHookReceivesRowAndColumn();
    void checkBoxRaisesActionOnEveryChange();
    void pushRaisesActionWhileHiddenButNotDisabled();
    void popupRaisesChangeFromCode();
};

// A column count of 1 does not limit the cells a row holds; reads outside the rows or cells give
// an empty string, and setCell on a row that does not exist adds none.
void TestControls::listKeepsCellsBeyondItsColumns()
{
    ListBox list(1, nullptr);
    list.addRow(QStringLiteral("a@example.com"));
    list.setCell(list.lastIndex(), 1, QStringLiteral("Ann"));
    list.setCell(list.lastIndex(), 2, QStringLiteral("Ann <a@example.com>"));
    QCOMPARE(list.columnCount(), 1);
    QCOMPARE(list.cell(0, 0), QStringLiteral("a@example.com"));
    QCOMPARE(list.cell(0, 1), QStringLiteral("Ann"));
    QCOMPARE(list.cell(0, 2), QStringLiteral("Ann <a@example.com>"));
    QCOMPARE(list.cell(0, 7), QString());
    QCOMPARE(list.cell(5, 0), QString());
    list.setCell(5, 0, QStringLiteral("ignored"));
    QCOMPARE(list.listCount(), 1);
}

// lastIndex follows the row added last, not the bottom row. Removing row 0 of a, b, c moves c to
// 1. Removing c leaves b at 0 but gives -1, and adding d then gives 1.
void TestControls::lastIndexFollowsAddedRows()
{
    ListBox list(1, nullptr);
    QCOMPARE(list.lastIndex(), -1);
    for (const char* text : {"a", "b", "c"})
        list.addRow(QLatin1String(text));
    QCOMPARE(list.lastIndex(), 2);
    list.removeRow(0);
    QCOMPARE(list.lastIndex(), 1);
    QCOMPARE(list.cell(list.lastIndex(), 0), QStringLiteral("c"));
    list.removeRow(1);
    QCOMPARE(list.lastIndex(), -1);
    list.addRow(QStringLiteral("d"));
    QCOMPARE(list.lastIndex(), 1);
    list.deleteAllRows();
    QCOMPARE(list.lastIndex(), -1);
    QCOMPARE(list.listCount(), 0);
}

void TestControls::addRowsAppendsEveryRowWithItsCells_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QList<QStringList>>("added");
    QTest::addColumn<int>("lastIndex");
    const QList<QStringList> senders = {{"a@example.com", "Ann", "Ann <a@example.com>"},
                                        {"b@example.com"},
                                        {"c@example.com", "", "", "beyond"}};
    // lastIndex is the rows before plus those added, minus one: 0 + 3 - 1 = 2 here and 2 + 3 - 1 =
    // 4 below. Adding nothing keeps y at 1 from the single additions, or -1 when there were none.
    QTest::newRow("into an empty list") << QStringList() << senders << 2;
    QTest::newRow("after rows added one by one") << QStringList({"x", "y"}) << senders << 4;
    QTest::newRow("nothing, into an empty list") << QStringList() << QList<QStringList>() << -1;
    QTest::newRow("nothing, after rows") << QStringList({"x", "y"}) << QList<QStringList>() << 1;
}

void TestControls::addRowsAppendsEveryRowWithItsCells()
{
    QFETCH(QStringList, before);
    QFETCH(QList<QStringList>, added);
    QFETCH(int, lastIndex);
    ListBox list(2, nullptr);
    for (const QString& text : before)
        list.addRow(text);
    // Row 0 is selected when there are rows and nothing otherwise; addRows must leave either as it
    // is.
    list.setListIndex(0);
    const int selected = list.listIndex();
    list.addRows(added);
    QCOMPARE(list.listCount(), before.size() + added.size());
    QCOMPARE(list.lastIndex(), lastIndex);
    QCOMPARE(list.listIndex(), selected);
    for (int row = 0; row < before.size(); ++row)
        QCOMPARE(list.rows().at(row), QStringList(before.at(row)));
    for (int i = 0; i < added.size(); ++i) {
        const int row = int(before.size()) + i;
        QCOMPARE(list.rows().at(row), added.at(i));
        // Columns 0 to 4 go past both the two shown columns and the longest row, whose missing
        // cells read as empty through value().
        for (int column = 0; column <= 4; ++column)
            QCOMPARE(list.cell(row, column), added.at(i).value(column));
        // The model shows only the shown columns, and these must match the stored cells.
        for (int column = 0; column < list.columnCount(); ++column)
            QCOMPARE(list.model()->index(row, column).data().toString(), added.at(i).value(column));
    }
}

void TestControls::rowsTakenFromAnotherListStayApart()
{
    ListBox source(1, nullptr);
    source.addRows({{"a@example.com", "Ann"}, {"b@example.com"}});
    ListBox copy(1, nullptr);
    copy.addRows(source.rows());
    ListBox firstCells(1, nullptr);
    firstCells.addRows(source.rowsOfColumn(0));
    QCOMPARE(firstCells.rows(), QList<QStringList>({{"a@example.com"}, {"b@example.com"}}));
    // A row without a cell in the column gives an empty string there.
    QCOMPARE(source.rowsOfColumn(1), QList<QStringList>({{"Ann"}, {""}}));

    // Each change below touches one list only; the comparisons show the other two unaffected.
    copy.setCell(0, 1, QStringLiteral("Anne"));
    copy.addRow(QStringLiteral("c@example.com"));
    firstCells.setCell(1, 0, QStringLiteral("changed@example.com"));
    source.removeRow(0);
    QCOMPARE(source.rows(), QList<QStringList>({{"b@example.com"}}));
    QCOMPARE(copy.rows(),
             QList<QStringList>({{"a@example.com", "Anne"}, {"b@example.com"}, {"c@example.com"}}));
    QCOMPARE(firstCells.rows(), QList<QStringList>({{"a@example.com"}, {"changed@example.com"}}));
}

void TestControls::listIndexAndRemoval()
{
    ListBox list(1, nullptr);
    QCOMPARE(list.listIndex(), -1);
    for (const char* text : {"a", "b", "a", "b"})
        list.addRow(QLatin1String(text));
    list.setListIndex(1);
    QCOMPARE(list.listIndex(), 1);
    // Removes the selected row 1, the first "b", leaving the other "b" at the end.
    list.removeRow(list.listIndex());
    QStringList rest;
    for (int row = 0; row < list.listCount(); ++row)
        rest << list.cell(row, 0);
    QCOMPARE(rest, QStringList({"a", "a", "b"}));
    list.setListIndex(-1);
    QCOMPARE(list.listIndex(), -1);
}

void TestControls::dragReorderMovesTheRowWithItsCellsAndSelection_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("lastIndex");
    // Rows a to d, d added last; the dragged row lands just above the target row.
    QTest::newRow("first down to third") << 0 << 2 << "bacd" << 3;
    // Index 4 is below the last row, so a goes to the end and d, added last, moves from 3 to 2.
    QTest::newRow("first below the last") << 0 << 4 << "bcda" << 2;
    QTest::newRow("last up to the top") << 3 << 0 << "dabc" << 0;
    // c lands above b, and its cells in columns 1 and 2 must travel with it.
    QTest::newRow("third up to second") << 2 << 1 << "acbd" << 3;
    QTest::newRow("second onto itself") << 1 << 1 << "abcd" << 3;
}

void TestControls::dragReorderMovesTheRowWithItsCellsAndSelection()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, order);
    QFETCH(int, lastIndex);
    ListBox list(2, nullptr);
    list.setDragReorder(true);
    list.resize(300, 200);
    for (const QChar name : QStringLiteral("abcd")) {
        list.addRow(name);
        list.setCell(list.lastIndex(), 1, name + QStringLiteral(" full"));
        list.setCell(list.lastIndex(), 2, name + QStringLiteral(" hidden"));
    }
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list, Patience));
    const QString dragged = list.cell(from, 0);
    dragRow(&list, from, to);
    QString rows;
    for (int row = 0; row < list.listCount(); ++row) {
        rows += list.cell(row, 0);
        QCOMPARE(list.cell(row, 1), list.cell(row, 0) + QStringLiteral(" full"));
        QCOMPARE(list.cell(row, 2), list.cell(row, 0) + QStringLiteral(" hidden"));
        QCOMPARE(list.model()->index(row, 0).data().toString(), list.cell(row, 0));
    }
    QCOMPARE(rows, order);
    // The selection moves with the dragged row and stays a single row.
    QCOMPARE(list.cell(list.listIndex(), 0), dragged);
    QCOMPARE(list.selectionModel()->selectedRows().size(), 1);
    QCOMPARE(list.lastIndex(), lastIndex);
    QCOMPARE(list.cell(list.lastIndex(), 0), QStringLiteral("d"));
}

void TestControls::sortsOnlyWithASortColumn()
{
    ListBox list(2, nullptr);
    for (const char* text : {"c", "a", "b"})
        list.addRow(QLatin1String(text));
    list.setCell(0, 2, QStringLiteral("hidden c"));
    // With no sort column, sort leaves c first; once column 0 is set, sort orders a, b, c, and the
    // hidden cell of c moves with its row.
    QCOMPARE(list.sortedColumn(), -1);
    list.sort();
    QCOMPARE(list.cell(0, 0), QStringLiteral("c"));
    list.setSortedColumn(0);
    list.sort();
    QCOMPARE(list.cell(0, 0), QStringLiteral("a"));
    QCOMPARE(list.cell(2, 0), QStringLiteral("c"));
    QCOMPARE(list.cell(2, 2), QStringLiteral("hidden c"));
}

void TestControls::paintHookReceivesRowAndColumn()
{
    ListBox list(1, nullptr);
    list.addRow(QStringLiteral("a"));
    list.addRow(QStringLiteral("b"));
    list.resize(200, 100);
    QList<QPair<int, int>> calls;
    // The hook fills each cell it is called for: even rows with the light colour, odd rows with
    // white.
    list.setCellBackgroundPaintHandler([&](Graphics& g, int row, int column) {
        calls << qMakePair(row, column);
        g.setForeColor(row % 2 ? Qt::white : QColor(0xF1, 0xF5, 0xFA));
        g.fillRect(0, 0, g.width(), g.height());
        return false;
    });
    QImage image(list.size(), QImage::Format_ARGB32);
    list.render(&image);
    QVERIFY(calls.contains(qMakePair(0, 0)));
    QVERIFY(calls.contains(qMakePair(1, 0)));
    const QRect first = list.visualRect(list.model()->index(0, 0));
    // Samples inside row 0's first cell, two pixels in from its right edge and one down. The point
    // is mapped from viewport to list coordinates because render draws the whole widget; row 0 is
    // even, so the pixel should be the light colour.
    QCOMPARE(image.pixelColor(list.viewport()->mapTo(&list, first.topLeft()) + QPoint(first.width() - 2, 1)),
             QColor(0xF1, 0xF5, 0xFA));
}

void TestControls::checkBoxRaisesActionOnEveryChange()
{
    CheckBox box(QStringLiteral("Sound a chime"), nullptr);
    QSignalSpy action(&box, &CheckBox::action);
    // Setting the value it already has raises nothing; each real change, from code or a click,
    // raises action once, and the click turns true to false.
    box.setValue(false);
    QCOMPARE(action.count(), 0);
    box.setValue(true);
    QCOMPARE(action.count(), 1);
    box.setValue(true);
    QCOMPARE(action.count(), 1);
    box.click();
    QCOMPARE(action.count(), 2);
    QCOMPARE(box.value(), false);
}

void TestControls::pushRaisesActionWhileHiddenButNotDisabled()
{
    PushButton button(QStringLiteral("Preferences"), nullptr);
    QSignalSpy action(&button, &PushButton::action);
    // Hidden and moved away, push still raises action; once disabled, it does not.
    button.hide();
    button.move(5, -52);
    button.push();
    QCOMPARE(action.count(), 1);
    button.setEnabled(false);
    button.push();
    QCOMPARE(action.count(), 1);
}

void TestControls::popupRaisesChangeFromCode()
{
    PopupMenu popup(nullptr);
    QSignalSpy change(&popup, &PopupMenu::change);
    popup.addRow(QStringLiteral("- Choose one -"));
    popup.addRow(QStringLiteral("a@example.com"));
    popup.setListIndex(1);
    QCOMPARE(popup.listIndex(), 1);
    QCOMPARE(popup.listCount(), 2);
    // The check asks for at least two changes, not an exact count.
    QVERIFY(change.count() >= 2);
    popup.deleteAllRows();
    // Removing every row leaves no selection.
    QCOMPARE(popup.listIndex(), -1);
}

QTEST_MAIN(TestControls)
#include "TestControls.moc"
