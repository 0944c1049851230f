// The syntax-definition reader (QvMemoControl/syntax/QvSyntax) on mutated definitions: a .syx file with its companion
// .ini (comments and samples), an html.syx with the sub-languages its HtmlMulti.ini names, and an aspx.syx with
// ASPXMulti.ini. Input: the .syx bytes, the companion or list INI, and lines to scan, cut at "\n--8<--\n".
// Properties: a definition either loads or is refused with the reader's own exception; a loaded one scans any
// line, and every definition it installed is freed once (AddressSanitizer sees the rest).
#include "fuzz/FuzzSupport.h"

#include "QvMemoControl/syntax/QvActiveSyntax.h"
#include "QvMemoControl/syntax/QvLineScanner.h"
#include "QvMemoControl/store/QvMemoStrings.h"
#include "QvMemoControl/syntax/QvSyntax.h"
#include "platform/Exception.h"
#include "platform/IniText.h"
#include "platform/ProfileIni.h"

#include <QDir>
#include <QFile>

namespace {

constexpr const char* kSyntaxTarget = "syntax";

// The shipped sub-languages beside the fuzzed html.syx and aspx.syx, copied once.
QString SyntaxFolder() {
    static const QString folder = [] {
        const QString dir = QvFuzz::WorkDir() + QStringLiteral("/Syntax");
        QDir().mkpath(dir);
        const QString shipped = QvFuzz::SourceDir() + QStringLiteral("/InstallData/Syntax/");
        for (const char* name : {"php.syx", "php.ini", "javascript.syx", "javascript.ini", "css.syx", "css.ini",
                                 "xml.syx", "xml.ini", "cpp.syx"})
            QvFuzz::WriteFile(QStringLiteral("Syntax/") + QLatin1String(name),
                              QvFuzz::ReadFile(shipped + QLatin1String(name)));
        return dir;
    }();
    return folder;
}

QString SyntaxWrite(const QString& name, const QByteArray& bytes) {
    const QString path = QvFuzz::WriteFile(QStringLiteral("Syntax/") + name, bytes);
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path);  // the profile cache must not answer from the last input
    return path;
}

int FuzzSyntax(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size < 1 || Size > 65536) return 0;
    SyntaxFolder();
    const int mode = Data[0] % 3;
    const QList<QByteArray> parts = QvFuzz::SplitParts(QvFuzz::View(Data + 1, Size - 1), 3);
    const char* base = mode == 0 ? "fz" : mode == 1 ? "html" : "aspx";
    const QString syx = SyntaxWrite(QLatin1String(base) + QStringLiteral(".syx"), parts[0]);
    SyntaxWrite(QLatin1String(base) + QStringLiteral(".ini"), mode == 0 ? parts[1] : QByteArray());
    SyntaxWrite(QStringLiteral("HtmlMulti.ini"), mode == 1 ? parts[1] : QByteArray());
    SyntaxWrite(QStringLiteral("ASPXMulti.ini"), mode == 2 ? parts[1] : QByteArray());

    TQvActiveSyntax host;
    host.SetHtmlMultiSyntax(mode != 0);
    TQvSyntax reader;
    QStringList samples, info;
    try {
        if (mode == 0) reader.LoadStyleFromFile(&host, syx, QStringLiteral("Fuzz"), samples, info);
        else reader.LoadStyleFromFile(&host, syx, QLatin1String(base));
    } catch (const Exception&) {
        return 0;  // refused as the program refuses it (a bad Boolean value, an unreadable file)
    }
    // Read again without an editor: only the lists and extensions.
    try {
        TQvSyntax lists;
        lists.LoadStyleFromFile(nullptr, syx, QStringLiteral("Fuzz"));
    } catch (const Exception&) {
    }
    TQvCustomMemoStyles* styles = host.SyntaxStyles();
    if (!styles) return 0;
    host.Side(TQvActiveSyntax::sideThread).Styles = styles;
    TQvScannerHost scanHost;
    TQvMemoStrings lines;
    TQvLineScanner scanner{&lines, &host, &scanHost};
    QStringList text = IniText::SplitLines(QString::fromUtf8(parts[2]));
    text += samples;
    if (text.size() > 48) text = text.mid(0, 48);
    for (const QString& l : text) lines.Add(l);
    TStyle st;
    TQvLineScanner::ClearStyle(st, true);
    for (int k = 0; k < lines.GetCount(); ++k)
        QV_FUZZ_CHECK(scanner.GetUpLineStyle(k, 0, -1, st, false), kSyntaxTarget, QStringLiteral("scanner refused a line"));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("syntax", FuzzSyntax)
