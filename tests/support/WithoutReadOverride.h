#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// While it lives, the calling thread (and threads it starts) meets file
// permissions as an ordinary user would: root's overrides for reading and
// searching are taken out of its effective capabilities, and put back at
// the end. Does nothing for a user without them. So a folder made
// unreadable with chmod is unreadable for the test also when it runs as root.
class WithoutReadOverride {
public:
    WithoutReadOverride()
    {
        if (!read(saved_))
            return;
        __user_cap_data_struct lowered[_LINUX_CAPABILITY_U32S_3];
        for (int word = 0; word < _LINUX_CAPABILITY_U32S_3; ++word)
            lowered[word] = saved_[word];
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            lowered[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
        active_ = write(lowered);
    }
    ~WithoutReadOverride()
    {
        if (active_)
            write(saved_);
    }
    WithoutReadOverride(const WithoutReadOverride &) = delete;
    WithoutReadOverride &operator=(const WithoutReadOverride &) = delete;

private:
    static bool read(__user_cap_data_struct *data)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capget, &header, data) == 0;
    }
    static bool write(__user_cap_data_struct *data)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    __user_cap_data_struct saved_[_LINUX_CAPABILITY_U32S_3]{};
    bool active_ = false;
};
