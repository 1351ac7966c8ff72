/*
 * Builds a fixed-size tab panel: a tab bar across the top, a styled frame beneath it, and one
 * plain page per caption, all stacked in the same rectangle. Only the current tab's page is
 * visible, and each tab switch shows the new page and then raises change.
 */
#include "platform/widgets/TabPanel.h"

#include <QFrame>
#include <QTabBar>

namespace {
constexpr int TabBarHeight = 26;
}

TabPanel::TabPanel(const QStringList& captions, const QSize& size, QWidget* parent)
    : QWidget(parent), m_tabBar(new QTabBar(this))
{
    resize(size);
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    for (const QString& caption : captions)
        m_tabBar->addTab(caption);
    m_tabBar->setGeometry(0, 0, size.width(), TabBarHeight);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    // The frame starts one pixel above the tab bar's bottom so its top edge lies under the tabs;
    // lowering it keeps it behind the pages.
    frame->setGeometry(0, TabBarHeight - 1, size.width(), size.height() - TabBarHeight + 1);
    frame->lower();

    for (int i = 0; i < captions.size(); ++i) {
        auto* page = new QWidget(this);
        page->setGeometry(0, TabBarHeight, size.width(), size.height() - TabBarHeight);
        m_pages.push_back(page);
    }
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        showPage(index);
        emit change();
    });
    // Pages are created visible, so this hides all but the first. With no captions, no page shows.
    showPage(0);
}

QWidget* TabPanel::page(int tabPanelIndex) const
{
    // Tab 1 is m_pages[0]; an index of 0 or above count() throws std::out_of_range from at().
    return m_pages.at(std::size_t(tabPanelIndex - 1));
}

int TabPanel::value() const
{
    return m_tabBar->currentIndex();
}

void TabPanel::setValue(int index)
{
    m_tabBar->setCurrentIndex(index);
}

void TabPanel::showPage(int index)
{
    for (int i = 0; i < int(m_pages.size()); ++i)
        m_pages[std::size_t(i)]->setVisible(i == index);
}
