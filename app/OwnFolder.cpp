#include "app/App.h"

#include "app/AddressDatabase.h"
#include "platform/core/PrivateFiles.h"
#include "platform/core/Text.h"
#include "platform/widgets/Dialogs.h"

// Another account that owns the support folder or the database, or the folder they are in (through
// links too), or any account where every account may change that folder, could read the addresses
// and settings, or change them under this program's feet.
bool App::KeepToOwnFolder()
{
    const FolderItem database = AddressDatabaseFile(*dFdr);
    const struct {
        FolderItem place;
        QString what;
        QString kept;
    } places[] = {
        {*dFdr, QStringLiteral("the folder "), QStringLiteral("the settings and addresses")},
        {database, QStringLiteral("the database file "), QStringLiteral("the addresses")},
    };
    for (const auto& [place, what, kept] : places) {
        const QString problem = PrivateFiles::foreignOwnership(place);
        if (problem.isEmpty())
            continue;
        Dialogs::messageBox(AppTitle + QStringLiteral(" will not use ") + what + place.absolutePath() +
                            QStringLiteral(": ") + problem + QStringLiteral(".") + Text::endOfLine() +
                            Text::endOfLine() + QStringLiteral("Another account could read or change ") +
                            kept + QStringLiteral(" kept there, so ") + AppTitle +
                            QStringLiteral(" has to quit."));
        quit(0);
        return false;
    }
    return true;
}
