// FaultShim: preloaded into a tag save, fails or kills the process at the N-th file system call
// it counts (write, pwrite, read, pread, fsync, fdatasync, rename, renameat2, link, fchmod, fchown,
// fsetxattr), so a test can try every step of a save. With QUARL_FAULT_REMOVE set, every removal
// (remove, unlink, unlinkat; not counted) of a path whose name holds that text fails with EIO.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static long counted = 0;
static long failAt = -1;
static int failWith = EIO;
static int kill9 = 0;
static int armed = 0;

// Arms the shim: the `at`-th counted call from now fails with `error`, or with `killed` the
// process dies there by SIGKILL.
void quarl_fault_arm(long at, int error, int killed) {
    counted = 0;
    failAt = at;
    failWith = error;
    kill9 = killed;
    armed = 1;
}

long quarl_fault_disarm(void) {
    armed = 0;
    return counted;
}

static int hit(void) {
    if (!armed) {
        return 0;
    }
    if (++counted != failAt) {
        return 0;
    }
    if (kill9) {
        raise(SIGKILL);
    }
    errno = failWith;
    return 1;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

ssize_t write(int fd, const void* data, size_t size) {
    return hit() ? -1 : NEXT(write)(fd, data, size);
}
ssize_t pwrite64(int fd, const void* data, size_t size, off_t at) {
    return hit() ? -1 : NEXT(pwrite64)(fd, data, size, at);
}
ssize_t read(int fd, void* data, size_t size) {
    return hit() ? -1 : NEXT(read)(fd, data, size);
}
ssize_t pread64(int fd, void* data, size_t size, off_t at) {
    return hit() ? -1 : NEXT(pread64)(fd, data, size, at);
}
int fsync(int fd) {
    return hit() ? -1 : NEXT(fsync)(fd);
}
int fdatasync(int fd) {
    return hit() ? -1 : NEXT(fdatasync)(fd);
}
int rename(const char* from, const char* to) {
    return hit() ? -1 : NEXT(rename)(from, to);
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    return hit() ? -1 : NEXT(renameat2)(fromDir, from, toDir, to, flags);
}
int link(const char* from, const char* to) {
    return hit() ? -1 : NEXT(link)(from, to);
}
int fchmod(int fd, mode_t mode) {
    return hit() ? -1 : NEXT(fchmod)(fd, mode);
}
int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
    return hit() ? -1 : NEXT(fsetxattr)(fd, name, value, size, flags);
}

// Whether the removal of `path` is to fail.
static int refusesRemoval(const char* path) {
    const char* text = getenv("QUARL_FAULT_REMOVE");
    if (text == NULL || *text == '\0' || path == NULL) {
        return 0;
    }
    const char* slash = strrchr(path, '/');
    if (strstr(slash ? slash + 1 : path, text) == NULL) {
        return 0;
    }
    errno = EIO;
    return 1;
}

int remove(const char* path) {
    return refusesRemoval(path) ? -1 : NEXT(remove)(path);
}
int unlink(const char* path) {
    return refusesRemoval(path) ? -1 : NEXT(unlink)(path);
}
int unlinkat(int dir, const char* path, int flags) {
    return refusesRemoval(path) ? -1 : NEXT(unlinkat)(dir, path, flags);
}
