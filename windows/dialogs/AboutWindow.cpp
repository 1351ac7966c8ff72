/*
 * Builds the fixed 456 by 500 modal About window with no frame boxes. Its labels and icon canvas
 * sit inside a group box, and a Close button sits below it. On Open, the texts are filled in from
 * App and the window is placed over the owner window supplied through Owner, which is told when
 * About opens and closes. The web-site label behaves as a link and opens its own text as a URL
 * when pressed. AboutWindow() returns the one implicit instance.
 */
#include "windows/dialogs/AboutWindow.h"

#include "BuildSettings.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/NamedPictures.h"
#include "platform/core/Text.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Desktop.h"
#include "platform/widgets/ImplicitInstance.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/PushButton.h"

#include <QGroupBox>
#include <QUrl>

AboutWindow::AboutWindow()
{
    setMenuBar(&MenuBar1());
    setContentSize(456, 500);
    setMinimumContentSize(456, 500);
    setMaximumContentSize(456, 500);
    // No close, minimise or maximise box: the Close button is the way out that this code offers.
    setFrameButtons(false, false, false);
    setModal(true);
    setLaidOutVisible(true);

    QWidget* area = content();
    GroupBox1 = new QGroupBox(QString(), area);
    addControl(QStringLiteral("GroupBox1"), GroupBox1);
    place(GroupBox1, 32, 36, 390, 404, 0);

    // Each label is a child of the group box, with 12-point text, and is registered under its name
    // before it is placed.
    auto label = [&](Label*& control, const char* name, const QString& text, int l, int t, int w, int h) {
        control = new Label(text, GroupBox1);
        control->setTextSize(12);
        addControl(QLatin1String(name), control);
        place(control, l, t, w, h, 0);
    };
    // Left empty here; Event_Open fills it from the application's title.
    label(StaticText1, "StaticText1", QString(), 55, 250, 346, 20);
    label(StaticText2, "StaticText2", QStringLiteral("Ostrevin"), 55, 295, 120, 20);
    StaticText2->setBold(true);

    Canvas1 = new Canvas(GroupBox1);
    addControl(QStringLiteral("Canvas1"), Canvas1);
    place(Canvas1, 85, 80, 128, 128, 0);
    Canvas1->setBackdrop(Icon_128());

    // Filled in Event_Open with the title and version; word wrap lets that text break within its
    // 145-pixel width.
    label(StaticText0, "StaticText0", QString(), 245, 80, 145, 60);
    StaticText0->setWordWrap(true);
    StaticText0->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label's text is the web site itself, and MouseDown opens that text as a URL, so it must
    // stay a valid address.
    label(StaticText3, "StaticText3", QString::fromUtf8(BuildSettings::WebSite), 55, 315, 308, 20);
    // Open shows the link in plain black, without underline; the mouse-enter and mouse-exit
    // handlers switch the link look on and off.
    connect(StaticText3, &Label::opened, this, &AboutWindow::StaticText3_Open);
    connect(StaticText3, &Label::mousePressed, this, &AboutWindow::StaticText3_MouseDown);
    connect(StaticText3, &Label::mouseEntered, this, &AboutWindow::StaticText3_MouseEnter);
    connect(StaticText3, &Label::mouseExited, this, &AboutWindow::StaticText3_MouseExit);
    // Two lines: the line break is this system's.
    label(StaticText4, "StaticText4",
          QStringLiteral("Mail is a product of Apple, Inc.") + Text::endOfLine() +
              QStringLiteral("Address Book is a product of Apple, Inc."),
          52, 390, 350, 40);
    StaticText4->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    CloseAbout = new PushButton(QStringLiteral("Close"), area);
    addControl(QStringLiteral("CloseAbout"), CloseAbout);
    place(CloseAbout, 190, 458, 76, 20, 0);
    connect(CloseAbout, &PushButton::action, this, &AboutWindow::CloseAbout_Action);
}

void AboutWindow::Event_Open()
{
    setTitle(QStringLiteral("About ") + App().AppTitle);
    // Reads title() just after it is set, so the text begins "About " plus the application title,
    // then a blank line and the version.
    StaticText0->setText(title() + Text::endOfLine() + Text::endOfLine() + QStringLiteral("Version ") +
                         App().longVersion());
    StaticText1->setText(App().AppTitle + QStringLiteral(" is developed in association with"));
    const Window& owner = Owner.window();
    // The owner's top is its content's top, and its toolbar lies above that. With the toolbar
    // shown, About lines up with the toolbar instead: an owner top of 100 and a toolbar height of
    // 40 give 60.
    setTop(Owner.toolbarShown() ? owner.top() - owner.toolbarHeight() : owner.top());
    // Centred over the owner: an owner width of 600 at left 50 gives (600 - 456) / 2 + 50 = 122.
    setLeft(Text::toInt32(double(owner.width() - width()) / 2.0 + double(owner.left())));
    // Reported only after the window is filled in and placed.
    Owner.aboutOpen(true);
}

void AboutWindow::Event_Close()
{
    Owner.aboutOpen(false);
}

void AboutWindow::CloseAbout_Action()
{
    // The owner is shown again before About closes.
    Owner.window().show();
    close();
}

void AboutWindow::StaticText3_Open()
{
    StaticText3->setUnderline(false);
    StaticText3->setTextColor(QColor(0, 0, 0));
}

void AboutWindow::StaticText3_MouseEnter()
{
    StaticText3->showAsLink(true);
}

void AboutWindow::StaticText3_MouseExit()
{
    StaticText3->showAsLink(false);
}

bool AboutWindow::StaticText3_MouseDown(int, int)
{
    Desktop::openUrl(QUrl(StaticText3->text()));
    return true;
}

void AboutWindow::Event_EnableMenuItems()
{
    DisableMainMenus(*this);
}

// The first call builds the window through the private constructor, which ImplicitInstance may
// reach as a friend. Later calls return that same window until it is closed or released.
class AboutWindow& AboutWindow()
{
    return ImplicitInstance<class AboutWindow>::get();
}
