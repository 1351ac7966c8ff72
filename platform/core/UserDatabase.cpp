#include "platform/core/UserDatabase.h"

#include "platform/core/ScopedOverride.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

namespace {

// Room for an entry of the user database; grown while a look-up says it needs more.
std::vector<char> entryBuffer(int limit)
{
    const long size = ::sysconf(limit);
    return std::vector<char>(size > 0 ? size_t(size) : 16384);
}

// Calls `lookUp(buffer, size)`, which returns 0 or an errno value, until the buffer is large enough.
template <typename LookUp> int withRoom(std::vector<char>& buffer, LookUp lookUp)
{
    int result = 0;
    while ((result = lookUp(buffer.data(), buffer.size())) == ERANGE)
        buffer.resize(buffer.size() * 2);
    return result;
}

class SystemUserDatabase : public UserDatabase {
public:
    std::optional<AccountGroup> group(gid_t gid) const override
    {
        std::vector<char> buffer = entryBuffer(_SC_GETGR_R_SIZE_MAX);
        ::group entry{};
        ::group* found = nullptr;
        const auto lookUp = [&](char* room, size_t size) {
            return ::getgrgid_r(gid, &entry, room, size, &found);
        };
        if (withRoom(buffer, lookUp) != 0 || !found)
            return std::nullopt;
        AccountGroup result{QString::fromLocal8Bit(entry.gr_name), {}};
        std::vector<char> accountRoom = entryBuffer(_SC_GETPW_R_SIZE_MAX);
        for (char** member = entry.gr_mem; *member; ++member) {
            passwd account{};
            passwd* named = nullptr;
            if (withRoom(accountRoom, [&](char* room, size_t size) {
                    return ::getpwnam_r(*member, &account, room, size, &named);
                }) != 0)
                return std::nullopt;
            // A name no account has is no one who could act.
            if (named)
                result.accounts << account.pw_uid;
        }
        if (!addPrimaryMembers(gid, accountRoom, result.accounts))
            return std::nullopt;
        return result;
    }

private:
    // The accounts whose primary group it is, which its entry need not list. The enumeration has one
    // position for the whole process, and more than one thread may ask.
    static bool addPrimaryMembers(gid_t gid, std::vector<char>& buffer, QList<uid_t>& accounts)
    {
        static std::mutex enumerating;
        const std::lock_guard lock(enumerating);
        ::setpwent();
        int result = 0;
        for (;;) {
            passwd account{};
            passwd* next = nullptr;
            result = withRoom(
                buffer, [&](char* room, size_t size) { return ::getpwent_r(&account, room, size, &next); });
            if (result != 0 || !next)
                break;
            if (account.pw_gid == gid)
                accounts << account.pw_uid;
        }
        ::endpwent();
        return result == 0 || result == ENOENT;
    }
};

} // namespace

const UserDatabase& UserDatabase::current()
{
    static SystemUserDatabase system;
    return ScopedOverride<UserDatabase>::current(system);
}
