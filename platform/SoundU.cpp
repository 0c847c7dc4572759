#include "platform/SoundU.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>
#include <memory>

bool PlayWaveAsync(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    // One effect for the run: a ring every few seconds reuses it.
    static std::unique_ptr<QSoundEffect> effect;
    if (!effect)
        effect = std::make_unique<QSoundEffect>();
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    if (effect->source() != url)
        effect->setSource(url);
    effect->play();
    return effect->status() != QSoundEffect::Error;
}
