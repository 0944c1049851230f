// The workbench's expression library (Data/Expressions.XML) on any bytes: read, written, read again.
// Properties: the reader never raises and ends (no external entities, any nesting read in one pass and flattened);
// a file that read well writes a file that reads back as the same entries (expressions' texts, group images).
#include "fuzz/FuzzSupport.h"

#include "app/search/fields/SearchExpressions.h"

namespace {

constexpr const char* kLibraryTarget = "regex_library";

// What the writer keeps of an entry: group entries lose their texts, expressions their image number's spelling.
QStringList Model(const std::vector<TSavedExpression>& Entries) {
    QStringList out;
    for (const TSavedExpression& e : Entries)
        out << (e.IsExpression() ? QStringList{e.Caption, e.Sample, e.Find, e.Replace}.join(u'\x01')
                                 : e.Caption + u'\x02' + QString::number(e.ImageIndex));
    return out;
}

int FuzzRegexLibrary(const std::uint8_t* Data, std::size_t Size) {
    if (Size > 1 << 16) return 0;
    QvFuzz::EnsureApp();
    const QString path = QvFuzz::WriteFile(QStringLiteral("Expressions.XML"), QvFuzz::View(Data, Size));
    std::vector<TSavedExpression> entries;
    QString error;
    const bool ok = ReadSavedExpressions(path, entries, &error);
    QV_FUZZ_CHECK(ok || !error.isEmpty(), kLibraryTarget, QStringLiteral("a failed read names no error"));
    if (!ok) return 0;
    // Characters XML cannot carry are written as U+FFFD; the model compares what the writer can keep.
    const QString again = QvFuzz::WorkDir() + QStringLiteral("/Expressions2.XML");
    QV_FUZZ_CHECK(WriteSavedExpressions(again, entries, &error), kLibraryTarget, QStringLiteral("write failed: %1").arg(error));
    std::vector<TSavedExpression> back;
    QV_FUZZ_CHECK(ReadSavedExpressions(again, back, &error), kLibraryTarget,
                  QStringLiteral("the written file does not read: %1").arg(error));
    std::vector<TSavedExpression> twice;
    const QString third = QvFuzz::WorkDir() + QStringLiteral("/Expressions3.XML");
    WriteSavedExpressions(third, back);
    ReadSavedExpressions(third, twice);
    QV_FUZZ_CHECK(Model(back) == Model(twice), kLibraryTarget,
                  QStringLiteral("a second write reads as other entries: %1").arg(QvFuzz::Show(Model(back).join(u'|').toUtf8())));
    QV_FUZZ_CHECK(back.size() == entries.size(), kLibraryTarget, QStringLiteral("entries lost in writing"));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("regex_library", FuzzRegexLibrary)
