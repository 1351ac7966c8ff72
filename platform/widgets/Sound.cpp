/*
 * Opens WAVE files as sounds and plays them through a player object from a separately loaded
 * module. The player is made at the first play, which starts it; later plays call its play method
 * by name.
 */
#include "platform/widgets/Sound.h"

#include "platform/core/ApplicationPackage.h"
#include "platform/widgets/player/SoundPlayerModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>

namespace {
bool isWaveFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(12);
    // A WAVE file starts with "RIFF", four size bytes, then "WAVE"; shorter files fail.
    return header.size() == 12 && header.startsWith("RIFF") && header.mid(8, 4) == "WAVE";
}
} // namespace

Sound::Sound(const FolderItem& file) : m_file(file) {}

Sound::~Sound()
{
    // QPointer reads null once the application object has deleted the player, so only a live one
    // is deleted here.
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
    return ApplicationPackage::moduleFile(QStringLiteral(SOUND_PLAYER_MODULE));
}

void Sound::play()
{
    // Counted before any check, so a sound counts as played even when nothing can be heard.
    ++m_timesPlayed;
    if (!QCoreApplication::instance())
        return;
    if (m_player) {
        QMetaObject::invokeMethod(m_player, "play");
    } else if (!m_playerMissing) {
        m_player = makePlayer();
        // A failed load is remembered so the module is not tried again.
        m_playerMissing = !m_player;
    }
}

QObject* Sound::makePlayer() const
{
    const auto make = reinterpret_cast<decltype(&makeSoundPlayer)>(ApplicationPackage::moduleFunction(
        QStringLiteral(SOUND_PLAYER_MODULE), makeSoundPlayerSymbol, "No sound: the sound player module"));
    // The application object becomes the player's parent; no module function means no player.
    return make ? make(m_file.absolutePath(), QCoreApplication::instance()) : nullptr;
}
