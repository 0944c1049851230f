// Writes the standard toolbar image set in every size the program asks for into the folder given; with
// --fuzz-seeds, the small lists the image_list fuzz target starts from (written by the one writer of the form).
#include "platform/ToolbarImages.h"

#include <QDir>
#include <QString>

#include <cstdio>

namespace {

int WriteSeeds(const QString& Folder) {
    if (!QDir().mkpath(Folder)) return 1;
    TImageList empty;
    empty.Width = empty.Height = 20;
    ImageListFile::WriteFile(empty, Folder + QStringLiteral("/empty-20"));
    for (int size : {16, 24}) {
        TImageList three = ToolbarImages::Standard(size);
        three.Images = three.Images.mid(0, 3);
        ImageListFile::WriteFile(three, Folder + QStringLiteral("/three-%1").arg(size));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--fuzz-seeds") {
        try {
            return WriteSeeds(QString::fromLocal8Bit(argv[2]));
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-toolbar-images <folder> | --fuzz-seeds <folder>\n");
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
