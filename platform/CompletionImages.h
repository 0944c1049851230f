// The pictures of the completion lists (and of the language-server symbol lists, which share their indexes): one
// per kind of entry, a coloured shape drawn at any size, so that a function, a class, a variable or a file can be
// told apart at a glance.
#pragma once

#include "ImageListFile.h"

namespace CompletionImages {

// Image indexes the lists name.
enum TIndex : int {
    Key = 0,
    Constant = 1,
    Variable = 2,  // also fields
    Event = 3,
    String = 12,
    Property = 14,
    Function = 15,  // also methods and constructors
    Other = 16,     // modules, namespaces, enums, numbers and whatever has no picture of its own
    Null = 17,
    Class = 19,  // also structs and interfaces
    File = 28,
};

// The number of images: every index up to File, those without a drawing of their own showing Other's.
int Count();
// The whole set at Size x Size pixels; needs no fonts (drawn with shapes only).
TImageList Standard(int Size);

}  // namespace CompletionImages
