#pragma once
// Secrets kept at rest (queued card numbers and expiries, the card
// gateway's transaction key): sealed with AES-256-GCM under a key that
// lives outside the database, in the file "card.key" of the user's
// configuration folder ($XDG_CONFIG_HOME/Stadivo/), readable and writable
// by its owner only. The key is made on first use. A sealed text reads
// "v1:" followed by base64 of nonce, ciphertext and tag; it can be opened
// only with the same key file, so a queue sealed on one workstation is
// opened on that workstation.

#include <QByteArray>
#include <QString>

namespace SecretBox {

// The key file's path, from the environment at the time of the call.
QString KeyFileName();

// The sealed form of Plain; empty for an empty text. Throws
// std::runtime_error when the key cannot be made or read.
QString Seal(const QString &Plain);
// The plain text of a sealed form; false (Plain emptied) when the text is
// not sealed with this key or was changed.
bool Open(const QString &Sealed, QString &Plain);
// A text that carries the sealed form's mark.
bool IsSealed(const QString &Text);
// The plain text of a stored value: a sealed one opened, one stored before
// values were sealed as it is; empty when a sealed one cannot be opened.
QString Reveal(const QString &Stored);

// Overwrites the characters of a text before it is let go.
void Wipe(QString &Text);
void Wipe(QByteArray &Bytes);

} // namespace SecretBox
