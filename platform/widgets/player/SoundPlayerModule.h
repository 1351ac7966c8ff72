#pragma once

class QObject;
class QString;

// The sound player module, the one part of the program that links Qt Multimedia, which costs
// start-up time and memory in every run although most runs never play a sound. Sound loads it at
// its first play.

// A player for the WAVE file at path, owned by parent, and already playing. A later play invokes its
// "play" slot. Without an audio device Qt only warns.
extern "C" QObject* makeSoundPlayer(const QString& path, QObject* parent);
inline constexpr char makeSoundPlayerSymbol[] = "makeSoundPlayer";
