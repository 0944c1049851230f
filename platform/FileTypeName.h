// The file type a list shows beside a file's name ("C source code", "PNG image"), named from the name alone. The
// MIME database's default match opens and reads the head of every file whose name is not enough; done for each
// entry of a folder on the window thread, a folder of thousands of files (the temporary folder) or a slow mount
// held the whole window for seconds.
#pragma once

#include <QString>

// The type's description for FileName (a bare name or a path; the file is never opened, looked at or even stat'ed).
// An unknown name reads as its upper-case extension ("XYZ"), or, without one, as an executable's type when
// Executable, else the database's unknown type.
QString FileTypeName(const QString& FileName, bool Executable = false);
