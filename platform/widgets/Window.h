#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <QPoint>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class MenuBar;
class MenuItem;
class QMainWindow;
class QMoveEvent;
class QWidget;
class Toolbar;

// The window edges a control keeps its distance to when the window is resized.
enum Lock { LockLeft = 1, LockTop = 2, LockRight = 4, LockBottom = 8 };

// A top-level window whose controls sit at fixed positions in a content area. Left, top, width
// and height are those of the content area in screen pixels; the menu bar and the toolbar lie
// above it. Controls are registered by name and placed in window coordinates, also when they
// sit inside a group box or a tab page, and may lie outside the content area, out of sight.
class Window : public QObject {
    Q_OBJECT
public:
    Window();
    ~Window() override;

    QMainWindow* frame() const { return m_frame; }
    QWidget* content() const { return m_content; }

    QString title() const;
    void setTitle(const QString& title);
    void setContentSize(int width, int height);
    // The limits of the content area; the window manager is given those of the whole window, so
    // that it offers no size beyond them.
    void setMinimumContentSize(int width, int height);
    void setMaximumContentSize(int width, int height);
    // The boxes the window manager offers in the title bar. A window without a minimise or
    // maximise box is put back at once when a window manager that shows the box anyway minimises
    // or maximises it; no window goes full screen.
    void setFrameButtons(bool closeBox, bool minimizeBox, bool maximizeBox);
    // A modal window is a dialog: it takes all input while it shows, the other windows wait until
    // it closes, and the window manager keeps it over the window that was in front when it showed.
    void setModal(bool modal);

    int left() const;
    int top() const;
    int width() const;
    int height() const;
    void setLeft(int left);
    void setTop(int top);
    void setHeight(int height);
    // How far the toolbar, while it shows, pushes the content area down.
    int toolbarHeight() const;

    void show();
    void hide();
    bool isVisible() const;
    void close();
    // Closed, and so on its way out: a handler that waited may find its window closed meanwhile.
    bool isClosed() const { return m_closing; }

    void setMenuBar(MenuBar* bar);
    MenuBar* menuBar() const { return m_menuBar; }
    MenuItem* menuItem(const QString& name) const;
    void bindMenuHandler(const QString& itemName, std::function<bool()> handler);
    bool hasMenuHandler(const QString& itemName) const;
    bool runMenuHandler(const QString& itemName);
    // The framework's menu update: resets the items, then raises EnableMenuItems.
    void updateMenus();

    void setToolbar(Toolbar* toolbar);

    void addControl(const QString& name, QObject* control);
    QObject* control(const QString& name) const;
    const std::vector<QObject*>& controls() const { return m_controlOrder; }
    // Places a widget at window coordinates; a widget inside a container (group box, tab page)
    // is still given the coordinates of the window's content area.
    void place(QWidget* widget, int left, int top, int width, int height, int locks = LockLeft | LockTop);

    // Whether building the window shows it.
    void setLaidOutVisible(bool visible) { m_laidOutVisible = visible; }
    // The last step of building: the Open events of the controls in creation order, then the
    // window's own; a window laid out visible shows as soon as the event loop runs.
    void finishBuilding();

    static Window* frontmost();

signals:
    void closed();

protected:
    virtual void onOpen() {}
    virtual bool onCloseRequest() { return true; }
    virtual void onClose() {}
    // Raised when the user (or the window manager) has moved the window; not when the program
    // itself placed it.
    virtual void onMoved() {}
    virtual void onResizing() {}
    virtual void onResized() {}
    virtual void onEnableMenuItems() {}
    virtual bool onKeyDown(const QString& key);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Anchored {
        QPointer<QWidget> widget;
        int locks;
        int rightMargin;
        int bottomMargin;
        int height;
    };

    void settleLayout() const;
    QPoint contentOffset() const;
    void applyWindowFlags();
    void applySizeLimits();
    void moveFrameTo(const QPoint& position);
    void frameMoved(const QMoveEvent& event);
    void keepAllowedState();
    void activate();
    void relayoutAnchored();
    void buildMenuBar();

    QMainWindow* m_frame;
    QWidget* m_content;
    MenuBar* m_menuBar = nullptr;
    Toolbar* m_toolbar = nullptr;
    std::map<QString, std::function<bool()>> m_menuHandlers;
    std::map<QString, QObject*> m_controls;
    std::vector<QObject*> m_controlOrder;
    std::vector<Anchored> m_anchored;
    // Where the window was last seen: a report of the same place is no move.
    std::optional<QPoint> m_position;
    // Where the program has moved the shown frame, oldest first, until the window system reports it
    // there: each of setLeft and setTop is a move of its own, and the report of the first may come
    // after the second has moved the frame on.
    QList<QPoint> m_movesToBeReported;
    bool m_closeBox = true;
    bool m_minimizeBox = true;
    bool m_maximizeBox = true;
    bool m_modal = false;
    bool m_closing = false;
    bool m_laidOutVisible = true;
    bool m_showPending = false;
};
