// A field of /proc/self/status in kB (VmRSS:, VmHWM:, RssAnon:, ...), 0 when it is missing: the benchmarks'
// resident and peak memory.
#pragma once

#include <fstream>
#include <string>

inline long StatusKb(const char* key)
{
    std::ifstream f("/proc/self/status");
    std::string k;
    long v = 0;
    while (f >> k) {
        if (k == key) {
            f >> v;
            return v;
        }
        std::getline(f, k);
    }
    return 0;
}
