#pragma once

#include "app/core/StartSettings.h"
#include "app/core/SupportFolder.h"
#include "platform/core/EmbeddedDatabase.h"
#include "platform/core/FolderItem.h"
#include "platform/widgets/Application.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MailCheck;
class SingleInstance;
struct SettingsTexts;
class Sound;
class Window;

// What App needs of the windows. App knows no window: the start-up routine, which knows both,
// fills this in before the Open event.
struct AppWindows {
    // The main window, built on the first call: the settings read at start place it.
    std::function<Window&()> mainWindow;
    // The windows a later start brings to the front when none of the program's is frontmost, the
    // first that shows.
    std::function<std::vector<Window*>()> frontCandidates;
    // Quits as File > Quit does, settings saved, the way SIGTERM ends the program; false when there is
    // no main window to quit from.
    std::function<bool()> quitAsFromTheMenu;
};

// The application object: the support folder, the address database and the settings as read at
// start-up.
class App : public Application {
    Q_OBJECT
public:
    App();
    ~App() override;

    // The support folder, "Preferences.txt" and "Domain.txt" in it.
    std::optional<FolderItem> dFdr;
    std::optional<FolderItem> dFdr2;
    QString AppTitle;
    // The settings file as read at start, each setting's text trimmed (empty when there was no file
    // to read). They are the record of what was read; the program works from startSettings(), which
    // is worked out from the same texts.
    QString MyText01;
    QString MyText02;
    QString MyText03;
    QString MyText04;
    QString MyText05;
    std::optional<FolderItem> dFdr3;
    std::unique_ptr<EmbeddedDatabase> myDB2;
    QString MyText06;
    // The chime, looked for once, at start: missing then, there is none for the rest of the run.
    std::shared_ptr<Sound> MySound1;
    QString MyText07;
    QString MyText08;
    QString MyText09;
    // The chime's text as a whole number.
    qint32 MyValue07 = 0;

    void Event_Close();
    void Event_Open();
    void Event_NewDocument();
    bool FileNew_Action();
    // Shows the database's last error, naming the file; when asked, rolls back first.
    virtual void DisplayDatabaseError2(bool rollback);
    // The closing lines of every database message: the file, and why nothing can be written to it
    // when its folder is read-only.
    QString DatabaseFileNote() const;

    QString longVersion() const override;

    void setWindows(AppWindows windows) { m_windows = std::move(windows); }
    // The settings as start-up worked them out from the settings file; nothing when there was no
    // file, or it could not be read (the windows then keep what their layouts give).
    const StartSettings* startSettings() const { return m_startSettings ? &*m_startSettings : nullptr; }
    // The checklist's Mail check, whose answer holds from one tick to the next for the whole run.
    MailCheck& mailCheck() { return *m_mailCheck; }
    // Writes the settings file; what went wrong, in a message that names the file, or nothing when it
    // was saved. At the end of a session the write is given up when the file system does not answer in
    // time, so that the end stays within the time a logout or a shutdown allows.
    QString SaveSettings(const SettingsTexts& texts);

protected:
    void onOpen() override { Event_Open(); }
    void onClose() override { Event_Close(); }
    void onNewDocument() override { Event_NewDocument(); }
    void onTerminate() override;

private:
    void ReadSettings();
    void CreateDatabaseFile2();
    // One copy per support folder: false when another copy runs there, which has been asked to come
    // to the front (or could not be asked, which the user is told), or when nothing could keep a
    // second copy off the folder (the user is told why); the program then quits.
    bool BecomeTheOnlyCopy();
    // A later start asked this copy to come to the front.
    void ComeToFront();
    // Takes the support folder's place, once judged, for everything that follows, and makes a loose
    // support folder of the user's own private again; false, after telling the user why and before
    // anything is written or changed, when the support folder or the database belongs to another
    // account, or is (or would be made) where another account could replace it (KeptSupportFolder);
    // the program then quits.
    bool KeepToOwnFolder();

    std::unique_ptr<SingleInstance> m_singleInstance;
    AppWindows m_windows;
    std::optional<StartSettings> m_startSettings;
    std::unique_ptr<MailCheck> m_mailCheck;
};

// The registered application object.
App& App();
