// The difference files' reader (app/documents/DiffFiles) on mutated files, in both formats. Input: the file's bytes.
// Properties: reading ends; every block has a row of zero or more; a deletion selects as many rows as its body has
// lines; the excerpt of any body stays framed and short; the program's own writer's encoding reads back to the
// same lines.
#include "fuzz/FuzzSupport.h"

#include "app/documents/DiffFiles.h"

namespace {

constexpr const char* kDiffTarget = "diff_file";

int FuzzDiffFile(const std::uint8_t* Data, std::size_t Size) {
    if (Size > 65536) return 0;
    const QByteArray bytes = QvFuzz::View(Data, Size).toByteArray();
    const QStringList lines = DiffFiles::ReadLines(bytes);
    for (bool unix : {false, true}) {
        const QList<DiffFiles::TBlock> blocks = unix ? DiffFiles::ParseUnixFormat(lines) : DiffFiles::ParseOwnFormat(lines);
        QV_FUZZ_CHECK(blocks.size() <= lines.size(), kDiffTarget, QStringLiteral("more blocks than lines"));
        for (const DiffFiles::TBlock& b : blocks) {
            QV_FUZZ_CHECK(b.Row >= 0, kDiffTarget, QStringLiteral("negative row %1").arg(b.Row));
            if (b.Kind == DiffFiles::TBlockKind::Delete)
                QV_FUZZ_CHECK(b.OldRows == b.Body.size(), kDiffTarget, QStringLiteral("deletion rows differ from its lines"));
            QString body;
            for (const QString& l : b.Body) body += l + QStringLiteral("\r\n");
            const QString excerpt = DiffFiles::DeletionExcerpt(body);
            QV_FUZZ_CHECK(excerpt.size() <= 120 + 3 + 4 * 2 + 30, kDiffTarget, QStringLiteral("excerpt too long"));
            QV_FUZZ_CHECK(excerpt.startsWith(QStringLiteral("\r\n") + QString(15, QChar(0x00B7))), kDiffTarget,
                          QStringLiteral("excerpt without its frame"));
        }
    }
    // Lines without breaks written as UTF-8 read back as the same lines (text that UTF-8 can hold: a lone
    // surrogate of a mutated UTF-16 file has no UTF-8 form and comes back as U+FFFD).
    QStringList clean;
    for (const QString& l : lines) {
        if (!QStringView(l).isValidUtf16()) return 0;
        QString c = l;
        c.remove(u'\r');
        c.remove(u'\n');
        clean << c;
    }
    const QStringList back = DiffFiles::ReadLines(DiffFiles::EncodeLines(clean.join(QStringLiteral("\r\n")), 65001, true));
    QStringList expected = clean;
    while (!expected.isEmpty() && expected.last().isEmpty() && back.size() < expected.size()) expected.removeLast();
    QV_FUZZ_CHECK(back == expected, kDiffTarget, QStringLiteral("UTF-8 lines do not read back"));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("diff_file", FuzzDiffFile)
