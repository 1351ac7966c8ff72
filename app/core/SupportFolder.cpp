#include "app/core/SupportFolder.h"

#include "app/core/AddressDatabase.h"
#include "platform/core/PrivateFiles.h"
#include "platform/core/Text.h"

FolderItem SupportFolder()
{
    return SpecialFolder::applicationData().child(ProductName);
}

namespace {

QString refusalText(const QString& what, const FolderItem& item, const QString& problem, const QString& kept)
{
    return ProductName + QStringLiteral(" will not use ") + what + item.absolutePath() +
           QStringLiteral(": ") + problem + QStringLiteral(".") + Text::endOfLine() + Text::endOfLine() +
           QStringLiteral("Another account could read or change ") + kept +
           QStringLiteral(" kept there, so ") + ProductName + QStringLiteral(" has to quit.");
}

} // namespace

// Another account that owns the support folder or the database, or any folder or link on the way to
// them from the root, or any account where others may change such a folder, could read the addresses
// and settings, or change them under this program's feet. Only what the user could mend by making
// the support folder private is mended here, and only once nothing else stands in the way.
std::optional<FolderItem> KeptSupportFolder(const FolderItem& supportFolder, QString& refusal)
{
    refusal.clear();
    const PrivateFiles::Judgement folder = PrivateFiles::judge(supportFolder);
    if (!folder.problem.isEmpty()) {
        refusal = refusalText(QStringLiteral("the folder "), supportFolder, folder.problem,
                              QStringLiteral("the settings and addresses"));
        return std::nullopt;
    }
    // A path that leads nowhere (a link loop) is taken as it is: making the folder fails, and says so.
    const FolderItem place = folder.place.isEmpty() ? supportFolder : FolderItem(folder.place);
    const FolderItem database = AddressDatabaseFile(place);
    PrivateFiles::Judgement file = PrivateFiles::judge(database, place);
    if (file.problem.isEmpty()) {
        PrivateFiles::restrictFolder(place);
        // Until then others could have put something of theirs in the database's place.
        if (file.untilTightened)
            file = PrivateFiles::judge(database);
    }
    if (!file.problem.isEmpty()) {
        refusal = refusalText(QStringLiteral("the database file "), AddressDatabaseFile(supportFolder),
                              file.problem, QStringLiteral("the addresses"));
        return std::nullopt;
    }
    return place;
}
