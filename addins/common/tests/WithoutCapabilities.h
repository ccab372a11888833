#pragma once

// The tests run as root, whose rights override a folder's mode and a sticky
// folder's rule: for as long as one of these lives, the calling thread has
// the named rights taken away (as a user's program runs), so that a
// folder the user may not write, or a file another user owns there, refuses
// what it would refuse the user.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <initializer_list>

namespace addintest {

class WithoutCapabilities {
public:
    explicit WithoutCapabilities(std::initializer_list<int> capabilities)
    {
        syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct fewer[2] = {saved_[0], saved_[1]};
        for (int capability : capabilities)
            fewer[capability / 32].effective &= ~(1u << (capability % 32));
        syscall(SYS_capset, &header_, fewer);
    }
    ~WithoutCapabilities() { syscall(SYS_capset, &header_, saved_); }
    WithoutCapabilities(const WithoutCapabilities&) = delete;
    WithoutCapabilities& operator=(const WithoutCapabilities&) = delete;

private:
    __user_cap_header_struct header_ {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] {};
};

} // namespace addintest
