#include "app/App.h"

#include "BuildSettings.h"
#include "app/NamedPictures.h"
#include "platform/Dialogs.h"
#include "platform/Sound.h"
#include "platform/Text.h"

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
    AppTitle = QStringLiteral("Vellodrin");
    MySound1 = Done();
    dFdr = SpecialFolder::applicationData().child(AppTitle);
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

    myDB2 = std::make_unique<EmbeddedDatabase>();
    myDB2->setEncryptionKey(QString::fromLatin1(BuildSettings::DatabaseKey));
    myDB2->setDatabaseFile(dFdr->child(QStringLiteral("vellodrin")));
    myDB2->setAutoCommit(true);
    if (myDB2->databaseFile()->exists()) {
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
    myDB2->setEncryptionKey(QString::fromLatin1(BuildSettings::DatabaseKey));
    myDB2->setDatabaseFile(dFdr->child(QStringLiteral("vellodrin")));
    myDB2->setAutoCommit(true);
    if (!myDB2->createDatabaseFile()) {
        Dialogs::messageBox(QStringLiteral("Database Error") + Text::endOfLine() + Text::endOfLine() +
                            QStringLiteral("There was an error when creating a database."));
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
                        Text::endOfLine() + Text::endOfLine() + myDB2->errorMessage());
    if (rollback)
        myDB2->rollback();
}

void App::Event_Close()
{
    quit(0);
}

void App::Event_NewDocument() {}

bool App::_FileNew_Action()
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
