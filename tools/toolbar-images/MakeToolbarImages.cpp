// Writes the standard toolbar image set in every size the program asks for into the folder given.
#include "platform/ToolbarImages.h"

#include <QDir>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-toolbar-images <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    try {
        for (int size : {16, 20, 24, 32})
            ImageListFile::WriteFile(ToolbarImages::Standard(size),
                                     folder + QStringLiteral("/Std_Images_Toolbar%1x%1.bin").arg(size));
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
