// The project to-do scanner (app/projects/engine/TodoScan) on any bytes under each extension family: the
// readers (UTF-16 by mark, UTF-8, ANSI) and the four comment rules. Properties: every item lies on a line of the
// file, its column inside that line and its text a part of that line starting at the keyword; its number is 1
// to 3.
#include "fuzz/FuzzSupport.h"

#include "app/projects/engine/TodoScan.h"

namespace {

constexpr const char* kTodoTarget = "todo_scan";

int FuzzTodoScan(const std::uint8_t* Data, std::size_t Size) {
    QvFuzz::EnsureApp();
    if (Size < 1 || Size > 65536) return 0;
    static const char* const kNames[] = {"a.cpp", "a.csv", "a.php", "a.pas", "a.html", "a.css", "a.vb", "a.ini", "a.txt"};
    const QString name = QString::fromLatin1(kNames[Data[0] % (sizeof kNames / sizeof *kNames)]);
    const QByteArray bytes = QvFuzz::View(Data + 1, Size - 1).toByteArray();
    const QStringList lines = TodoReadLines(bytes);
    QList<TTodoItem> items;
    TodoScanLines(name, lines, items);
    int lastLine = -1;
    for (const TTodoItem& t : items) {
        QV_FUZZ_CHECK(t.Line >= 0 && t.Line < lines.size(), kTodoTarget, QStringLiteral("line %1 outside").arg(t.Line));
        QV_FUZZ_CHECK(t.Line > lastLine, kTodoTarget, QStringLiteral("two items on line %1").arg(t.Line));
        lastLine = t.Line;
        const QString& line = lines[t.Line];
        QV_FUZZ_CHECK(t.Column >= 1 && t.Column <= line.size(), kTodoTarget, QStringLiteral("column %1 outside").arg(t.Column));
        QV_FUZZ_CHECK(QStringView(line).mid(t.Column - 1).startsWith(t.Text), kTodoTarget,
                      QStringLiteral("text not from its line: %1").arg(t.Text.left(80)));
        QV_FUZZ_CHECK(t.Text.startsWith(t.IsTodo ? u"TODO" : u"NOTE"), kTodoTarget, QStringLiteral("keyword missing"));
        QV_FUZZ_CHECK(t.TodoNr >= 1 && t.TodoNr <= 3, kTodoTarget, QStringLiteral("number %1").arg(t.TodoNr));
    }
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("todo_scan", FuzzTodoScan)
