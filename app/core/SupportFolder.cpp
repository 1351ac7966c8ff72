#include "app/core/SupportFolder.h"

#include "app/core/AddressDatabase.h"
#include "platform/core/PrivateFiles.h"
#include "platform/core/Text.h"

FolderItem SupportFolder()
{
    return SpecialFolder::applicationData().child(ProductName);
}

// Another account that owns the support folder or the database, or any folder on the way to them
// from the root (through links too), or any account where every account may change such a folder,
// could read the addresses and settings, or change them under this program's feet. Only what the
// user could mend by making the support folder private is mended here.
QString SupportFolderRefusal(const FolderItem& supportFolder)
{
    PrivateFiles::restrictFolder(supportFolder);
    const struct {
        FolderItem place;
        QString what;
        QString kept;
    } places[] = {
        {supportFolder, QStringLiteral("the folder "), QStringLiteral("the settings and addresses")},
        {AddressDatabaseFile(supportFolder), QStringLiteral("the database file "),
         QStringLiteral("the addresses")},
    };
    for (const auto& [place, what, kept] : places) {
        const QString problem = PrivateFiles::foreignOwnership(place);
        if (!problem.isEmpty())
            return ProductName + QStringLiteral(" will not use ") + what + place.absolutePath() +
                   QStringLiteral(": ") + problem + QStringLiteral(".") + Text::endOfLine() +
                   Text::endOfLine() + QStringLiteral("Another account could read or change ") + kept +
                   QStringLiteral(" kept there, so ") + ProductName + QStringLiteral(" has to quit.");
    }
    return {};
}
