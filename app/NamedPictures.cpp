#include "app/NamedPictures.h"

#include "platform/core/ApplicationPackage.h"

#include <QHash>
#include <QString>

namespace {
using PictureLoader = std::shared_ptr<Picture> (*)();

// Loaded pictures and masks by file name; a file that failed to load has no entry.
QHash<QString, std::shared_ptr<Picture>> g_keptPictures;
std::shared_ptr<Sound> g_chime;
bool g_chimeLookedFor = false;

std::shared_ptr<Picture> keptPicture(const QString& fileName, PictureLoader maskLoader = nullptr)
{
    const auto kept = g_keptPictures.constFind(fileName);
    if (kept != g_keptPictures.constEnd())
        return kept.value();
    const auto resources = ApplicationPackage::resourcesFolder();
    if (!resources)
        return nullptr;
    auto picture = Picture::open(resources->child(fileName));
    if (!picture)
        return nullptr;
    if (maskLoader)
        picture->drawIntoMask(maskLoader().get());
    g_keptPictures.insert(fileName, picture);
    return picture;
}
} // namespace

std::shared_ptr<Picture> prefs()
{
    return keptPicture(QStringLiteral("prefs.png"), prefs_mask);
}

std::shared_ptr<Picture> DropText()
{
    return keptPicture(QStringLiteral("DropText.png"), DropText_mask);
}

std::shared_ptr<Picture> Okay()
{
    return keptPicture(QStringLiteral("Okay.png"), Okay_mask);
}

std::shared_ptr<Picture> NotOkay()
{
    return keptPicture(QStringLiteral("NotOkay.png"), NotOkay_mask);
}

std::shared_ptr<Picture> Arrow1a()
{
    return keptPicture(QStringLiteral("Arrow1a.png"), Arrow1a_mask);
}

std::shared_ptr<Picture> Arrow1b()
{
    return keptPicture(QStringLiteral("Arrow1b.png"), Arrow1b_mask);
}

std::shared_ptr<Picture> ToolMail()
{
    return keptPicture(QStringLiteral("ToolMail.png"), ToolMail_mask);
}

std::shared_ptr<Picture> ToolABook()
{
    return keptPicture(QStringLiteral("ToolABook.png"), ToolABook_mask);
}

std::shared_ptr<Picture> Icon_128()
{
    return keptPicture(QStringLiteral("Icon_128.png"), Icon_128_mask);
}

std::shared_ptr<Picture> prefs_mask()
{
    return keptPicture(QStringLiteral("prefs_mask.jpg"));
}

std::shared_ptr<Picture> DropText_mask()
{
    return keptPicture(QStringLiteral("DropText_mask.jpg"));
}

std::shared_ptr<Picture> Okay_mask()
{
    return keptPicture(QStringLiteral("Okay_mask.jpg"));
}

std::shared_ptr<Picture> NotOkay_mask()
{
    return keptPicture(QStringLiteral("NotOkay_mask.jpg"));
}

std::shared_ptr<Picture> Arrow1a_mask()
{
    return keptPicture(QStringLiteral("Arrow1a_mask.jpg"));
}

std::shared_ptr<Picture> Arrow1b_mask()
{
    return keptPicture(QStringLiteral("Arrow1b_mask.jpg"));
}

std::shared_ptr<Picture> ToolMail_mask()
{
    return keptPicture(QStringLiteral("ToolMail_mask.jpg"));
}

std::shared_ptr<Picture> ToolABook_mask()
{
    return keptPicture(QStringLiteral("ToolABook_mask.jpg"));
}

std::shared_ptr<Picture> Icon_128_mask()
{
    return keptPicture(QStringLiteral("Icon_128_mask.jpg"));
}

void LoadMainWindowPictures()
{
    for (const PictureLoader loader : {prefs, ToolMail, ToolABook, DropText})
        loader();
}

std::shared_ptr<Sound> Done()
{
    if (!g_chimeLookedFor) {
        g_chimeLookedFor = true;
        if (const auto resources = ApplicationPackage::resourcesFolder())
            g_chime = Sound::open(resources->child(QStringLiteral("Done.wav")));
    }
    return g_chime;
}

void forgetNamedPicturesForTesting()
{
    g_keptPictures.clear();
    g_chime.reset();
    g_chimeLookedFor = false;
}
