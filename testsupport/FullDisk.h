#pragma once

// A disk that fills up: while a FullDisk lives, no file of this process may
// grow beyond a few bytes (RLIMIT_FSIZE), and a write past the limit fails
// with EFBIG instead of ending the process with SIGXFSZ.

#include <csignal>
#include <sys/resource.h>

namespace kbtest {

class FullDisk {
public:
    explicit FullDisk(rlim_t bytes = 100)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_ {};
    void (*previous_)(int) = nullptr;
};

} // namespace kbtest
