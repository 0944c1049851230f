// Secrets kept by the desktop's keyring: the Secret Service on the session bus, reached through libsecret. Used
// only where a keyring answers with its default collection unlocked, so that nothing here ever waits for the
// user; without one every call answers "not kept" and the callers keep their own form.
#pragma once

#include <QString>

#include <optional>

namespace Keyring {

// Whether a keyring answers with an unlocked default collection (asked once per process, any thread).
bool Available();
// One secret per Owner (a file the secret belongs to, absolute), Name and Kind ("password", "proxy"): stored
// (replacing the one before), looked up, removed. False / none when the keyring did not answer.
bool Store(const QString& Owner, const QString& Name, const QString& Kind, const QString& Label, const QString& Secret);
std::optional<QString> Lookup(const QString& Owner, const QString& Name, const QString& Kind);
bool Remove(const QString& Owner, const QString& Name, const QString& Kind);

}  // namespace Keyring
