/* A disk slow to flush, for the stall runs: preloaded into the program, it makes each fsync and fdatasync of a file
 * below $QV_SLOW_FLUSH_UNDER take $QV_SLOW_FLUSH_MS longer (300 unless set) once the file $QV_SLOW_FLUSH_FROM exists,
 * as a loaded machine's disk takes to flush a small file while it writes a large one. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static void slow(int fd) {
    const char* under = getenv("QV_SLOW_FLUSH_UNDER");
    const char* from = getenv("QV_SLOW_FLUSH_FROM");
    if (!under || !*under || (from && *from && access(from, F_OK) != 0)) return;
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return;
    path[n] = 0;
    if (strncmp(path, under, strlen(under)) != 0) return;
    const char* ms = getenv("QV_SLOW_FLUSH_MS");
    const long wait = ms && *ms ? atol(ms) : 300;
    struct timespec t = {wait / 1000, (wait % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0) {
    }
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    slow(fd);
    return real(fd);
}

int fdatasync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    slow(fd);
    return real(fd);
}
