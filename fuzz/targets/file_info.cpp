// The per-file state store's file (app/documents/FileInfoXml, FileInfo.xml of the data folder) on mutated
// documents (the store, TFileQue, reads and writes the file through these two).
// Properties: what a read holds is written and read again to the same entries (every text field exactly, the
// numbers as written), but for entries whose texts XML cannot carry, which the write leaves out; a second write
// gives the same document.
#include "fuzz/FuzzSupport.h"

#include "app/documents/FileInfoXml.h"

#include <QBuffer>

#include <cmath>

namespace {

constexpr const char* kFileInfoTarget = "file_info";

QStringList FileInfoTexts(const FileInfoXml::TEntries& list) {
    QStringList out;
    for (const auto& e : list)
        out << e->LocalFile << e->RemoteFile << e->Highlighter << e->SelFoldLines << e->FoldLines << e->RegionLines
            << e->BookmarkLines << e->LinemarkLines << e->HighlightedExpressions;
    return out;
}

FileInfoXml::TEntries FileInfoRead(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer b(&copy);
    b.open(QIODevice::ReadOnly);
    FileInfoXml::TEntries list;
    FileInfoXml::Read(b, list);
    return list;
}

int FuzzFileInfo(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size > 65536) return 0;
    const QByteArray input = QvFuzz::View(Data, Size).toByteArray();
    FileInfoXml::TEntries first = FileInfoRead(input);
    std::erase_if(first, [](const std::unique_ptr<TFileInfo>& e) {
        for (const QString& t : {e->LocalFile, e->RemoteFile, e->Highlighter, e->SelFoldLines, e->FoldLines,
                                 e->RegionLines, e->BookmarkLines, e->LinemarkLines})
            if (!FileInfoXml::XmlCarries(t)) return true;
        return false;
    });
    const QByteArray written = FileInfoXml::Write(first);
    const FileInfoXml::TEntries second = FileInfoRead(written);
    QV_FUZZ_CHECK(second.size() == first.size(), kFileInfoTarget,
                  QStringLiteral("%1 entries read, %2 after a write: %3")
                      .arg(first.size())
                      .arg(second.size())
                      .arg(QvFuzz::Show(written)));
    QV_FUZZ_CHECK(FileInfoTexts(second) == FileInfoTexts(first), kFileInfoTarget,
                  QStringLiteral("texts changed by a write: ") + QvFuzz::Show(written));
    QV_FUZZ_CHECK(FileInfoXml::Write(second) == written, kFileInfoTarget, QStringLiteral("a second write differs"));

    return 0;
}

}  // namespace

QV_FUZZ_TARGET("file_info", FuzzFileInfo)
