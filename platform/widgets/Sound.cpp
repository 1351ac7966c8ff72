#include "platform/widgets/Sound.h"

#include "platform/core/ApplicationPackage.h"
#include "platform/widgets/player/SoundPlayerModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibrary>
#include <QMetaObject>

namespace {
bool isWaveFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(12);
    return header.size() == 12 && header.startsWith("RIFF") && header.mid(8, 4) == "WAVE";
}
} // namespace

Sound::Sound(const FolderItem& file) : m_file(file) {}

Sound::~Sound()
{
    delete m_player.data();
}

std::shared_ptr<Sound> Sound::open(const FolderItem& file)
{
    if (!isWaveFile(file.absolutePath()))
        return nullptr;
    return std::make_shared<Sound>(file);
}

std::optional<FolderItem> Sound::playerModule()
{
    const auto modules = ApplicationPackage::modulesFolder();
    if (!modules)
        return std::nullopt;
    return modules->child(QStringLiteral(SOUND_PLAYER_MODULE));
}

void Sound::play()
{
    ++m_timesPlayed;
    if (!QCoreApplication::instance())
        return;
    if (m_player) {
        QMetaObject::invokeMethod(m_player, "play");
    } else if (!m_playerMissing) {
        m_player = makePlayer();
        m_playerMissing = !m_player;
    }
}

QObject* Sound::makePlayer() const
{
    const auto module = playerModule();
    if (!module || !module->exists()) {
        // Said here: QLibrary, having tried other names for a missing file, names the last of them.
        qWarning("No sound: the sound player module %s is missing",
                 module ? qUtf8Printable(module->absolutePath()) : "of a program without a package");
        return nullptr;
    }
    // Never unloaded: the players it makes live as long as the application object.
    QLibrary library(module->absolutePath());
    const auto make = reinterpret_cast<decltype(&makeSoundPlayer)>(library.resolve(makeSoundPlayerSymbol));
    if (!make) {
        qWarning("No sound: the sound player module %s could not be loaded: %s",
                 qUtf8Printable(module->absolutePath()), qUtf8Printable(library.errorString()));
        return nullptr;
    }
    return make(m_file.absolutePath(), QCoreApplication::instance());
}
