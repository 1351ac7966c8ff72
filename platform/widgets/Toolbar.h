#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class Picture;
class QAction;
class QToolBar;

// One button of a toolbar. Style 0 is a push button with its icon over its caption; style 5 is a
// flexible space that pushes the buttons after it to the far end and takes no clicks.
class ToolButton {
public:
    ToolButton();

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    int style() const { return m_style; }
    void setStyle(int style) { m_style = style; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QString helpTag() const { return m_helpTag; }
    void setHelpTag(const QString& tag);
    std::shared_ptr<Picture> icon() const { return m_icon; }
    void setIcon(std::shared_ptr<Picture> icon);

private:
    friend class Toolbar;
    QString m_name;
    int m_style = 0;
    bool m_enabled = true;
    QString m_caption;
    QString m_helpTag;
    std::shared_ptr<Picture> m_icon;
    QAction* m_action = nullptr;
};

// A window's toolbar. It lies in the window's toolbar area while it is visible and placed within
// the window (left between 0 and the window's width); laid out elsewhere it is out of sight.
class Toolbar : public QObject {
    Q_OBJECT
public:
    Toolbar();
    ~Toolbar() override;

    void append(std::unique_ptr<ToolButton> button);
    int count() const { return int(m_buttons.size()); }
    ToolButton* item(int index) const { return m_buttons.at(std::size_t(index)).get(); }

    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    int left() const { return m_left; }
    int top() const { return m_top; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    void setLeft(int left);
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height) { m_height = height; }

    QToolBar* widget() const { return m_widget; }
    // Whether the toolbar shows in its window now.
    bool isShown() const;
    void setWindowWidth(int width);

signals:
    void action(ToolButton* item);

private:
    void updateShown();

    QToolBar* m_widget;
    std::vector<std::unique_ptr<ToolButton>> m_buttons;
    bool m_visible = false;
    int m_left = 0;
    int m_top = 0;
    int m_width = 100;
    int m_height = 60;
    int m_windowWidth = 0;
};
