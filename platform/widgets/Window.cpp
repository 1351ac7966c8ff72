/*
 * Wraps a QMainWindow whose central widget is the content area. It converts the program's
 * content-based geometry to frame geometry and back, builds Qt menus from MenuItem trees, and
 * routes frame and content events through one event filter into virtual hooks. A static list of
 * all windows and a guarded pointer to the last activated one serve frontmost. Frame moves made by
 * the program are queued, so their spontaneous reports are not raised as the user's moves. Closing
 * runs onCloseRequest, onClose and closed once, then deletes the object when the event loop is
 * idle.
 */
#include "platform/widgets/Window.h"

#include "platform/core/EventLoopWait.h"
#include "platform/widgets/MenuDispatcher.h"
#include "platform/widgets/MenuItem.h"
#include "platform/widgets/Toolbar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMoveEvent>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <algorithm>

namespace {

std::vector<Window*>& allWindows()
{
    // Each Window adds itself here in its constructor and removes itself in its destructor.
    static std::vector<Window*> windows;
    return windows;
}

QPointer<Window>& lastActivated()
{
    // The QPointer becomes null when its window is destroyed, so frontmost never returns a deleted
    // window.
    static QPointer<Window> window;
    return window;
}

void resetMenuItems(MenuItem* item, const Window* window)
{
    for (int i = 0; i < item->count(); ++i) {
        MenuItem* child = item->item(i);
        // Submenus are always enabled. A leaf is enabled only when it auto-enables and has a
        // handler in the window or the application, or when it is Quit. Separators are left as
        // they are.
        if (child->count() > 0) {
            child->setEnabled(true);
            resetMenuItems(child, window);
        } else if (!child->isSeparator()) {
            const QString name = child->name();
            const bool handled = window->hasMenuHandler(name) ||
                                 MenuDispatcher::hasApplicationHandler(name) ||
                                 child->kind() == MenuItem::Kind::Quit;
            child->setEnabled(child->autoEnable() && handled);
        }
    }
}

void addMenuItems(QMenu* menu, MenuItem* item, Window* window);

QMenu* makeMenu(QWidget* parent, MenuItem* item, Window* window)
{
    auto* menu = new QMenu(item->text(), parent);
    menu->menuAction()->setEnabled(item->enabled());
    // After the menu is built, the submenu's enabled state keeps following its MenuItem.
    QObject::connect(item, &MenuItem::enabledChanged, menu->menuAction(), &QAction::setEnabled);
    // Menu states are refreshed just before each menu opens, not only when the window is
    // activated.
    QObject::connect(menu, &QMenu::aboutToShow, window, &Window::updateMenus);
    addMenuItems(menu, item, window);
    return menu;
}

void addMenuItems(QMenu* menu, MenuItem* item, Window* window)
{
    for (int i = 0; i < item->count(); ++i) {
        MenuItem* child = item->item(i);
        // Leaf items add the QAction the MenuItem provides, so changes to that action show in the
        // menu.
        if (child->count() > 0)
            menu->addMenu(makeMenu(menu, child, window));
        else if (child->isSeparator())
            menu->addSeparator();
        else
            menu->addAction(child->action());
    }
}

} // namespace

Window::Window() : m_frame(new QMainWindow), m_content(new QWidget)
{
    allWindows().push_back(this);
    m_frame->setCentralWidget(m_content);
    // Both objects are filtered; eventFilter tells them apart by the watched object.
    m_frame->installEventFilter(this);
    m_content->installEventFilter(this);
}

Window::~Window()
{
    std::erase(allWindows(), this);
    // The toolbar goes first: after setToolbar its widget is a child of the frame, and deleting it
    // first removes it from the frame before the frame deletes its children.
    delete m_toolbar;
    delete m_frame;
}

QString Window::title() const
{
    return m_frame->windowTitle();
}

void Window::setTitle(const QString& title)
{
    m_frame->setWindowTitle(title);
}

void Window::settleLayout() const
{
    // A hidden window lays out its menu bar and toolbar only when asked; positions and sizes of the
    // content area depend on it.
    if (QLayout* layout = m_frame->layout())
        layout->activate();
}

QPoint Window::contentOffset() const
{
    settleLayout();
    return m_content->mapTo(m_frame, QPoint(0, 0));
}

