#pragma once

#include <QByteArray>

#include <chrono>
#include <optional>

// The database files' key derivation, PBKDF2-HMAC-SHA1 (see Pbkdf2.h), on this processor's features.
namespace KeyDerivation {

QByteArray pbkdf2HmacSha1(const QByteArray& password, const QByteArray& salt, int iterations, int length);

// The same key, derived by the key helper program (vellodrin-derive-key, in the package's modules
// folder) at `helper`, in a process of its own. The threads of one process share its page tables:
// while a thread derives a key, every change of mapping another thread makes (as the GUI thread does
// all through start-up, loading libraries and plug-ins) waits for the deriving thread's processor to
// drop its copy too, which on a virtual machine more than doubles what start-up costs. A process has
// page tables of its own. The password goes to the helper through a socket, never on its command
// line. Nothing if the helper cannot be started, fails, answers other than a whole key, or takes
// longer than `limit` (it is then stopped).
std::optional<QByteArray> pbkdf2HmacSha1InHelper(const QByteArray& helper, const QByteArray& password,
                                                 const QByteArray& salt, int iterations, int length,
                                                 std::chrono::milliseconds limit);

// The package's key helper program, if it is there (the path as the system takes it).
std::optional<QByteArray> helperProgram();

} // namespace KeyDerivation
