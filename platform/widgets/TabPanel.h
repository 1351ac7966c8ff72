#pragma once

#include <QWidget>

#include <vector>

class QTabBar;

// Tabs over a framed area, one page per tab. Pages are laid out when the panel is made, so that
// controls can be placed on a page straight away in window coordinates.
class TabPanel : public QWidget {
    Q_OBJECT
public:
    TabPanel(const QStringList& captions, const QSize& size, QWidget* parent);

    // The page of a tab, counted from 1 as controls name their tab.
    QWidget* page(int tabPanelIndex) const;
    int count() const { return int(m_pages.size()); }
    // The current tab, counted from 0.
    int value() const;
    void setValue(int index);
    QTabBar* tabBar() const { return m_tabBar; }

signals:
    void change();

private:
    void showPage(int index);

    QTabBar* m_tabBar;
    std::vector<QWidget*> m_pages;
};
