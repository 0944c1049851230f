// Code placement of the typing path.
#pragma once

// The functions a typed character runs, in one section of their own, which the linker lays out as one stretch
// (a section named outside .text is not merged into it): after a large load has pushed the program's code out of
// the caches, the first key fetches a few dense pages of code instead of lines scattered over the whole program.
#if defined(__GNUC__) && defined(__ELF__)
#define QV_TYPING_PATH [[gnu::section("qv_typing_path")]]
#else
#define QV_TYPING_PATH
#endif

#include <QString>

// A shared copy of a string through its inline copy and swap: the copy assignment is a call into the library, a
// page of code the first edit after a load fetches for it alone.
// (Flattened: the old string's release is inline code too.)
[[gnu::flatten]] inline void QvAssignShared(QString& to, const QString& from) noexcept
{
    QString copy(from);
    to.swap(copy);
}
