// The drawings of the standard toolbar image set: one table says what each image index shows and draws it at any
// cell size, so the shipped files of every size and the program's built-in list come from the same drawings.
#pragma once

#include "ImageListFile.h"

namespace ToolbarImages {

// Image indexes the program's own code names.
enum TIndex : int {
    Bookmark0 = 0,  // 0 to 9: the numbered bookmarks
    FolderButton = 1,
    Details = 46,
    Bookmark = 58,
    UserTool = 76,  // the image of a user tool without an icon of its own
    Remove = 91,
    Script = 103,
    Clip = 109,
    Note1 = 129,  // 129 to 134: the coloured notes
    FullScreen = 144,
    New = 150,
    Open = 151,
    Save = 152,
    SaveAll = 153,
    SaveAs = 154,
    Close = 155,
    Options = 156,
    ColumnMode = 157,
    InsertMode = 158,
    ZoomIn = 159,
    ZoomOut = 160,
    SpacesTabs = 161,
    LineBreaks = 162,
    Ruler = 163,
    WordWrap = 164,
    NewFolder = 190,
    Back = 191,
    History = 195,
    Favourite = 203,
};

// What the image at Index shows ("" for an index without a drawing, which stays transparent).
const char* Shows(int Index);
// The number of images of the standard set: one past the highest drawn index.
int Count();
// The whole standard set at Size x Size pixels, named as the shipped file of that size names it.
TImageList Standard(int Size);

}  // namespace ToolbarImages
