#pragma once

#include "platform/Application.h"
#include "platform/EmbeddedDatabase.h"
#include "platform/FolderItem.h"

#include <QString>

#include <memory>
#include <optional>

class SingleInstance;
class Sound;

// The product name: the application's title, and the name of its support folder.
inline const QString ProductName = QStringLiteral("Vellodrin");

// The application object: the support folder, the address database and the settings as read at
// start-up.
class App : public Application {
    Q_OBJECT
public:
    App();
    ~App() override;

    std::optional<FolderItem> dFdr;
    std::optional<FolderItem> dFdr2;
    QString AppTitle;
    QString MyText01;
    QString MyText02;
    QString MyText03;
    QString MyText04;
    QString MyText05;
    std::optional<FolderItem> dFdr3;
    std::unique_ptr<EmbeddedDatabase> myDB2;
    QString MyText06;
    std::shared_ptr<Sound> MySound1;
    QString MyText07;
    QString MyText08;
    QString MyText09;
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

protected:
    void onOpen() override { Event_Open(); }
    void onClose() override { Event_Close(); }
    void onNewDocument() override { Event_NewDocument(); }

private:
    void ReadSettings();
    void CreateDatabaseFile2();
    // One copy per support folder: false when another copy runs there, which has been asked to come
    // to the front (or could not be asked, which the user is told); the program then quits.
    bool BecomeTheOnlyCopy();
    // A later start asked this copy to come to the front.
    void ComeToFront();

    std::unique_ptr<SingleInstance> m_singleInstance;
};

// The registered application object.
App& App();
