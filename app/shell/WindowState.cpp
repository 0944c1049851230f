/*
 * Keeps the reopen list and the window placement from one run to the next. FormatReopenList turns
 * a list into INI text, WriteReopenList puts it into the file and ReadReopenList reads it back
 * through TMemIniFile, so section and key names must match on both sides. Both file functions
 * first wait for queued writes to the same file. StoredWindowPlacement works on plain numbers: it
 * corrects the position, scales the size, may change the monitor and last fits the result into the
 * available area.
 */
#include "WindowState.h"

#include "common/FileWrites.h"
#include "platform/ScreenFit.h"

#include "common/MemIni.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <unistd.h>

QString ReopenEntry(const QString& LocalPath, const QString& RemotePath, bool ReopenRemote) {
    if (ReopenRemote && !RemotePath.isEmpty()) return RemotePath;
    if (!LocalPath.isEmpty() && QFileInfo(LocalPath).isFile()) return LocalPath;
    return QString();
}

QByteArray FormatReopenList(const TReopenList& List) {
    QString text;
    const QString nl = QStringLiteral("\r\n");
    if (List.HasActive)
        text += QStringLiteral("[Active]") + nl + QStringLiteral("View=") + QString::number(List.View) + nl +
                QStringLiteral("PageIndex=") + QString::number(List.PageIndex) + nl + nl;
    for (int v = 0; v < 6; ++v) {
        text += QStringLiteral("[View") + QString::number(v) + u']' + nl;
        int k = 0;
        // The key number k moves on only for an entry that is written, so the keys have no gap:
        // "a", "", "b" become 0=a and 1=b. ReadReopenList stops at the first missing key and would
        // lose what follows a gap.
        for (const QString& e : List.Views[std::size_t(v)])
            if (!e.isEmpty()) text += QString::number(k++) + u'=' + e + nl;
    }
    if (List.HasProject) text += nl + QStringLiteral("[Project]") + nl + QStringLiteral("0=") + List.Project + nl;
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

void WriteReopenList(const QString& FileName, const TReopenList& List) {
    // A write of the list still queued would land after this one.
    QvFileWrites::WaitFor(FileName);
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    QSaveFile f(FileName);
    const QByteArray bytes = FormatReopenList(List);
    // QSaveFile replaces the old list only in commit(), so a failed open or a short write leaves
    // the earlier file in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\"").arg(FileName));
}

TReopenList ReadReopenList(const QString& FileName, bool& Exists) {
    // A write of the list still queued (the close of the last tab, the file-status pass) is what this read must
    // see: the window that comes back from the tray reads the list its own close just wrote.
    QvFileWrites::WaitFor(FileName);
    TReopenList list;
    Exists = QFileInfo(FileName).isFile();
    if (!Exists) return list;
    TMemIniFile ini(FileName, 65001);
    const QString active = QStringLiteral("Active");
    list.HasActive = ini.SectionExists(active);
    list.View = ini.ReadInteger(active, QStringLiteral("View"), 0);
    list.PageIndex = ini.ReadInteger(active, QStringLiteral("PageIndex"), -1);
    for (int v = 0; v < 6; ++v) {
        const QString section = QStringLiteral("View") + QString::number(v);
        for (int k = 0; ini.ValueExists(section, QString::number(k)); ++k)
            list.Views[std::size_t(v)] << ini.ReadString(section, QString::number(k), QString());
    }
    list.HasProject = ini.SectionExists(QStringLiteral("Project"));
    list.Project = ini.ReadString(QStringLiteral("Project"), QStringLiteral("0"), QString());
    return list;
}

QRect StoredWindowPlacement(const TPlacementInput& In) {
    const QRect& vs = In.VirtualScreen;
    int left = In.Left, top = In.Top;
    // The position must leave 100 pixels of the virtual screen beyond it: with left edge 0 and
    // width 1920, a stored 1820 is kept and 1821 becomes 0.
    if (left < vs.left() || left > vs.left() + vs.width() - 100) left = 0;
    if (top < vs.top() || top > vs.top() + vs.height() - 100) top = 0;
    int width = In.Width > 0 ? ScreenFit::RestoredLength(In.Width, In.Dpi, In.Ratio) : vs.width() * 3 / 4;
    int height = In.Height > 0 ? ScreenFit::RestoredLength(In.Height, In.Dpi, In.Ratio) : vs.height() * 3 / 4;
    if (In.OpenOnActiveMon && !In.PointerMonitor.isNull() && In.PointerMonitor != In.StoredMonitor) {
        const QRect& m = In.PointerMonitor;
        left = m.left();
        top = m.top();
        // Too wide a window gets the monitor's width less 50, and centring splits the rest: on a
        // 1920 wide monitor at x = 1920, a width of 2000 becomes 1870 and left 1945.
        if (m.width() < width) width = m.width() - 50;
        if (m.height() < height) height = m.height() - 50;
        left += (m.width() - width) / 2;
        top += (m.height() - height) / 2;
    }
    // A size stored on a larger screen, or at another scale, does not run off this one.
    return ScreenFit::KeptInside(QRect(left, top, width, height), In.Available);
}

bool ProcessRunsAsAdmin() { return ::geteuid() == 0; }

