// The .editorconfig reader and its glob (app/documents/EditCfg) on mutated files. Input: the file's bytes and a
// document path below its folder, cut at "\n--8<--\n".
// Properties: reading and matching end (no pattern makes the glob run away), every escaped name matches itself,
// "**" matches every name and "*" every name without a folder, and the merged properties hold only what the
// format allows (sizes above zero or unset).
#include "fuzz/FuzzSupport.h"

#include "app/documents/EditCfg.h"

#include <QDir>
#include <QFile>

namespace {

constexpr const char* kEdCfgTarget = "editorconfig";

class EdCfgTarget : public IEditorConfigTarget {
public:
    QString Path;
    int IndentSize = 0, TabWidth = 0;
    QString EditorConfigFilePath() const override { return Path; }
    void ClearEditorConfigProperties() override {}
    void SetEdCfg_IndentStyle(const QString&) override {}
    void SetEdCfg_IndentSize(int v) override { IndentSize = v; }
    void SetEdCfg_TabWidth(int v) override { TabWidth = v; }
    void SetEdCfg_EndOfLine(const QString&) override {}
    void SetEdCfg_Charset(const QString&) override {}
    void SetEdCfg_TrimTrailingWhitespace(const QString&) override {}
    void SetEdCfg_InsertFinalNewline(const QString&) override {}
};

// A document name from the fuzzer's bytes: no empty folders, no "." or "..", nothing outside the folder.
QString EdCfgDocName(const QByteArray& bytes) {
    QStringList parts;
    for (const QString& p : QString::fromUtf8(bytes.left(160)).split(u'/', Qt::SkipEmptyParts)) {
        QString q = p;
        q.remove(QChar(u'\0'));
        if (q.isEmpty() || q == u"." || q == u"..") continue;
        parts << q;
    }
    if (parts.isEmpty()) parts << QStringLiteral("a.txt");
    return parts.join(u'/');
}

int FuzzEditorConfig(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size > 16384) return 0;
    const QList<QByteArray> parts = QvFuzz::SplitParts(QvFuzz::View(Data, Size), 2);
    const QString folder = QvFuzz::WorkDir() + QStringLiteral("/ec");
    const QString cfg = QvFuzz::WriteFile(QStringLiteral("ec/.editorconfig"), parts[0]);
    const QString name = EdCfgDocName(parts[1]);
    const QString doc = folder + u'/' + name;

    // Each section pattern against the name, and the glob's own rules.
    TEditorConfigFile file(cfg);
    int patterns = 0;
    for (const QString& raw : file.ConfigFile()) {
        const QString line = raw.trimmed();
        if (!line.startsWith(u'[') || ++patterns > 16) continue;
        const QString pattern = line.mid(1, line.size() - 2).trimmed();
        GlobMatch(pattern, name);
        GlobMatch(pattern, name.section(u'/', -1));
        GlobMatch(pattern, pattern);
    }
    QString escaped;
    for (QChar c : name) escaped += u'\\' + QString(c);
    QV_FUZZ_CHECK(GlobMatch(escaped, name), kEdCfgTarget, QStringLiteral("an escaped name does not match itself: ") + name);
    QV_FUZZ_CHECK(GlobMatch(QStringLiteral("**"), name), kEdCfgTarget, QStringLiteral("** does not match ") + name);
    QV_FUZZ_CHECK(GlobMatch(QStringLiteral("*"), name.section(u'/', -1)), kEdCfgTarget,
                  QStringLiteral("* does not match ") + name.section(u'/', -1));

    TProperties props;
    file.GetProperties(doc, props);
    // The whole walk from the document's folder up, as an editor asks for it (the folders need not exist).
    TEditorConfig config;
    EdCfgTarget target;
    target.Path = doc;
    config.ReadPropertiesFor(&target);
    QV_FUZZ_CHECK(target.IndentSize == -1 || target.IndentSize > 0, kEdCfgTarget,
                  QStringLiteral("indent size %1").arg(target.IndentSize));
    QV_FUZZ_CHECK(target.TabWidth == -1 || target.TabWidth > 0, kEdCfgTarget, QStringLiteral("tab width %1").arg(target.TabWidth));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("editorconfig", FuzzEditorConfig)
