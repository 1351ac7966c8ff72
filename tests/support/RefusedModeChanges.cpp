/*
 * Makes mode changes fail with EPERM inside one folder while a RefusedModeChanges object lives.
 * chmod, fchmod and fchmodat are defined with C linkage, so calls reach them before the C library.
 * Each turns its argument into a path and compares it, under a mutex, with the folder prefix that
 * the object set. It then either returns -1 or forwards to the real function, looked up with dlsym
 * and RTLD_NEXT.
 */
#include "tests/support/RefusedModeChanges.h"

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

std::mutex mutex;
// Empty while nothing is refused; else the folder's path with a slash at its end.
std::string refusedFolder;

// The C library's own function of that name.
template <typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Paths as the caller gave them, which for the program and Qt are absolute.
bool refused(const std::string& path)
{
    const std::lock_guard lock(mutex);
    // The added slash lets the folder itself match as well as its contents, while a sibling whose
    // name only begins with the folder's name does not.
    if (refusedFolder.empty() || (path + '/').compare(0, refusedFolder.size(), refusedFolder) != 0)
        return false;
    errno = EPERM;
    return true;
}

std::string pathOf(int descriptor)
{
    char path[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
    return length > 0 ? std::string(path, size_t(length)) : std::string();
}

} // namespace

RefusedModeChanges::RefusedModeChanges(const QString& folder)
{
    const std::lock_guard lock(mutex);
    // The trailing slash is stored with the folder so that the prefix test ends at a path
    // component.
    refusedFolder = QFile::encodeName(folder).toStdString() + '/';
}

RefusedModeChanges::~RefusedModeChanges()
{
    const std::lock_guard lock(mutex);
    refusedFolder.clear();
}

extern "C" int chmod(const char* path, mode_t mode) noexcept
{
    static const auto real = next<int (*)(const char*, mode_t)>("chmod");
    return refused(path) ? -1 : real(path, mode);
}

extern "C" int fchmod(int descriptor, mode_t mode) noexcept
{
    static const auto real = next<int (*)(int, mode_t)>("fchmod");
    // A descriptor is turned into a path through its /proc/self/fd link, so a file opened inside
    // the folder is refused even when the call names only the descriptor.
    return refused(pathOf(descriptor)) ? -1 : real(descriptor, mode);
}

extern "C" int fchmodat(int folder, const char* path, mode_t mode, int flags) noexcept
{
    static const auto real = next<int (*)(int, const char*, mode_t, int)>("fchmodat");
    // Only a relative path with a real folder descriptor is resolved: a descriptor for /t/a with
    // the path f is checked as /t/a/f.
    const bool relative = path[0] != '/' && folder != AT_FDCWD;
    return refused(relative ? pathOf(folder) + '/' + path : std::string(path))
               ? -1
               : real(folder, path, mode, flags);
}
