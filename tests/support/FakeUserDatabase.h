#pragma once

#include "platform/core/ScopedOverride.h"
#include "platform/core/UserDatabase.h"

#include <QHash>

// Stands in for the user database while it lives: it knows the groups the test gives it, and no other.
class FakeUserDatabase : public UserDatabase {
public:
    std::optional<AccountGroup> group(gid_t gid) const override
    {
        const auto found = groups.constFind(gid);
        return found == groups.cend() ? std::nullopt : std::optional<AccountGroup>(*found);
    }

    QHash<gid_t, AccountGroup> groups;

private:
    // Last, so that it ends first.
    ScopedOverride<UserDatabase> m_override{this};
};
