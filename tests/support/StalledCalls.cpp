/*
 * Replaces the C library's file look-ups, openings and renames for the whole test executable, so
 * that calls on paths inside a chosen folder block until released. A StalledFileCalls sets the
 * shared state under the mutex. Each replacement checks its path against that state in
 * waitIfStalled, waits on the condition variable if it matches, and then calls the next definition
 * of the same name. The destructor frees every waiting call.
 */
#include "tests/support/StalledFileCalls.h"

#include <QFile>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdarg>
#include <mutex>
#include <string>

namespace {

// Guards every variable below except active; waiting calls sleep on released with this mutex held.
std::mutex mutex;
std::condition_variable released;
// Whether a StalledFileCalls lives, read without the lock so that every other call goes straight on.
std::atomic_bool active = false;
// The path with a slash at its end, while its calls are stalled.
std::string stalledIn;
// Which kind of call the live StalledFileCalls holds back; a call of the other kind goes on even
// inside the folder.
StalledFileCalls::Calls stalledCalls = StalledFileCalls::Calls::LooksAndOpenings;
// Counts the stalls, so that a call is let go by the release of its own stall, whatever comes after.
unsigned stall = 0;
// Set by release and cleared by the next constructor, so a new stall holds calls again.
bool letGo = false;
int waitingCalls = 0;

// RTLD_NEXT finds the next definition of the name after this executable in lookup order, which is
// the C library's rather than the one defined here.
template <typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Makes a path relative to a folder descriptor absolute by reading that descriptor's link under
// /proc/self/fd: descriptor 7 open on /tmp/x with path "a" gives "/tmp/x/a". A null path gives an
// empty string.
std::string inFolder(int folder, const char* path)
{
    if (!path)
        return std::string();
    if (path[0] == '/' || folder == AT_FDCWD)
        return path;
    // Uses the C library's readlink, not the one defined below, so this look-up never waits
    // itself.
    static const auto realReadlink = next<ssize_t (*)(const char*, char*, size_t)>("readlink");
    char found[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(folder);
    const ssize_t length = realReadlink(link.c_str(), found, sizeof found);
    // readlink writes no terminating zero, so its length bounds the string; when the link cannot
    // be read, the path is kept as given.
    return length > 0 ? std::string(found, size_t(length)) + '/' + path : std::string(path);
}

// Paths as the caller gave them, which for the program and Qt are absolute.
void waitIfStalled(StalledFileCalls::Calls calls, int folder, const char* name)
{
    if (!active)
        return;
    const std::string path = inFolder(folder, name);
    std::unique_lock lock(mutex);
    // The path gets a trailing slash before the prefix test. With stalledIn "/tmp/s/", both
    // "/tmp/s" and "/tmp/s/a" wait, while "/tmp/sx" does not.
    if (letGo || calls != stalledCalls || stalledIn.empty() ||
        (path + '/').compare(0, stalledIn.size(), stalledIn) != 0)
        return;
    // Remembers which stall holds this call. The wait ends when release sets letGo or when the
    // destructor or a later constructor moves the count on; the predicate keeps spurious wake-ups
    // from ending it.
    const unsigned own = stall;
    ++waitingCalls;
    released.wait(lock, [own] { return stall != own || letGo; });
    --waitingCalls;
}

// Reads the variadic mode only when the flags create a file, because otherwise the caller passed
// none; O_TMPFILE shares a bit with O_DIRECTORY, so it is compared whole.
mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

} // namespace

StalledFileCalls::StalledFileCalls(const QString& path, Calls calls)
{
    const std::lock_guard lock(mutex);
    ++stall;
    letGo = false;
    stalledCalls = calls;
    stalledIn = QFile::encodeName(path).toStdString() + '/';
    active = true;
}

// Releases first, then moves the count on and empties the folder, so calls still waiting and any
// later ones go straight on.
StalledFileCalls::~StalledFileCalls()
{
    release();
    const std::lock_guard lock(mutex);
    ++stall;
    stalledIn.clear();
    active = false;
}

void StalledFileCalls::release()
{
    {
        const std::lock_guard lock(mutex);
        letGo = true;
    }
    released.notify_all();
}

int StalledFileCalls::waiting()
{
    const std::lock_guard lock(mutex);
    return waitingCalls;
}

// The C library's function of that name, once the call is let go.
#define WAITING(Result, name, Parameters, folder, path, ...)                                                 \
    extern "C" Result name Parameters noexcept                                                               \
    {                                                                                                        \
        static const auto real = next<Result(*) Parameters>(#name);                                          \
        waitIfStalled(StalledFileCalls::Calls::LooksAndOpenings, folder, path);                              \
        return real(__VA_ARGS__);                                                                            \
    }

WAITING(int, stat, (const char* path, struct stat* info), AT_FDCWD, path, path, info)
WAITING(int, stat64, (const char* path, struct stat64* info), AT_FDCWD, path, path, info)
WAITING(int, lstat, (const char* path, struct stat* info), AT_FDCWD, path, path, info)
WAITING(int, lstat64, (const char* path, struct stat64* info), AT_FDCWD, path, path, info)
WAITING(int, fstatat, (int folder, const char* path, struct stat* info, int flags), folder, path, folder,
        path, info, flags)
WAITING(int, statx, (int folder, const char* path, int flags, unsigned mask, struct statx* info), folder,
        path, folder, path, flags, mask, info)
WAITING(int, access, (const char* path, int mode), AT_FDCWD, path, path, mode)
WAITING(ssize_t, readlink, (const char* path, char* buffer, size_t size), AT_FDCWD, path, path, buffer, size)
WAITING(char*, realpath, (const char* path, char* resolved), AT_FDCWD, path, path, resolved)

// The C library declares these without noexcept; the mode follows only flags that create.
extern "C" DIR* opendir(const char* path)
{
    static const auto real = next<DIR* (*)(const char*)>("opendir");
    waitIfStalled(StalledFileCalls::Calls::LooksAndOpenings, AT_FDCWD, path);
    return real(path);
}

#define WAITING_OPEN(name)                                                                                   \
    extern "C" int name(const char* path, int flags, ...)                                                    \
    {                                                                                                        \
        static const auto real = next<int (*)(const char*, int, ...)>(#name);                                \
        va_list arguments;                                                                                   \
        va_start(arguments, flags);                                                                          \
        const mode_t mode = modeOf(flags, arguments);                                                        \
        va_end(arguments);                                                                                   \
        waitIfStalled(StalledFileCalls::Calls::LooksAndOpenings, AT_FDCWD, path);                            \
        return real(path, flags, mode);                                                                      \
    }

WAITING_OPEN(open)
WAITING_OPEN(open64)

// Renames wait on the entry they put in place.
extern "C" int rename(const char* from, const char* to) noexcept
{
    // Checks the destination, so a rename into the folder waits while one out of it does not.
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    waitIfStalled(StalledFileCalls::Calls::Renames, AT_FDCWD, to);
    return real(from, to);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept
{
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    waitIfStalled(StalledFileCalls::Calls::Renames, toFolder, to);
    return real(fromFolder, from, toFolder, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned flags) noexcept
{
    static const auto real = next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    waitIfStalled(StalledFileCalls::Calls::Renames, toFolder, to);
    return real(fromFolder, from, toFolder, to, flags);
}
