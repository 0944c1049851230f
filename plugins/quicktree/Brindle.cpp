#include "Brindle.h"

#include "app/web/QuickTree.h"
#include "app/web/QuickTreeForm.h"

#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

#include <cstring>
#include <memory>

namespace {

int Execute(TQuickTreeKind Kind, const char* DataFolder, char* Snippet, int SnippetSize, int* SelFromEnd, int* CurFromBegin)
{
    if (Snippet && SnippetSize > 0) Snippet[0] = 0;
    std::unique_ptr<TQuickTreeForm> form(CreateQuickTreeForm(Kind, QString::fromUtf8(DataFolder ? DataFolder : ""), nullptr));
    bool built = false;
    QEventLoop loop;
    form->OnInsert = [&](const QString& Text, int Sel, int Cur) {
        built = true;
        const QByteArray t = Text.toUtf8();
        if (Snippet && SnippetSize > 0) {
            const int n = std::min<int>(int(t.size()), SnippetSize - 1);
            std::memcpy(Snippet, t.constData(), size_t(n));
            Snippet[n] = 0;
        }
        if (SelFromEnd) *SelFromEnd = Sel;
        if (CurFromBegin) *CurFromBegin = Cur;
    };
    form->OnClosed = [&](bool) { QTimer::singleShot(0, &loop, &QEventLoop::quit); };
    form->show();
    form->raise();
    form->activateWindow();
    loop.exec();
    return built ? 1 : 0;
}

} // namespace

int ExecuteCSSTree(const char* D, char* S, int N, int* Sel, int* Cur) { return Execute(qtCSS, D, S, N, Sel, Cur); }
int ExecuteHtmlTree(const char* D, char* S, int N, int* Sel, int* Cur) { return Execute(qtHTML, D, S, N, Sel, Cur); }
int ExecutePHPTree(const char* D, char* S, int N, int* Sel, int* Cur) { return Execute(qtPHP, D, S, N, Sel, Cur); }
int ExecuteScriptTree(const char* D, char* S, int N, int* Sel, int* Cur) { return Execute(qtScript, D, S, N, Sel, Cur); }
int ExecuteXSLTTree(const char* D, char* S, int N, int* Sel, int* Cur) { return Execute(qtXSLT, D, S, N, Sel, Cur); }

int WriteQuickTree(const char* Source, const char* Target)
{
    if (!Source || !Target) return 0;
    QFile in(QString::fromUtf8(Source));
    if (!in.open(QIODevice::ReadOnly)) return 0;
    TQuickTreeFile tree;
    if (!ReadQuickTree(in.readAll(), tree)) return 0;
    QSaveFile out(QString::fromUtf8(Target));
    if (!out.open(QIODevice::WriteOnly)) return 0;
    out.write(WriteQuickTree(tree));
    return out.commit() ? 1 : 0;
}
