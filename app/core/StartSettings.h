#pragma once

#include <QPoint>
#include <QString>

#include <optional>

struct SettingsTexts;

// What start-up makes of the settings file, worked out once, before any window takes a setting: the
// preferences window takes these into its controls when it is first built (its controls then hold
// the settings for the rest of the run), and the main window reads here what acts only at the next
// start; what acts at once it reads from the preferences window's controls. docs/architecture.md has
// the table of the lines.
struct StartSettings {
    // Lines 1 and 2, the main window's left and top, as read: they go back into the position fields
    // as they are. When both are empty, the numbers of the default place.
    QString leftText;
    QString topText;
    // Where both windows go: the saved position, or the default place.
    QPoint position;
    // Where a window whose title bar would be out of reach goes instead; none at the default place.
    std::optional<QPoint> fallback;
    bool updateCheck = false;
    QString defaultOpenFolder; // the Desktop when the file names nothing that exists now
    bool requireRestart = false;
    bool launchMail = false;
    bool chime = false;
    bool defaultSubjectOn = false;
    QString defaultSubject; // "0" read as none

    // Works out every setting but the position, before any window is built.
    static StartSettings fromTexts(const SettingsTexts& texts);
    // Works out the position, once the main window is built: the default place depends on its size
    // and on where it was put then, before anything moved it.
    void resolvePosition(const QPoint& defaultPlace);
};
