// The desktop's keyring (the Secret Service of GNOME and KDE, through QtKeychain): where the program keeps
// the passwords of public catalogues, so that no file of its own ever holds one.
#pragma once

#include <QString>

#include <optional>

namespace Desktop {

class Keyring {
  public:
    virtual ~Keyring() = default;
    // Keeps `secret` under `key`; false when the keyring cannot (none is running, it refused, no answer
    // within five seconds).
    virtual bool Store(const QString& key, const QString& secret) = 0;
    // The secret under `key`, or nothing (none kept, or no keyring).
    virtual std::optional<QString> Read(const QString& key) = 0;
    // Forgets the secret under `key`, if any.
    virtual void Forget(const QString& key) = 0;
};

// The Qt implementation.
Keyring& QtKeyring();

}  // namespace Desktop
