// The services every editor and its line store borrow: expression matching on the user-interface thread and on
// the editors' analysis threads, the spelling-mark permission and the completion list's height.
#include "MainSearch.h"
#include "app/documents/DocumentMemo.h"

#include "app/documents/Documents.h"
#include "common/MemIni.h"

#include <QCoreApplication>
#include <QThread>

namespace MemoServices {

// Without an application object the answer is false, which sends OnMemoRegExFind to the calling
// thread's own object.
bool OnUserInterfaceThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The match of Re as 1-based position and text; -1 and empty when there is none or on any error.
void Answer(TPerlRegEx& Re, bool Found, QString& Text, int& Pos)
{
    if (Found) {
        Text = Re.MatchedText();
        Pos = int(Re.MatchedOffset()) + 1;
    } else {
        Text.clear();
        Pos = -1;
    }
}

// Index counts from 1 and the matcher from 0: Index 5 starts at offset 4, and a match at offset 6
// is answered as 7. An Index of 0 or less starts at the beginning. The subject must have been set
// before; changing the pattern keeps it, so several patterns can run over one subject.
void Match(TPerlRegEx& Re, const QString& Pattern, int Index, QString& Text, int& Pos)
{
    try {
        Re.SetRegEx(Pattern);
        Answer(Re, Re.Match(std::max(0, Index - 1)), Text, Pos);
    } catch (...) {
        Answer(Re, false, Text, Pos);
    }
}

// Continues from the match the last call left in Re. Once a call has answered -1, further calls
// answer -1 as well, until a new Match succeeds, so a caller can loop on Pos.
void MatchNext(TPerlRegEx& Re, QString& Text, int& Pos)
{
    try {
        Answer(Re, Re.MatchAgain(), Text, Pos);
    } catch (...) {
        Answer(Re, false, Text, Pos);
    }
}

}  // namespace MemoServices

TPerlRegEx& TMainSearch::PerlMemoThreadRegEx()
{
    // Built at a thread's first call and shared by all editors served on that thread. Subject,
    // pattern and match stay in it between calls, so a subject, match, match-next sequence has to
    // run on one thread without another sequence in between.
    thread_local TPerlRegEx re;
    return re;
}

void TMainSearch::OnMemoRegExFind(const QString& Pattern, const QString& Buffer, int Length, int Index, QString& Found,
                                  int& Pos)
{
    // The line store is read by the painter and by the analysis thread alike.
    TPerlRegEx& re = MemoServices::OnUserInterfaceThread() ? PerlMemoRegEx : PerlMemoThreadRegEx();
    // Case follows the user's search option here, whereas the subject services below ignore case
    // in every match.
    re.CaseLess = !AdvSearchOpt.bCase;
    re.SetReplacement(QString());
    const qsizetype start = std::max(0, Index - 1);
    // Length counts from the start position, but the stop is an offset into Buffer: Index 11 with
    // Length 20 searches offsets 10 to 30, or to the end of a shorter Buffer. Buffer is passed
    // from its beginning so that Pos counts from there. On the user-interface thread this replaces
    // the subject OnMemoRegExSubject had set.
    re.SetSubject(Buffer, std::min<qsizetype>(Buffer.size(), start + std::max(0, Length)));
    MemoServices::Match(re, Pattern, Index, Found, Pos);
}

void TMainSearch::OnMemoRegExSubject(const QChar* Buffer, int Length)
{
    PerlMemoRegEx.CaseLess = true;
    PerlMemoRegEx.SetReplacement(QString());
    PerlMemoRegEx.SetSubject(Buffer, Length);
}

void TMainSearch::OnMemoRegExMatch(const QString& Pattern, int Index, QString& Found, int& Pos)
{
    MemoServices::Match(PerlMemoRegEx, Pattern, Index, Found, Pos);
}

void TMainSearch::OnMemoRegExMatchNext(QString& Found, int& Pos) { MemoServices::MatchNext(PerlMemoRegEx, Found, Pos); }

void TMainSearch::OnMemoThreadRegExSubject(const QChar* Buffer, int Length)
{
    TPerlRegEx& re = PerlMemoThreadRegEx();
    re.CaseLess = true;
    re.SetReplacement(QString());
    re.SetSubject(Buffer, Length);
}

void TMainSearch::OnMemoThreadRegExMatch(const QString& Pattern, int Index, QString& Found, int& Pos)
{
    MemoServices::Match(PerlMemoThreadRegEx(), Pattern, Index, Found, Pos);
}

void TMainSearch::OnMemoThreadRegExMatchNext(QString& Found, int& Pos)
{
    MemoServices::MatchNext(PerlMemoThreadRegEx(), Found, Pos);
}

void TMainSearch::OnAllowSpellCheck(QObject*, bool& bAllow) const
{
    // Settings is tested before the option is read, since it is null while no settings file is
    // open.
    bAllow = !FHost.ProgramClosing() && FHost.Settings() && FHost.SpellCheckerReady() &&
             Setting("Customize", "SpellUnderline", true);
}

void TMainSearch::OnSaveAutoCompletionHeight(QObject*, int Value)
{
    if (FHost.ProgramClosing()) return;
    if (TMemIniFileW* ini = FHost.Settings()) ini->WriteInteger(QStringLiteral("TextMemo"), QStringLiteral("AutoFormHeight"), Value);
}

// The handlers capture this object, so it must outlive their use by the editor.
void TMainSearch::SetMemoEvents(TQvDocumentMemo* Memo)
{
    if (!Memo) return;
    Memo->MemoLines()->OnRegExFind = [this](const QString& Pattern, const QString& Buffer, int Length, int Index,
                                            QString& Found, int& Pos) {
        OnMemoRegExFind(Pattern, Buffer, Length, Index, Found, Pos);
    };
    Memo->OnRegExSubject = [this](const QChar* Buffer, int Length) { OnMemoRegExSubject(Buffer, Length); };
    Memo->OnRegExMatch = [this](const QString& Pattern, int Index, QString& Found, int& Pos) {
        OnMemoRegExMatch(Pattern, Index, Found, Pos);
    };
    Memo->OnRegExMatchNext = [this](QString& Found, int& Pos) { OnMemoRegExMatchNext(Found, Pos); };
    // The three thread handlers must stay on the per-thread object; bound to PerlMemoRegEx, an
    // analysis thread would overwrite the match the user-interface thread is reading.
    Memo->OnRegExSubjectThread = [this](const QChar* Buffer, int Length) { OnMemoThreadRegExSubject(Buffer, Length); };
    Memo->OnRegExMatchThread = [this](const QString& Pattern, int Index, QString& Found, int& Pos) {
        OnMemoThreadRegExMatch(Pattern, Index, Found, Pos);
    };
    Memo->OnRegExMatchNextThread = [this](QString& Found, int& Pos) { OnMemoThreadRegExMatchNext(Found, Pos); };
    Memo->OnAllowSpellCheck = [this](QObject* Sender, bool& bAllow) { OnAllowSpellCheck(Sender, bAllow); };
    Memo->OnSaveAutoCompletionHeight = [this](QObject* Sender, int Value) { OnSaveAutoCompletionHeight(Sender, Value); };
}
