#pragma once

#include "platform/core/FolderItem.h"

#include <QPointer>

#include <memory>
#include <optional>

// A short sound from a WAVE file, played without waiting for it to finish. On a machine without an
// audio device Qt only warns, and the program carries on as if it had been heard. The player lives
// in a module of its own (platform/widgets/player), loaded at the first play: without it the sound
// is counted as played, with one warning.
class Sound {
public:
    explicit Sound(const FolderItem& file);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Nothing when the file is missing or is not a RIFF/WAVE file.
    static std::shared_ptr<Sound> open(const FolderItem& file);
    // Where the player module is looked for; nothing when the program has no package.
    static std::optional<FolderItem> playerModule();

    const FolderItem& file() const { return m_file; }
    void play();
    int timesPlayed() const { return m_timesPlayed; }

private:
    // The module's player for this sound, playing; nothing, with a warning, when it does not load.
    QObject* makePlayer() const;

    FolderItem m_file;
    // Made at the first play, so that a sound which is never played loads no Qt Multimedia and
    // opens no audio output. The application object owns it, which ends it while Qt Multimedia is
    // still there to close it (the module is never unloaded).
    QPointer<QObject> m_player;
    // The module failed to load: it is not tried again.
    bool m_playerMissing = false;
    int m_timesPlayed = 0;
};
