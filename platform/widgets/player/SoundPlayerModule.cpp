/*
 * Creates a QSoundEffect for a local file under the given parent, starts it playing and returns
 * it. The function is exported with C linkage, so it can be looked up by its plain name.
 */
#include "platform/widgets/player/SoundPlayerModule.h"

#include <QSoundEffect>
#include <QUrl>

extern "C" Q_DECL_EXPORT QObject* makeSoundPlayer(const QString& path, QObject* parent)
{
    auto* effect = new QSoundEffect(parent);
    effect->setSource(QUrl::fromLocalFile(path));
    effect->play();
    return effect;
}
