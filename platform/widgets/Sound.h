#pragma once

#include "platform/core/FolderItem.h"

#include <QPointer>

#include <memory>

class QSoundEffect;

// A short sound from a WAVE file, played without waiting for it to finish. On a machine without an
// audio device Qt only warns, and the program carries on as if it had been heard.
class Sound {
public:
    explicit Sound(const FolderItem& file);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Nothing when the file is missing or is not a RIFF/WAVE file.
    static std::shared_ptr<Sound> open(const FolderItem& file);

    const FolderItem& file() const { return m_file; }
    void play();
    int timesPlayed() const { return m_timesPlayed; }

private:
    FolderItem m_file;
    // Made at the first play, so that a sound which is never played opens no audio output. The
    // application object owns it, which ends it while Qt Multimedia is still there to close it.
    QPointer<QSoundEffect> m_effect;
    int m_timesPlayed = 0;
};
