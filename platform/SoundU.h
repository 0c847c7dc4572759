#pragma once
// Plays a wave file without waiting, on the default sound output.

#include <QString>

// False when the file is missing or can't be played here (no sound output
// says so through the result, never through an error).
bool PlayWaveAsync(const QString &path);
