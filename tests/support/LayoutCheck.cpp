/*
 * Checks a built window against a table of expected controls, one LayoutRow at a time.
 * layoutDifference finds the control by name, then compares its class name, its geometry in
 * content-area coordinates, the text shownText reads, its tooltip, its visibility and its enabled
 * state, and gathers every mismatch into one line. shownText decides what to read by trying the
 * widget types in turn.
 */
#include "tests/support/LayoutCheck.h"

#include "platform/widgets/ListBox.h"
#include "platform/widgets/TabPanel.h"
#include "platform/widgets/TextArea.h"
#include "platform/widgets/Window.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTabBar>

QString shownText(const QWidget* widget)
{
    // The casts are tried in this order and the first match wins, so a widget that is both a
    // button and a later type gets the button's text.
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* field = qobject_cast<const QLineEdit*>(widget))
        return field->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title();
    if (const auto* area = qobject_cast<const TextArea*>(widget))
        return area->text();
    QStringList parts;
    // A list whose header is hidden falls through to the empty string; headings Name and Address
    // give Name, a tab, then Address.
    if (const auto* list = qobject_cast<const ListBox*>(widget); list && !list->isHeaderHidden()) {
        for (int column = 0; column < list->columnCount(); ++column)
            parts << list->model()->headerData(column, Qt::Horizontal).toString();
        return parts.join(QLatin1Char('\t'));
    }
    if (const auto* panel = qobject_cast<const TabPanel*>(widget)) {
        for (int tab = 0; tab < panel->count(); ++tab)
            parts << panel->tabBar()->tabText(tab);
        return parts.join(QLatin1Char('\r'));
    }
    return {};
}

QString layoutDifference(const Window& window, const LayoutRow& row)
{
    const auto* widget = qobject_cast<const QWidget*>(window.control(QLatin1String(row.name)));
    if (!widget)
        return QStringLiteral("%1: no such control").arg(QLatin1String(row.name));
    QStringList differences;
    if (qstrcmp(widget->metaObject()->className(), row.kind) != 0)
        differences << QStringLiteral("kind %1").arg(QLatin1String(widget->metaObject()->className()));
    const QRect expected(row.left, row.top, row.width, row.height);
    // The top-left corner is mapped into the window's content widget, so a control nested in a
    // group box or tab is compared in the row's coordinates, not its parent's.
    const QRect actual(widget->mapTo(window.content(), QPoint(0, 0)), widget->size());
    if (actual != expected)
        differences << QStringLiteral("geometry %1,%2 %3x%4")
                           .arg(actual.left())
                           .arg(actual.top())
                           .arg(actual.width())
                           .arg(actual.height());
    if (shownText(widget) != QString::fromUtf8(row.text))
        differences << QStringLiteral("text \"%1\"").arg(shownText(widget));
    if (widget->toolTip() != QString::fromUtf8(row.helpTag))
        differences << QStringLiteral("help tag \"%1\"").arg(widget->toolTip());
    // Hidden equal to visible means the two disagree; isHidden is the control's own flag, so a
    // control inside a hidden parent can still count as visible.
    if (widget->isHidden() == row.visible)
        differences << QStringLiteral("visible %1").arg(!widget->isHidden());
    if (widget->isEnabled() != row.enabled)
        differences << QStringLiteral("enabled %1").arg(widget->isEnabled());
    // Empty means every property agreed; otherwise the row's name leads, e.g. "Send: kind
    // QPushButton, geometry 10,20 80x24".
    if (differences.isEmpty())
        return QString();
    return QLatin1String(row.name) + QStringLiteral(": ") + differences.join(QStringLiteral(", "));
}