void Window::setContentSize(int width, int height)
{
    settleLayout();
    // Chrome is what the frame adds around the content. Example: frame 420x330 and content 400x280
    // give 20x50, so setContentSize(500, 300) resizes the frame to 520x350.
    const QSize chrome = m_frame->size() - m_content->size();
    m_content->resize(width, height);
    m_frame->resize(width + chrome.width(), height + chrome.height());
    // Settling again makes the layout apply the new frame size to the content before callers read
    // width or height.
    settleLayout();
}

void Window::setMinimumContentSize(int width, int height)
{
    m_content->setMinimumSize(width, height);
    applySizeLimits();
}

void Window::setMaximumContentSize(int width, int height)
{
    m_content->setMaximumSize(width, height);
    applySizeLimits();
}

// The window manager sees only the whole window: its limits are the content's plus the menu bar
// and the toolbar above it.
void Window::applySizeLimits()
{
    // The content offset is the space taken by the menu bar and toolbar above the content and by
    // anything to its left.
    const QPoint chrome = contentOffset();
    const QSize above(chrome.x(), chrome.y());
    const QSize largest(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // By default the content's maximum is QWIDGETSIZE_MAX; adding the offset would go past it, so
    // each sum is capped.
    m_frame->setMinimumSize((m_content->minimumSize() + above).boundedTo(largest));
    m_frame->setMaximumSize((m_content->maximumSize() + above).boundedTo(largest));
}

void Window::setFrameButtons(bool closeBox, bool minimizeBox, bool maximizeBox)
{
    m_closeBox = closeBox;
    m_minimizeBox = minimizeBox;
    m_maximizeBox = maximizeBox;
    applyWindowFlags();
}

void Window::setModal(bool modal)
{
    m_modal = modal;
    applyWindowFlags();
    // Flags are set before modality. setWindowFlags also turns a modal window into a Qt::Dialog.
    m_frame->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
}

void Window::applyWindowFlags()
{
    // CustomizeWindowHint drops the default title-bar buttons, so only the boxes added below
    // appear.
    Qt::WindowFlags flags =
        (m_modal ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (m_closeBox)
        flags |= Qt::WindowCloseButtonHint;
    if (m_minimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    if (m_maximizeBox)
        flags |= Qt::WindowMaximizeButtonHint;
    m_frame->setWindowFlags(flags);
}

int Window::left() const
{
    // Example: frame at x 100 with content offset (0, 60) gives left 100, and top is the frame's y
    // plus 60.
    return m_frame->geometry().x() + contentOffset().x();
}

int Window::top() const
{
    return m_frame->geometry().y() + contentOffset().y();
}

int Window::width() const
{
    return m_content->width();
}

int Window::height() const
{
    return m_content->height();
}

void Window::setLeft(int left)
{
    // The inverse of left(): the frame moves by the content offset, and its y stays the same.
    moveFrameTo(QPoint(left - contentOffset().x(), m_frame->geometry().y()));
}

void Window::setTop(int top)
{
    moveFrameTo(QPoint(m_frame->geometry().x(), top - contentOffset().y()));
}

void Window::moveFrameTo(const QPoint& position)
{
    QRect geometry = m_frame->geometry();
    geometry.moveTopLeft(position);
    // Only a move of a shown frame to a new place is queued; a move that does not change the
    // position will get no report to match.
    if (m_frame->isVisible() && geometry.topLeft() != m_frame->geometry().topLeft())
        m_movesToBeReported.append(geometry.topLeft());
    m_frame->setGeometry(geometry);
}

// Qt delivers the program's own moves itself, at once or, for a hidden window, when it shows; what
// the window system reports on its own (spontaneously) is the user's move or the window manager's,
// wherever it ends, or the report of a move the program made to a shown window.
void Window::frameMoved(const QMoveEvent& event)
{
    const QPoint position = m_frame->geometry().topLeft();
    bool ownMove = !event.spontaneous();
    if (event.spontaneous()) {
        // Reports come in the order of the moves; one that matches none is a move from outside,
        // after which no earlier move of the program's is still to be reported.
        const qsizetype reported = m_movesToBeReported.indexOf(position);
        ownMove = reported >= 0;
        // Example: with queued [A, B], a report at B finds index 1 and removes both, so it is the
        // program's own move. A report at C finds -1 and clears the whole queue, so it is a move
        // from outside.
        m_movesToBeReported.remove(0, ownMove ? reported + 1 : m_movesToBeReported.size());
    }
    // m_position is empty at first, so the first report is always recorded. The program's own
    // moves update it too, but they do not raise onMoved.
    if (position == m_position)
        return;
    m_position = position;
    if (!ownMove)
        onMoved();
}

void Window::setHeight(int height)
{
    setContentSize(width(), height);
}

int Window::toolbarHeight() const
{
    if (!m_toolbar || !m_toolbar->widget()->isVisibleTo(m_frame))
        return 0;
    // Example: menu bar 25 high, toolbar top at 25, content at y 85: the toolbar accounts for 60
    // pixels.
    return contentOffset().y() - m_toolbar->widget()->geometry().top();
}

void Window::show()
{
    m_showPending = false;
    // Only a modal window that is not shown yet takes the window in front as its transient parent.
    if (m_modal && !m_frame->isVisible()) {
        Window* owner = frontmost();
        if (owner && owner != this) {
            // winId creates the native window so that windowHandle is not null.
            m_frame->winId();
            m_frame->windowHandle()->setTransientParent(owner->m_frame->windowHandle());
        }
    }
    m_frame->show();
    m_frame->raise();
    activate();
}

void Window::activate()
{
    // Qt counts a dialog as active while the window it belongs to is, and would not ask for it.
    if (QWindow* handle = m_frame->windowHandle())
        handle->requestActivate();
}

// Undoes what the window manager did against the window's boxes, once the state has settled.
void Window::keepAllowedState()
{
    // Full screen is always undone; minimised or maximised is undone only when the matching box is
    // off.
    Qt::WindowStates unwanted = Qt::WindowFullScreen;
    if (!m_minimizeBox)
        unwanted |= Qt::WindowMinimized;
    if (!m_maximizeBox)
        unwanted |= Qt::WindowMaximized;
    if (!(m_frame->windowState() & unwanted))
        return;
    // The fix waits a turn of the event loop for the state to settle. The lambda checks again,
    // because the state may have changed or the window may have been hidden in the meantime.
    QTimer::singleShot(0, this, [this, unwanted] {
        if (!(m_frame->windowState() & unwanted) || !m_frame->isVisible())
            return;
        m_frame->setWindowState(m_frame->windowState() & ~unwanted);
        m_frame->show();
        m_frame->raise();
        activate();
    });
}

void Window::hide()
{
    // Clearing the flag cancels a show that finishBuilding has scheduled but not yet run.
    m_showPending = false;
    m_frame->hide();
}

bool Window::isVisible() const
{
    return m_frame->isVisible();
}

void Window::close()
{
    m_frame->close();
}

void Window::setMenuBar(MenuBar* bar)
{
    m_menuBar = bar;
    buildMenuBar();
}

void Window::buildMenuBar()
{
    QMenuBar* menuBar = m_frame->menuBar();
    // Clearing first means a new bar replaces the old menus instead of adding to them.
    menuBar->clear();
    for (int i = 0; i < m_menuBar->count(); ++i)
        menuBar->addMenu(makeMenu(menuBar, m_menuBar->item(i), this));
}

MenuItem* Window::menuItem(const QString& name) const
{
    return m_menuBar ? m_menuBar->lookup(name) : nullptr;
}

void Window::bindMenuHandler(const QString& itemName, std::function<bool()> handler)
{
    // Binding a name again replaces the earlier handler.
    m_menuHandlers[itemName] = std::move(handler);
}

bool Window::hasMenuHandler(const QString& itemName) const
{
    return m_menuHandlers.count(itemName) > 0;
}

bool Window::runMenuHandler(const QString& itemName)
{
    auto it = m_menuHandlers.find(itemName);
    // Returns false when no handler is bound or when the handler itself returns false.
    return it != m_menuHandlers.end() && it->second();
}

void Window::updateMenus()
{
    if (!m_menuBar)
        return;
    resetMenuItems(m_menuBar, this);
    // The subclass hook runs last, so it has the final say over any item.
    MenuDispatcher::enableEditItems(m_menuBar);
    onEnableMenuItems();
}

void Window::setToolbar(Toolbar* toolbar)
{
    m_toolbar = toolbar;
    // Adding the widget gives it a parent, so Toolbar starts applying its visibility. The size
    // limits are recomputed because the toolbar moves the content down.
    m_frame->addToolBar(Qt::TopToolBarArea, toolbar->widget());
    toolbar->setWindowWidth(width());
    applySizeLimits();
}

void Window::addControl(const QString& name, QObject* control)
{
    control->setObjectName(name);
    m_controls[name] = control;
    // The order list keeps creation order for the Open events in finishBuilding.
    m_controlOrder.push_back(control);
}

QObject* Window::control(const QString& name) const
{
    auto it = m_controls.find(name);
    return it == m_controls.end() ? nullptr : it->second;
}

void Window::place(QWidget* widget, int left, int top, int width, int height, int locks)
{
    QPoint origin;
    // A widget inside a container is placed relative to that container. Example: a group box at
    // (20, 40) in the content and place(w, 30, 60, ...) give a local position of (10, 20).
    if (QWidget* container = widget->parentWidget(); container && container != m_content)
        origin = container->mapTo(m_content, QPoint(0, 0));
    widget->setGeometry(left - origin.x(), top - origin.y(), width, height);
    if (locks & (LockRight | LockBottom)) {
        // Margins are measured against the content size at placement. Example: content 400 wide,
        // left 300, width 80 gives rightMargin 20.
        m_anchored.push_back({widget, locks, m_content->width() - (left + width),
                              m_content->height() - (top + height), height});
    }
}

void Window::relayoutAnchored()
{
    const int contentWidth = m_content->width();
    const int contentHeight = m_content->height();
    for (const Anchored& anchored : m_anchored) {
        QWidget* widget = anchored.widget;
        // An anchored widget that has been deleted leaves a null QPointer and is skipped.
        if (!widget)
            continue;
        QRect geometry = widget->geometry();
        // QRect's right and bottom are inclusive, hence the -1. Example: content 500 wide with
        // margin 20 gives right 479, so the widget ends 20 pixels from the edge. When both
        // opposite locks are set the widget stretches; otherwise it moves.
        if (anchored.locks & LockBottom) {
            if (anchored.locks & LockTop)
                geometry.setBottom(contentHeight - anchored.bottomMargin - 1);
            else
                geometry.moveBottom(contentHeight - anchored.bottomMargin - 1);
        }
        if (anchored.locks & LockRight) {
            if (anchored.locks & LockLeft)
                geometry.setRight(contentWidth - anchored.rightMargin - 1);
            else
                geometry.moveRight(contentWidth - anchored.rightMargin - 1);
        }
        widget->setGeometry(geometry);
    }
}

void Window::finishBuilding()
{
    for (QObject* control : m_controlOrder) {
        // Only controls that declare an opened() signal get it, and it runs directly, so their
        // handlers finish before onOpen.
        if (control->metaObject()->indexOfSignal("opened()") >= 0)
            QMetaObject::invokeMethod(control, "opened", Qt::DirectConnection);
    }
    onOpen();
    // Shown once control is back in the event loop, so that whatever places the new window right
    // after building it does so before it appears.
    if (m_laidOutVisible) {
        m_showPending = true;
        QTimer::singleShot(0, this, [this] {
            if (m_showPending)
                show();
        });
    }
}

Window* Window::frontmost()
{
    // The active Qt window is matched to one of our frames. Failing that, the last activated
    // window counts only while it is visible.
    if (QWidget* active = QApplication::activeWindow()) {
        for (Window* window : allWindows()) {
            if (window->m_frame == active)
                return window;
        }
    }
    Window* last = lastActivated();
    return last && last->isVisible() ? last : nullptr;
}

bool Window::onKeyDown(const QString&)
{
    return false;
}

bool Window::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content) {
        // The content area moves within the window when the toolbar comes or goes.
        if (event->type() == QEvent::Move)
            applySizeLimits();
        // On every resize, anchored controls are moved first and the toolbar learns the new width;
        // then onResizing and onResized are raised one right after the other.
        if (event->type() == QEvent::Resize) {
            relayoutAnchored();
            if (m_toolbar)
                m_toolbar->setWindowWidth(width());
            onResizing();
            onResized();
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::Move:
        frameMoved(*static_cast<QMoveEvent*>(event));
        break;
    case QEvent::WindowStateChange:
        keepAllowedState();
        break;
    case QEvent::WindowActivate:
        // Activation records the window for frontmost and refreshes its menus.
        lastActivated() = this;
        updateMenus();
        break;
    case QEvent::KeyPress:
        // A key press is consumed only when onKeyDown returns true, which the base version never
        // does.
        return onKeyDown(static_cast<QKeyEvent*>(event)->text());
    case QEvent::Close: {
        auto* close = static_cast<QCloseEvent*>(event);
        // A close while already closing, or one refused by onCloseRequest, is ignored; returning
        // true keeps the frame from handling the event.
        if (m_closing || !onCloseRequest()) {
            close->ignore();
            return true;
        }
        m_closing = true;
        onClose();
        emit closed();
        // The event is still being delivered to this object, so deletion waits until the event
        // loop is idle.
        EventLoopWait::deleteWhenIdle(this);
        break;
    }
    default:
        break;
    }
    return false;
}
