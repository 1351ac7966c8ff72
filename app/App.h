#pragma once

#include "app/core/Settings.h"
#include "app/core/SupportFolder.h"
#include "platform/core/EmbeddedDatabase.h"
#include "platform/core/FolderItem.h"
#include "platform/widgets/Application.h"

#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MailCheck;
class SingleInstance;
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
};

// The application object: the support folder, the address database and the settings.
class App : public Application {
    Q_OBJECT
public:
    App();
    ~App() override;

    // The support folder, "Preferences.txt" and "Domain.txt" in it.
    std::optional<FolderItem> dFdr;
    std::optional<FolderItem> dFdr2;
    QString AppTitle;
    std::optional<FolderItem> dFdr3;
    std::unique_ptr<EmbeddedDatabase> myDB2;
    // The chime, looked for once, at start: missing then, there is none for the rest of the run.
    std::shared_ptr<Sound> MySound1;

    void Event_Close();
    void Event_Open();
    void Event_NewDocument();
    bool FileNew_Action();
    // Shows the database's last error, naming the file; when asked, rolls back first.
    void DisplayDatabaseError2(bool rollback);
    // The closing lines of every database message: the file, and why nothing can be written to it
    // when its folder is read-only.
    QString DatabaseFileNote() const;

    QString longVersion() const override;

    void setWindows(AppWindows windows) { m_windows = std::move(windows); }
    // The settings as they stand now.
    Settings& settings() { return m_settings; }
    // The checklist's Mail check, whose answer holds from one tick to the next for the whole run.
    MailCheck& mailCheck() { return *m_mailCheck; }
    // Writes the settings file, and tells the user, naming the file, when it could not be saved; the
    // old file then stays whole. At the end of a session the write is given up when the file system
    // does not answer in time, so that the end stays within the time a logout or a shutdown allows.
    void SaveSettings();
    // What File > Quit does: once work under way allows it (a send asks first), SaveAndQuit.
    void FileQuit();
    // Saves the settings, with the main window's position as the user last left it, and ends the program
    // about two seconds later, once whichever way of quitting asks. File > Quit, the main window's
    // close box and the end of a session all end here.
    void SaveAndQuit();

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
    Settings m_settings;
    // Set once the settings have been read: from then on the end of a session saves them.
    bool m_opened = false;
    bool m_savingToQuit = false;
    // Ends the program two seconds after the settings were saved, the windows working meanwhile.
    QTimer m_delayedQuit;
    std::unique_ptr<MailCheck> m_mailCheck;
};

// The registered application object.
App& App();
