#pragma once

#include <QList>
#include <QString>

#include <sys/types.h>

#include <optional>

// A group of accounts, as the user database has it.
struct AccountGroup {
    QString name;
    // Every account in it: those its entry lists, and those whose primary group it is.
    QList<uid_t> accounts;
};

// The accounts and groups of the system. Tests stand their own in (ScopedOverride<UserDatabase>).
class UserDatabase {
public:
    virtual ~UserDatabase() = default;

    // Nothing when the group, or the accounts in it, cannot be looked up.
    virtual std::optional<AccountGroup> group(gid_t gid) const = 0;

    // The database in use: the system's, unless a test stands another in.
    static const UserDatabase& current();
};
