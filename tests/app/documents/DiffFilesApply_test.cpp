// Normal diffs that GNU diff writes, imported into a document: the result is the second file, byte for byte.
#include "app/documents/DiffFiles.h"

#include "QvMemoControl/control/QvMemo.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QByteArray RunDiff(const QString& a, const QString& b)
{
    QProcess p;
    p.start(QStringLiteral("diff"), {a, b});
    if (!p.waitForFinished(30000)) return {};
    return p.readAllStandardOutput();
}

}  // namespace

// What GNU diff writes, imported into the first file's document, gives the second file byte for byte: LF and
// CR LF documents, a last line that gains or loses its break (the "\ No newline at end of file" remark).
TEST(DiffFilesApply, GnuNormalDiffsImportedGiveTheSecondFile)
{
    if (QStandardPaths::findExecutable(QStringLiteral("diff")).isEmpty()) GTEST_SKIP() << "diff(1) is not installed";
    struct Case {
        const char* Name;
        QByteArray Left, Right;
    } const cases[] = {
        {"lf: a change", "a\nb\nc\n", "a\nB\nc\n"},
        {"lf: lines added and gone", "a\nb\nc\nd\n", "x\na\nc\nd\ne\n"},
        {"cr lf: a change and an addition", "a\r\nb\r\nc\r\n", "a\r\nB\r\nc\r\nd\r\n"},
        {"the last line loses its break", "a\nb\n", "a\nb"},
        {"the last line gets its break", "a\nb", "a\nb\n"},
        {"an open last line added", "a\n", "a\nb"},
        {"an open last line changed", "a\nb", "a\nc"},
        {"an open last line deleted", "a\nb", "a\n"},
        {"cr lf: the last line loses its break", "a\r\nb\r\n", "a\r\nB"},
    };
    QTemporaryDir dir;
    const QString left = dir.filePath(QStringLiteral("left")), right = dir.filePath(QStringLiteral("right"));
    const QString out = dir.filePath(QStringLiteral("out"));
    DiffFiles::TApplyHooks hooks;
    hooks.Ask = [](const QString&, const QString&, QString&) { return DiffFiles::kAll; };
    hooks.Confirm = [](const QString&, const QString&) { return DiffFiles::kAll; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const auto& [path, bytes] : {std::pair{left, c.Left}, {right, c.Right}}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        const QByteArray diff = RunDiff(left, right);
        ASSERT_FALSE(diff.isEmpty());
        QWidget parent;
        auto* memo = new TQvMemo(&parent);
        memo->SetHasLoaded(true);
        memo->Lines()->SetCodePage(50001);
        memo->Lines()->LoadFromFile(left, true);
        DiffFiles::Apply(*memo, DiffFiles::ParseUnixFormat(DiffFiles::ReadLines(diff)), hooks);
        ASSERT_TRUE(memo->Lines()->SaveToFile(out, nullptr));
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().toHex().toStdString(), c.Right.toHex().toStdString()) << diff.constData();
    }
}

