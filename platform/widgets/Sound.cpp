#include "platform/widgets/Sound.h"

#include <QCoreApplication>
#include <QFile>
#include <QSoundEffect>
#include <QUrl>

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
    delete m_effect.data();
}

std::shared_ptr<Sound> Sound::open(const FolderItem& file)
{
    if (!isWaveFile(file.absolutePath()))
        return nullptr;
    return std::make_shared<Sound>(file);
}

void Sound::play()
{
    ++m_timesPlayed;
    if (!QCoreApplication::instance())
        return;
    if (!m_effect) {
        m_effect = new QSoundEffect(QCoreApplication::instance());
        m_effect->setSource(QUrl::fromLocalFile(m_file.absolutePath()));
    }
    m_effect->play();
}
