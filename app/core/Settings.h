#pragma once

#include <QPoint>
#include <QString>

#include <optional>

struct SettingsTexts;

// The program's settings while it runs, held in this one place: start-up takes them from
// "Preferences.txt", the preferences window shows them and writes its changes here, the rest of the
// program asks here, and saving writes them back whole. docs/architecture.md has the table of lines.
//
// A run that read no file (there was none, or it could not be read) starts from the defaults below,
// which are what the windows' layouts show.
class Settings {
public:
    // Where start-up put the main window, from which the preferences window takes its own place.
    struct Placement {
        QPoint position;
        // Where a window whose title bar would be out of reach goes instead; none at the default place.
        std::optional<QPoint> fallback;
    };

    Settings() = default;
    // The settings the file held, each worked out as start-up works it out; the position follows
    // once the main window is built (place).
    explicit Settings(const SettingsTexts& read);

    // Works out where the main window goes, once it is built: the saved position, or the default place,
    // which depends on the window's size and on where it was put before anything moved it.
    const Placement& place(const QPoint& defaultPlace);
    // Nothing until place() ran, and in a run that read no file.
    const std::optional<Placement>& placement() const { return m_placement; }

    // Lines 1 and 2, the main window's left and top as texts: what the preferences window's position
    // fields hold, and what its Close saves.
    const QString& left() const { return m_left; }
    const QString& top() const { return m_top; }
    void setLeft(const QString& left) { m_left = left; }
    void setTop(const QString& top) { m_top = top; }
    // The main window moved (by the user, or the window manager) to this left and top: Quit saves where
    // it was last.
    void mainWindowMoved(const QString& left, const QString& top);
    // Quit saves the main window's position as its last move left it, or none (two empty lines, the
    // default place at the next start) when it did not move during the run.
    void keepMainWindowPosition();

    // The flags. Each is on or off once set; one never set is off, and is saved as an empty line. A flag
    // the file had on is set on; one it had off stays unset until the user changes it.
    bool updateCheck() const { return isOn(m_updateCheck); }
    bool requireRestart() const { return isOn(m_requireRestart); }
    bool launchMail() const { return isOn(m_launchMail); }
    // Line 7 as the preferences window shows it; the chime itself follows chimesAfterSending().
    bool chime() const { return isOn(m_chime); }
    bool defaultSubjectOn() const { return isOn(m_defaultSubjectOn); }
    void setUpdateCheck(bool on) { m_updateCheck = on; }
    void setRequireRestart(bool on) { m_requireRestart = on; }
    void setLaunchMail(bool on) { m_launchMail = on; }
    void setChime(bool on) { m_chime = on; }
    void setDefaultSubjectOn(bool on) { m_defaultSubjectOn = on; }

    // Whether a send that went out whole sounds the chime: line 7 as start-up read it, its numeric
    // value as a whole number (MyValue07, cut toward zero, so "1.5" counts as 1) being 1. A change in
    // the preferences window acts from the next start on.
    bool chimesAfterSending() const { return m_MyValue07 == 1; }

    // The default open folder: at start, the Desktop's path when the file names no folder that exists.
    const QString& defaultOpenFolder() const { return m_defaultOpenFolder; }
    void setDefaultOpenFolder(const QString& path) { m_defaultOpenFolder = path; }
    // The default subject ("0" read as none).
    const QString& defaultSubject() const { return m_defaultSubject; }
    void setDefaultSubject(const QString& subject) { m_defaultSubject = subject; }

    // What the file is to hold.
    SettingsTexts texts() const;

private:
    using Flag = std::optional<bool>;
    static bool isOn(const Flag& flag) { return flag.value_or(false); }

    QString m_left;
    QString m_top;
    std::optional<Placement> m_placement;
    // Empty until the main window first moves.
    QString m_movedLeft;
    QString m_movedTop;
    Flag m_updateCheck;
    QString m_defaultOpenFolder;
    Flag m_requireRestart;
    Flag m_launchMail;
    Flag m_chime;
    qint32 m_MyValue07 = 0;
    Flag m_defaultSubjectOn;
    QString m_defaultSubject;
};
