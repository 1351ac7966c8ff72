#include "app/App.h"

#include "BuildSettings.h"
#include "app/AddressDatabase.h"
#include "app/NamedPictures.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Text.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Sound.h"

namespace {

const char* const CreateStatements[] = {
    "create table Email1 (ID Integer NOT NULL PRIMARY KEY, EAddress Text, FullName Text, AddName Text, x1 "
    "Text, x2 "
    "Text, x3 Text)",
    "create table Email2 (ID Integer NOT NULL PRIMARY KEY, EAddress Text)",
    "create table Group (ID Integer NOT NULL PRIMARY KEY, Name Text, x1 Text, x2 Text, x3 Text, x4 Text, x5 "
    "Text)",
    "create table Unknown1 (ID Integer NOT NULL PRIMARY KEY, x1 Text, x2 Text, x3 Text, x4 Text, x5 Text, "
    "theDate "
    "Date, theTime Timestamp)",
    "create table Unknown2 (ID Integer NOT NULL PRIMARY KEY, x1 Text, x2 Text, x3 Text, x4 Text, x5 Text, "
    "theDate "
    "Date, theTime Timestamp)",
};

} // namespace

App::App() = default;
App::~App() = default;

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
    if (dFdr->exists()) {
        dFdr2 = dFdr->child(QStringLiteral("Preferences.txt"));
        dFdr3 = dFdr->child(QStringLiteral("Domain.txt"));
    } else {
        if (!dFdr->createAsFolder()) {
            Dialogs::messageBox(AppTitle + QStringLiteral(" could not create its folder ") +
                                dFdr->absolutePath() + QStringLiteral(" and has to quit."));
            quit(0);
            return;
        }
        dFdr2 = dFdr->child(QStringLiteral("Preferences.txt"));
        dFdr3 = dFdr->child(QStringLiteral("Domain.txt"));
        dFdr2->createTextFile();
        dFdr3->createTextFile();
    }
    if (!BecomeTheOnlyCopy())
        return;

    // Usually being opened already, since the entry routine began it (StartOpeningAddressDatabase).
    myDB2 = TakeAddressDatabase(*dFdr);
    // A file of no bytes holds no database yet and is made one, as a missing file is.
    if (myDB2->databaseFile()->exists() && myDB2->databaseFile()->length() > 0) {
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
}

void App::CreateDatabaseFile2()
{
    SetUpAddressDatabase(*myDB2, *dFdr);
    if (!myDB2->createDatabaseFile()) {
        Dialogs::messageBox(QStringLiteral("Database Error") + Text::endOfLine() + Text::endOfLine() +
                            QStringLiteral("There was an error when creating a database.") +
                            Text::endOfLine() + Text::endOfLine() + myDB2->errorMessage() +
                            Text::endOfLine() + DatabaseFileNote());
        quit(0);
        return;
    }
    // "Group" is a reserved word, so that table is not created; nothing uses it.
    for (const char* statement : CreateStatements)
        myDB2->sqlExecute(QString::fromLatin1(statement));
}

void App::DisplayDatabaseError2(bool rollback)
{
    Dialogs::messageBox(QStringLiteral("Database Error: ") + Text::str(myDB2->errorCode()) +
                        Text::endOfLine() + Text::endOfLine() + myDB2->errorMessage() + Text::endOfLine() +
                        Text::endOfLine() + DatabaseFileNote());
    if (rollback)
        myDB2->rollback();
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
