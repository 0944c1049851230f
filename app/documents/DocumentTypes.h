// The small types that carry opening decisions between the open commands, detection and loading.
#pragma once

#include <QString>

// Open-as mode: how a file is to be read; consumed (reset to oaNone) by every load.
enum TOpenAs { oaNone, oaASCII, oaAnsi, oaUTF8, oaUnicode, oaUnicodeBE, oaBinary, oaHex };

// Kind of a file as detection finds it.
enum TFileType { ftText, ftCrypt256, ftCrypt512, ftBinary, ftCrypt10, ftError };

// Code page 50001 passed anywhere means "detect automatically".
inline constexpr int cpAutoDetect = 50001;

// Arguments of a tab opened without loading its file, kept on the tab until it is first needed.
struct TElTabSheetLoadOptions {
    int CodePage = cpAutoDetect;
    int CursorX = -1;
    int CursorY = -1;
    bool NewDoc = false;
    bool FTP = false;
    bool Focused = false;
    bool ReadOnly = false;
    bool BinaryFile = false;
    TOpenAs OpenAs = oaNone;
    QString ServerPath;
    QString FilePath;
    QString NewPath;
};
