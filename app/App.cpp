#include "app/App.h"

#include "BuildSettings.h"
#include "app/NamedPictures.h"
#include "app/core/AddressDatabase.h"
#include "app/core/MailCheck.h"
#include "app/core/ScriptBridges.h"
#include "app/core/SupportFolder.h"
#include "platform/core/PrivateFiles.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Text.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Sound.h"

#include <QFile>

using namespace std::chrono_literals;

App::App() : m_mailCheck(std::make_unique<MailCheck>())
{
    UseMailCheck(m_mailCheck.get());
    m_delayedQuit.setSingleShot(true);
    m_delayedQuit.setInterval(2s);
    connect(&m_delayedQuit, &QTimer::timeout, this, [this] { quit(0); });
}

App::~App()
{
    UseMailCheck(nullptr);
}

void App::Event_Open()
{
    setAutoQuit(true);
    AppTitle = ProductName;
    MySound1 = Done();
    dFdr = SpecialFolder::applicationData().child(AppTitle);
    if (dFdr->exists() && !dFdr->isFolder()) {
        Dialogs::messageBox(AppTitle + QStringLiteral(" keeps its settings and addresses in the folder ") +
                            dFdr->absolutePath() +
                            QStringLiteral(", but that path exists and is not a folder. Move or rename it, "
                                           "then start ") +
                            AppTitle + QStringLiteral(" again."));
        quit(0);
        return;
    }
    if (!KeepToOwnFolder())
        return;
    if (dFdr->exists()) {
        dFdr2 = dFdr->child(QStringLiteral("Preferences.txt"));
        dFdr3 = dFdr->child(QStringLiteral("Domain.txt"));
    } else {
        if (!PrivateFiles::createFolder(*dFdr)) {
            Dialogs::messageBox(AppTitle + QStringLiteral(" could not create its folder ") +
                                dFdr->absolutePath() + QStringLiteral(" and has to quit."));
            quit(0);
            return;
        }
        dFdr2 = dFdr->child(QStringLiteral("Preferences.txt"));
        dFdr3 = dFdr->child(QStringLiteral("Domain.txt"));
        PrivateFiles::createFile(*dFdr2);
        PrivateFiles::createFile(*dFdr3);
    }
    if (!BecomeTheOnlyCopy())
        return;

    // Usually being opened already, since the entry routine began it (StartOpeningAddressDatabase).
    myDB2 = TakeAddressDatabase(*dFdr);
    // A file of no bytes holds no database yet and is made one, as a missing file is; a pipe or a
    // device has no bytes either, and opening it tells why it is no database.
    const FolderItem databaseFile = *myDB2->databaseFile();
    if (databaseFile.exists() && (!databaseFile.isFile() || databaseFile.length() > 0)) {
        // Deriving the key keeps the other thread busy a while yet: meanwhile Qt sets up what the
        // windows will need in any case.
        Application::loadFonts();
        LoadMainWindowPictures();
        if (!myDB2->connect()) {
            DisplayDatabaseError2(false);
            quit(0);
            return;
        }
    } else {
        CreateDatabaseFile2();
        if (isQuitting())
            return;
    }
    ReadSettings();
    m_opened = true;
}

void App::CreateDatabaseFile2()
{
    SetUpAddressDatabase(*myDB2, *dFdr);
    // SQLite would make the file with the umask's permissions; it keeps those of a file that exists,
    // and gives them to its journal too.
    const bool made = !myDB2->databaseFile()->exists() && PrivateFiles::createFile(*myDB2->databaseFile());
    if (myDB2->createDatabaseFile() && CreateAddressTables(*myDB2))
        return;
    // Closed before its file goes; what was there before stays, be it only an empty file, which a
    // later start then makes a database again rather than finding one without its tables.
    myDB2->close();
    const QString file = myDB2->databaseFile()->absolutePath();
    if (made)
        QFile::remove(file);
    else
        QFile::resize(file, 0);
    Dialogs::messageBox(QStringLiteral("Database Error") + Text::endOfLine() + Text::endOfLine() +
                        QStringLiteral("There was an error when creating a database.") + Text::endOfLine() +
                        Text::endOfLine() + myDB2->errorMessage() + Text::endOfLine() + DatabaseFileNote());
    quit(0);
}

void App::DisplayDatabaseError2(bool rollback)
{
    // Rolled back before the box goes up, so that no transaction stays open while the user reads it;
    // the box tells of the failure that led here, not of the rollback.
    const int code = myDB2->errorCode();
    const QString message = myDB2->errorMessage();
    if (rollback)
        myDB2->rollback();
    Dialogs::messageBox(QStringLiteral("Database Error: ") + Text::str(code) + Text::endOfLine() +
                        Text::endOfLine() + message + Text::endOfLine() + Text::endOfLine() +
                        DatabaseFileNote());
}

QString App::DatabaseFileNote() const
{
    QString note = QStringLiteral("Database file: ") + myDB2->databaseFile()->absolutePath();
    // In a read-only folder every change fails with "unable to open database file", which means the
    // journal the engine could not create beside the database; the folder is what the user can mend.
    if (dFdr->exists() && !dFdr->isWriteable())
        note += Text::endOfLine() + QStringLiteral("The folder ") + dFdr->absolutePath() +
                QStringLiteral(" is read-only, so nothing can be saved in it.");
    return note;
}

bool App::KeepToOwnFolder()
{
    QString refusal;
    if (const std::optional<FolderItem> place = KeptSupportFolder(*dFdr, refusal)) {
        dFdr = *place;
        return true;
    }
    Dialogs::messageBox(refusal);
    quit(0);
    return false;
}

void App::Event_Close()
{
    quit(0);
}

void App::Event_NewDocument() {}

bool App::FileNew_Action()
{
    newDocument();
    return false;
}

QString App::longVersion() const
{
    return QString::fromLatin1(BuildSettings::LongVersion);
}

class App& App()
{
    return *static_cast<class App*>(Application::instance());
}
