// Edit > Column and Edit > Insert file in the real program under Xvfb, as a user reaches them: a column block drawn
// with Shift and the arrows in column mode, filled with "x" through the Column submenu and its input box, cleared,
// each undone with Ctrl+Z; then a UTF-16 big-endian file holding a U+0000 inserted with its whole text.
#include "E2eSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace column_commands_e2e {

QByteArray ColumnsBigEndian16(const QString& s) {
    QByteArray out("\xFE\xFF", 2);
    for (QChar c : s) {
        out += char(c.unicode() >> 8);
        out += char(c.unicode() & 0xFF);
    }
    return out;
}

}  // namespace column_commands_e2e

using namespace column_commands_e2e;

TEST(ColumnCommandsXvfb, ColumnFillAndClearUndoneAndAUtf16FileInserted) {
    if (!TXvfb::Available()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    TPortableCopy copy;
    ASSERT_TRUE(copy.Ok);
    copy.EnableTrace(true);
    ASSERT_TRUE(copy.InstallDataFolder("[Customize]\r\nLoadInTab=0\r\n[FileExt]\r\n.txt=PlainText\r\n"));
    const QString path = copy.Root() + "/docs/cols.txt";
    const QByteArray original = "caf\xC3\xA9\nabcdef\nghijkl\nmnopqr\n";
    PutTestFile(path, original);
    const QString fixture = copy.Root() + "/docs/be16.txt";
    const QString inserted = QStringLiteral("BE \u00E4") + QChar(0) + QStringLiteral(" after \u4E2D");
    PutTestFile(fixture, ColumnsBigEndian16(inserted));
    TXvfb x;
    ASSERT_TRUE(x.Start());
    TChild q;
    copy.Start(q, {path}, copy.Environment("xcb", x.Display));
    qulonglong window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = QuillonWindow(x.Display)) != 0; }, 20000)) << q->readAll().constData();
    auto trace = [&] { return QString::fromLocal8Bit(ReadAll(copy.TraceFile())); };
    ASSERT_TRUE(WaitFor([&] { return trace().contains("Loaded: " + path); }, 10000));
    QThread::msleep(300);
    // Ctrl+S until the file holds the text (a loaded machine may still be closing a dialog when the first comes).
    auto saved = [&](const QByteArray& expected) {
        QByteArray now;
        bool ok = false;
        for (int i = 0; i < 5 && !ok; ++i) {
            Keys(x.Display, window, {"ctrl+s"});
            ok = WaitFor([&] { return (now = ReadAll(path)) == expected; }, 4000);
        }
        EXPECT_TRUE(ok) << now.toHex().constData() << "\n-- expected --\n" << expected.toHex().constData();
        return ok;
    };
    auto slow = [&](const QStringList& keys) {
        for (const QString& k : keys) {
            Keys(x.Display, window, {k});
            QThread::msleep(150);
        }
    };
    // Columns 1 to 3 of lines 1 to 3, drawn in column mode.
    auto block = [&] { slow({"ctrl+Home", "Down", "Right", "shift+Down", "shift+Down", "shift+Right", "shift+Right"}); };
    // Edit > Column, then the submenu's entry by its name, each clicked where the traced menus show them.
    auto lastTraced = [&](qsizetype mark, const QString& head) {
        QString line;
        WaitFor([&] {
            for (const QString& l : trace().mid(mark).split(u'\n'))
                if (l.contains(head)) line = l;
            return !line.isEmpty();
        }, 15000);
        return line;
    };
    auto columnEntry = [&](const QString& entry) {
        qsizetype mark = trace().size();
        Keys(x.Display, window, {"alt+e"});
        const QString head = "EditMenu - mEditColumn | Enabled=";
        const QString line = lastTraced(mark, head);
        if (line.isEmpty()) {
            ADD_FAILURE() << "Edit menu not traced";
            return false;
        }
        EXPECT_TRUE(line.contains(head + "1")) << line.toStdString();
        mark = trace().size();
        const QPoint at = EditorRect(line).center();
        Xdotool(x.Display, {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        const QString item = lastTraced(mark, "mEditColumn - " + entry + " | Enabled=");
        if (item.isEmpty()) {
            ADD_FAILURE() << "Column submenu not traced";
            return false;
        }
        const QPoint to = EditorRect(item).center();
        Xdotool(x.Display, {"mousemove", QString::number(to.x()), QString::number(to.y())});
        QThread::msleep(200);
        Xdotool(x.Display, {"click", "1"});
        return true;
    };

    slow({"alt+c"});   // column mode
    block();
    ASSERT_TRUE(columnEntry("mEditColumnFill"));
    ASSERT_TRUE(AnswerNameDialog(x.Display, "^Fill column", "x")) << "no input box for the fill text";
    QThread::msleep(300);
    saved("caf\xC3\xA9\naxdef\ngxjkl\nmxpqr\n");
    slow({"ctrl+z"});
    saved(original);

    block();
    ASSERT_TRUE(columnEntry("mEditColumnClear"));
    QThread::msleep(300);
    saved("caf\xC3\xA9\na  def\ng  jkl\nm  pqr\n");
    slow({"ctrl+z"});
    saved(original);

    // Out of column mode, at the end of the first line: Edit > Insert file (Shift+Alt+F) of the big-endian file.
    slow({"alt+c", "ctrl+Home", "End", "shift+alt+f"});
    ASSERT_TRUE(AnswerNameDialog(x.Display, "^Open$", fixture)) << "no open dialog";
    QByteArray expected = "caf\xC3\xA9" + inserted.toUtf8() + "\nabcdef\nghijkl\nmnopqr\n";
    saved(expected);
    slow({"ctrl+z"});
    saved(original);

    Keys(x.Display, window, {"ctrl+q"});
    q.Kill();
}
