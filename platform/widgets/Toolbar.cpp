/*
 * ToolButton stores its settings itself and forwards them to its QAction once Toolbar::append has
 * made one, so a button can be set up before or after it is appended. Toolbar owns the buttons and
 * a QToolBar that starts hidden. A flexible space becomes an expanding spacer widget; every other
 * button becomes an action whose trigger raises action with that button. Whether the bar shows
 * depends on visibility, left, top and the window's width, and it is applied only once a window
 * has taken the widget.
 */
#include "platform/widgets/Toolbar.h"

#include "platform/widgets/Picture.h"

#include <QAction>
#include <QSizePolicy>
#include <QToolBar>
#include <QWidget>

namespace {
// A button of this style gets no QAction, so its setters change only the stored fields.
constexpr int FlexibleSpaceStyle = 5;
}

ToolButton::ToolButton() = default;

void ToolButton::setEnabled(bool on)
{
    m_enabled = on;
    if (m_action)
        m_action->setEnabled(on);
}

void ToolButton::setCaption(const QString& caption)
{
    m_caption = caption;
    if (m_action)
        m_action->setText(caption);
}

void ToolButton::setHelpTag(const QString& tag)
{
    m_helpTag = tag;
    if (m_action)
        m_action->setToolTip(tag);
}

void ToolButton::setIcon(std::shared_ptr<Picture> icon)
{
    m_icon = std::move(icon);
    if (m_action)
        m_action->setIcon(m_icon ? QIcon(m_icon->pixmap()) : QIcon());
}

Toolbar::Toolbar() : m_widget(new QToolBar)
{
    m_widget->setMovable(false);
    m_widget->setFloatable(false);
    m_widget->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_widget->setIconSize(QSize(32, 32));
    // With the toggle action disabled, the user cannot hide the bar from the toolbar area's
    // context menu.
    m_widget->toggleViewAction()->setEnabled(false);
    m_widget->hide();
}

Toolbar::~Toolbar()
{
    // The widget is created without a parent, so the toolbar deletes it itself.
    delete m_widget;
}

void Toolbar::append(std::unique_ptr<ToolButton> button)
{
    ToolButton* raw = button.get();
    m_buttons.push_back(std::move(button));
    if (raw->style() == FlexibleSpaceStyle) {
        auto* spacer = new QWidget(m_widget);
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        m_widget->addWidget(spacer);
        return;
    }
    raw->m_action = m_widget->addAction(raw->caption());
    raw->m_action->setToolTip(raw->helpTag());
    raw->m_action->setEnabled(raw->enabled());
    // Calling setIcon again turns the stored Picture into the new action's icon; a null picture
    // gives an empty icon.
    raw->setIcon(raw->icon());
    // The raw pointer stays valid as long as the toolbar, because m_buttons owns the button.
    connect(raw->m_action, &QAction::triggered, this, [this, raw] { emit action(raw); });
}

void Toolbar::setVisible(bool visible)
{
    m_visible = visible;
    updateShown();
}

void Toolbar::setLeft(int left)
{
    m_left = left;
    updateShown();
}

void Toolbar::setTop(int top)
{
    m_top = top;
    updateShown();
}

void Toolbar::setWidth(int width)
{
    m_width = width;
}

void Toolbar::setWindowWidth(int width)
{
    m_windowWidth = width;
    updateShown();
}

bool Toolbar::isShown() const
{
    // Example with a window width of 400: left 0 to 399 with top 0 or less shows the bar; left -1,
    // left 400 or top 10 hides it. Width is not part of the test, which is why setWidth does not
    // update.
    return m_visible && m_left >= 0 && m_left < m_windowWidth && m_top <= 0;
}

void Toolbar::updateShown()
{
    // Until a window takes it, showing the widget would make a window of its own.
    if (m_widget->parentWidget())
        m_widget->setVisible(isShown());
}
