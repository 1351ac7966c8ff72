#include "app/NamedPictures.h"

#include "platform/core/ApplicationPackage.h"

#include <QHash>
#include <QString>

namespace {
// Loaded pictures and masks by file name, those of the package the program runs from; a file that
// failed to load has no entry. Pointed at another package (as tests point it), the program looks in
// that one.
QHash<QString, std::shared_ptr<Picture>>& keptPictures()
{
    static QString package;
    static QHash<QString, std::shared_ptr<Picture>> pictures;
    if (const QString executable = ApplicationPackage::executableFile().absolutePath();
        executable != package) {
        package = executable;
        pictures.clear();
    }
    return pictures;
}

std::shared_ptr<Picture> keptPicture(const char* file, const char* maskFile = nullptr)
{
    const QString fileName = QString::fromLatin1(file);
    QHash<QString, std::shared_ptr<Picture>>& kept = keptPictures();
    if (const auto found = kept.constFind(fileName); found != kept.constEnd())
        return found.value();
    const auto resources = ApplicationPackage::resourcesFolder();
    if (!resources)
        return nullptr;
    auto picture = Picture::open(resources->child(fileName));
    if (!picture)
        return nullptr;
    if (maskFile)
        picture->drawIntoMask(keptPicture(maskFile).get());
    kept.insert(fileName, picture);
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
    const auto resources = ApplicationPackage::resourcesFolder();
    return resources ? Sound::open(resources->child(QStringLiteral("Done.wav"))) : nullptr;
}
