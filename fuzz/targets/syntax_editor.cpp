// Tessaly's definition reader and writer (tools/syntax-editor/model) on mutated .syx and .ini pairs. Input: a mode
// byte (bit 0: save into the user folder, bit 1: reload as a crash copy), the .syx bytes and the companion bytes,
// cut at "\n--8<--\n". Properties: a load either succeeds or is refused with the reader's own exception; a loaded
// definition saves and loads again, and from the second save on every save writes the same bytes.
#include "fuzz/FuzzSupport.h"

#include "platform/Exception.h"
#include "tools/syntax-editor/model/SynDefinition.h"

#include <QDir>

namespace {

constexpr const char* kSynEdit = "syntax_editor";

int FuzzSyntaxEditor(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size < 1 || Size > 65536) return 0;
    const int mode = Data[0];
    const QList<QByteArray> parts = QvFuzz::SplitParts(QvFuzz::View(Data + 1, Size - 1), 2);
    const QString root = QvFuzz::WorkDir() + QStringLiteral("/syntax-editor");
    QDir(root).removeRecursively();
    QDir().mkpath(root + QStringLiteral("/Syntax/User defined"));
    const QString syx = QvFuzz::WriteFile(QStringLiteral("syntax-editor/in/fz.syx"), parts[0]);
    QvFuzz::WriteFile(QStringLiteral("syntax-editor/in/fz.ini"), parts.size() > 1 ? parts[1] : QByteArray());

    TSynDefinition def;
    def.SetDataFolder(root);
    try {
        def.LoadDefinition(syx, QString());
    } catch (const EStreamError&) {
        return 0;  // the old-format converter could not read the file
    }
    const QString folder = root + ((mode & 1) ? QStringLiteral("/Syntax/User defined") : QStringLiteral("/Syntax"));
    const QString out = folder + QStringLiteral("/fz.syx");
    QV_FUZZ_CHECK(def.SaveDefinition(out, false), kSynEdit, QStringLiteral("an open definition was not saved"));
    TSynDefinition again;
    again.SetDataFolder(root);
    if (mode & 2) {
        QV_FUZZ_CHECK(def.SaveDefinition(root + QStringLiteral("/temp.syx"), true), kSynEdit, QStringLiteral("no crash copy"));
        again.LoadDefinition(root + QStringLiteral("/temp.syx"), out);
    } else {
        again.LoadDefinition(out, QString());
    }
    QV_FUZZ_CHECK(!again.FModified, kSynEdit, QStringLiteral("a saved definition reloads modified"));
    QV_FUZZ_CHECK(again.SaveDefinition(out, false), kSynEdit, QStringLiteral("a reloaded definition was not saved"));
    // From the second save on the files are a fixed point (the first may still drop what cannot be stored).
    const QByteArray second = QvFuzz::ReadFile(out), secondIni = QvFuzz::ReadFile(folder + QStringLiteral("/fz.ini"));
    TSynDefinition third;
    third.SetDataFolder(root);
    third.LoadDefinition(out, QString());
    QV_FUZZ_CHECK(third.SaveDefinition(out, false), kSynEdit, QStringLiteral("a third save failed"));
    QV_FUZZ_CHECK(QvFuzz::ReadFile(out) == second, kSynEdit,
                  QStringLiteral("saving again changed the definition file: ") + QvFuzz::Show(second));
    QV_FUZZ_CHECK(QvFuzz::ReadFile(folder + QStringLiteral("/fz.ini")) == secondIni, kSynEdit,
                  QStringLiteral("saving again changed the companion file: ") + QvFuzz::Show(secondIni));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("syntax_editor", FuzzSyntaxEditor)
