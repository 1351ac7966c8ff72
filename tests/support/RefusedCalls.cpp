/*
 * Makes chosen file-system calls fail for tests by defining chmod, fchmod, fchmodat, unlink and
 * unlinkat with C linkage, so that calls from the program and Qt reach these first. Each wrapper
 * turns its arguments into a path and asks whether it lies in the folder set by a live
 * RefusedModeChanges or RefusedRemovals object. It then either returns -1 with errno set or
 * forwards to the C library's function, found through dlsym. The guard objects set and clear their
 * folders under one mutex shared with the checks.
 */
#include "tests/support/RefusedModeChanges.h"
#include "tests/support/RefusedRemovals.h"

#include <QFile>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>
#include <string>

namespace {

// Guards both folder strings, since the wrappers may run on any thread while a test sets or clears
// a folder.
std::mutex mutex;
// Empty while nothing is refused; else the folder's path with a slash at its end.
std::string modesRefusedIn;
std::string removalsRefusedIn;

// The C library's own function of that name.
template <typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Paths as the caller gave them, which for the program and Qt are absolute.
bool refused(const std::string& folder, const std::string& path, int error)
{
    const std::lock_guard lock(mutex);
    // A slash is added to the path so that the folder itself matches as well as what lies in it:
    // for the folder /t/a, both /t/a and /t/a/f are refused, but /t/ab is not.
    if (folder.empty() || (path + '/').compare(0, folder.size(), folder) != 0)
        return false;
    // errno is set only when refusing, so an allowed call leaves it to the real function.
    errno = error;
    return true;
}

bool modeRefused(const std::string& path)
{
    return refused(modesRefusedIn, path, EPERM);
}

bool removalRefused(const std::string& path)
{
    return refused(removalsRefusedIn, path, EACCES);
}

std::string pathOf(int descriptor)
{
    char path[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    // readlink writes no terminating NUL, so the returned length builds the string; when it fails,
    // the path is empty.
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
    return length > 0 ? std::string(path, size_t(length)) : std::string();
}

std::string inFolder(int folder, const char* path)
{
    // A relative path given with a folder descriptor is joined to that folder's path; an absolute
    // path, or one relative to the current directory, is used as given.
    return path[0] != '/' && folder != AT_FDCWD ? pathOf(folder) + '/' + path : std::string(path);
}

} // namespace

RefusedModeChanges::RefusedModeChanges(const QString& folder)
{
    const std::lock_guard lock(mutex);
    modesRefusedIn = QFile::encodeName(folder).toStdString() + '/';
}

RefusedModeChanges::~RefusedModeChanges()
{
    const std::lock_guard lock(mutex);
    modesRefusedIn.clear();
}

RefusedRemovals::RefusedRemovals(const QString& path)
{
    const std::lock_guard lock(mutex);
    removalsRefusedIn = QFile::encodeName(path).toStdString() + '/';
}

RefusedRemovals::~RefusedRemovals()
{
    const std::lock_guard lock(mutex);
    removalsRefusedIn.clear();
}

extern "C" int chmod(const char* path, mode_t mode) noexcept
{
    // The real function is looked up once, on the first call; the initialisation of a
    // function-local static is thread-safe.
    static const auto real = next<int (*)(const char*, mode_t)>("chmod");
    return modeRefused(path) ? -1 : real(path, mode);
}

extern "C" int fchmod(int descriptor, mode_t mode) noexcept
{
    static const auto real = next<int (*)(int, mode_t)>("fchmod");
    return modeRefused(pathOf(descriptor)) ? -1 : real(descriptor, mode);
}

extern "C" int fchmodat(int folder, const char* path, mode_t mode, int flags) noexcept
{
    static const auto real = next<int (*)(int, const char*, mode_t, int)>("fchmodat");
    return modeRefused(inFolder(folder, path)) ? -1 : real(folder, path, mode, flags);
}

extern "C" int unlink(const char* path) noexcept
{
    static const auto real = next<int (*)(const char*)>("unlink");
    return removalRefused(path) ? -1 : real(path);
}

extern "C" int unlinkat(int folder, const char* path, int flags) noexcept
{
    static const auto real = next<int (*)(int, const char*, int)>("unlinkat");
    // The flags are not looked at, so removing a folder through unlinkat with AT_REMOVEDIR is
    // refused as well.
    return removalRefused(inFolder(folder, path)) ? -1 : real(folder, path, flags);
}
