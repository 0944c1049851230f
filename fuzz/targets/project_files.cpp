// The three project files on any bytes: the project file, the tree file and the settings file, cut from one
// input, opened as a project. Properties: no crash; a project that does not open says why; an open that fails
// writes nothing; what opened saves and opens again with the same files.
#include "fuzz/FuzzSupport.h"

#include "app/projects/engine/ProjectManager.h"

#include <QDir>

namespace {

constexpr const char* kProjectTarget = "project_files";

struct FuzzHost : IProjectHost {
    QStringList Messages;
    void ShowMessage(const QString& Text) override { Messages << Text; }
};

int FuzzProjectFiles(const std::uint8_t* Data, std::size_t Size) {
    if (Size > 1 << 16) return 0;
    QvFuzz::EnsureApp();
    const QList<QByteArray> parts = QvFuzz::SplitParts(QvFuzz::View(Data, Size), 3);
    QDir(QvFuzz::WorkDir() + QStringLiteral("/project")).removeRecursively();
    const QString proj = QvFuzz::WriteFile(QStringLiteral("project/p.qvproj"), parts.value(0));
    const QString tree = QvFuzz::WriteFile(QStringLiteral("project/p.XML"), parts.value(1));
    const QString cfg = QvFuzz::WriteFile(QStringLiteral("project/p.qvpcfg"), parts.value(2));

    // The readers on their own.
    ProjectFiles::ParseProjectFile(ProjectFiles::DecodeProjectFile(parts.value(0)), QStringLiteral("/f"));
    {
        TProjectTree t;
        QStringList files, remote;
        try {
            ProjectFiles::ParseTreeFile(parts.value(1), QStringLiteral("/f"), t, files, remote);
        } catch (const EProjectFileError& e) {
            QV_FUZZ_CHECK(!e.Message().isEmpty(), kProjectTarget, QStringLiteral("a tree error without a text"));
            QV_FUZZ_CHECK(t.Empty(), kProjectTarget, QStringLiteral("a failed tree read left nodes"));
        }
    }

    FuzzHost host;
    TProjectManager m(host);
    const bool opened = m.LoadFile(proj);
    if (!opened) {
        QV_FUZZ_CHECK(!host.Messages.isEmpty(), kProjectTarget, QStringLiteral("a failed open said nothing"));
        QV_FUZZ_CHECK(QvFuzz::ReadFile(proj) == parts.value(0) && QvFuzz::ReadFile(tree) == parts.value(1) &&
                          QvFuzz::ReadFile(cfg) == parts.value(2),
                      kProjectTarget, QStringLiteral("a failed open wrote a project file"));
        return 0;
    }
    if (!m.SaveProject()) return 0;
    FuzzHost again;
    TProjectManager n(again);
    QV_FUZZ_CHECK(n.LoadFile(m.Project().FName), kProjectTarget,
                  QStringLiteral("a saved project does not open: %1").arg(again.Messages.join(u'|')));
    QStringList a = n.Project().FFileList, b = m.Project().FFileList;
    a.sort();
    b.sort();
    QV_FUZZ_CHECK(a == b, kProjectTarget,
                  QStringLiteral("the saved files open as others: %1 -> %2").arg(QvFuzz::Show(b.join(u'|').toUtf8()), QvFuzz::Show(a.join(u'|').toUtf8())));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("project_files", FuzzProjectFiles)
