#include "platform/base/random.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace {

// Kernels or sandboxes without getrandom still offer the device.
bool ReadUrandom(unsigned char* out, size_t size) {
    int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    while (size > 0) {
        ssize_t n = read(fd, out, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(fd);
            return false;
        }
        out += n;
        size -= static_cast<size_t>(n);
    }
    close(fd);
    return true;
}

}  // namespace

bool FillSystemRandom(void* buffer, size_t size) {
    if (size == 0) return true;
    if (!buffer) return false;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        // Large requests may come back short (and are interrupted by signals): go on until all are there.
        ssize_t n = getrandom(out, size, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == ENOSYS || errno == EPERM) return ReadUrandom(out, size);
            return false;
        }
        out += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
