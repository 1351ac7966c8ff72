#include "app/NamedPictures.h"

#include "platform/core/ApplicationPackage.h"

#include <QHash>
#include <QString>

namespace {
// Loaded pictures and masks by file name; a file that failed to load has no entry.
QHash<QString, std::shared_ptr<Picture>> g_keptPictures;
std::shared_ptr<Sound> g_chime;
bool g_chimeLookedFor = false;

std::shared_ptr<Picture> keptPicture(const char* file, const char* maskFile = nullptr)
{
    const QString fileName = QString::fromLatin1(file);
    const auto kept = g_keptPictures.constFind(fileName);
    if (kept != g_keptPictures.constEnd())
        return kept.value();
    const auto resources = ApplicationPackage::resourcesFolder();
    if (!resources)
        return nullptr;
    auto picture = Picture::open(resources->child(fileName));
    if (!picture)
        return nullptr;
    if (maskFile)
        picture->drawIntoMask(keptPicture(maskFile).get());
    g_keptPictures.insert(fileName, picture);
    return picture;
}
} // namespace

std::shared_ptr<Picture> NamedPicture::operator()() const
{
    return keptPicture(m_file, m_maskFile);
}

std::shared_ptr<Picture> NamedPicture::mask() const
{
    return keptPicture(m_maskFile);
}

void LoadMainWindowPictures()
{
    for (const NamedPicture* picture : {&prefs, &ToolMail, &ToolABook, &DropText})
        (*picture)();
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
