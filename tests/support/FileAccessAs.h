#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

namespace slate::testing_support {

// This thread's file access as another account's while it lives, when the
// tests run as root (fsuid and fsgid are per thread, and changing them from
// 0 drops the override capabilities): what it makes is that account's, and
// what it may read, write or remove is what that account may.
class FileAccessAs {
public:
    FileAccessAs(uid_t account, gid_t group)
    {
        if (::geteuid() == 0) {
            ::setfsgid(group);
            ::setfsuid(account);
            switched_ = true;
        }
    }
    ~FileAccessAs()
    {
        if (switched_) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    FileAccessAs(const FileAccessAs &) = delete;
    FileAccessAs &operator=(const FileAccessAs &) = delete;

    // False when not root: the thread's access is its own.
    bool Switched() const { return switched_; }

private:
    bool switched_ = false;
};

} // namespace slate::testing_support
