/*
 * Runs an interactive replace from a small floating window. ShowTool places it and remembers the
 * active editor's caret column and selection; Replace compares the editor with that memory,
 * replaces or skips, searches on and remembers again. Replace All and Once end the session by
 * closing. Closing stores the place relative to the main window and reports through OnCloseTool.
 */
#include "ReplaceToolForm.h"

#include "SearchModalForm.h"

#include "app/search/MainSearch.h"
#include "common/QvIniFiles.h"
#include "QvMemoControl/control/QvMemoFull.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace ReplaceToolForm_cpp {
const QString kWindows = QStringLiteral("Windows");
const QString kLeft = QStringLiteral("ReplaceToolLeft");
const QString kTop = QStringLiteral("ReplaceToolTop");
}  // namespace ReplaceToolForm_cpp

using namespace ReplaceToolForm_cpp;

TReplaceToolForm::TReplaceToolForm(ISearchWindowHost& Host, QWidget* MainWindow)
    : QWidget(MainWindow, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), FHost(Host), FMainWindow(MainWindow)
{
    setObjectName(QStringLiteral("ReplaceToolForm"));
    // An accepted close deletes the object, so a holder of a plain pointer has to drop it when
    // OnCloseTool runs.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* L = new QHBoxLayout(this);
    L->setContentsMargins(6, 6, 6, 6);
    L->setSpacing(4);
    const auto Add = [this, L](const char* Name) {
        auto* B = new QPushButton(this);
        B->setObjectName(QString::fromLatin1(Name));
        B->setAutoDefault(false);
        L->addWidget(B);
        return B;
    };
    btnFindNext = Add("btnFindNext");
    btnReplace = Add("btnReplace");
    btnReplaceAll = Add("btnReplaceAll");
    btnOnce = Add("btnOnce");
    btnClose = Add("btnClose");
    connect(btnFindNext, &QPushButton::clicked, this, [this] { btnFindNextClick(); });
    connect(btnReplace, &QPushButton::clicked, this, [this] { btnReplaceClick(); });
    connect(btnReplaceAll, &QPushButton::clicked, this, [this] { btnReplaceAllClick(); });
    connect(btnOnce, &QPushButton::clicked, this, [this] { btnOnceClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
}

// Freed with its owner, the main window's QPointer lets go by itself.
TReplaceToolForm::~TReplaceToolForm() = default;

void TReplaceToolForm::SetLanguage()
{
    const auto Lang = [this](const char* Section, const char* Key) {
        return FHost.LanguageText(QString::fromLatin1(Section), QString::fromLatin1(Key));
    };
    setWindowTitle(Lang("Buttons", "158"));
    btnFindNext->setText(Lang("Buttons", "157"));
    btnReplace->setText(Lang("Buttons", "158"));
    btnReplaceAll->setText(Lang("Buttons", "159"));
    btnOnce->setText(Lang("Buttons", "160"));
    btnClose->setText(Lang("Buttons", "108"));
}

void TReplaceToolForm::ShowTool()
{
    // The captions are set before adjustSize, which measures the buttons with them.
    SetLanguage();
    adjustSize();
    TCustomIniFile& Ini = FHost.Settings();
    // With the main frame at (100, 50) and nothing stored, the window opens at (560, 140).
    const QPoint Corner = FMainWindow ? FMainWindow->frameGeometry().topLeft() : QPoint();
    // The frame's corner goes where the stored distance says (move places the frame).
    move(Corner + QPoint(Ini.ReadInteger(kWindows, kLeft, 460), Ini.ReadInteger(kWindows, kTop, 90)));
    RememberState();
    show();
    raise();
}

void TReplaceToolForm::RememberState()
{
    if (TQvMemo* Memo = FHost.ActiveEditor()) {
        FOldCurX = Memo->CurX();
        FOldSelection = Memo->Selection();
    }
}

void TReplaceToolForm::btnFindNextClick()
{
    FHost.Search().FindNextInMemo(false, false, false, false, false);
}

// Replaces only while the editor still shows the match remembered from the last find. After a
// caret move or a changed selection the press skips ReplaceInMemo and just goes on to the next
// match.
void TReplaceToolForm::btnReplaceClick()
{
    TQvMemo* Memo = FHost.ActiveEditor();
    if (!Memo)
        return;
    // Only the caret column is compared, so the same text at the same column of another line counts as unchanged.
    if (Memo->CurX() == FOldCurX && !FOldSelection.isEmpty() && Memo->Selection() == FOldSelection)
        FHost.Search().ReplaceInMemo();
    else
        Memo->ClearSelection(true);
    FHost.Search().FindNextInMemo(false, false, false, false, false);
    // The search may have moved to another editor.
    RememberState();
}

void TReplaceToolForm::btnReplaceAllClick()
{
    TMainSearch& S = FHost.Search();
    // The whole document, whatever scope the find/replace window had.
    S.AdvSearchOpt.bFromCursor = false;
    S.AdvSearchOpt.bFromSelection = false;
    S.ReplaceAllInMemo(true, false);
    CloseTool();
}

void TReplaceToolForm::btnOnceClick()
{
    if (FHost.ActiveEditor())
        FHost.Search().ReplaceInMemo();
    CloseTool();
}

// OnCloseTool runs here and again in closeEvent when close() gets there, so the callback has to
// stand a second call.
void TReplaceToolForm::CloseTool()
{
    if (OnCloseTool)
        OnCloseTool();
    close();
}

void TReplaceToolForm::StorePlace()
{
    // The first close event settles the place; a later one leaves the stored values alone.
    if (FPlaceStored || !FMainWindow)
        return;
    FPlaceStored = true;
    // Both corners are frame corners, as in ShowTool, so storing and restoring lands on the same
    // spot without drifting by the height of a title bar.
    const QPoint D = frameGeometry().topLeft() - FMainWindow->frameGeometry().topLeft();
    TCustomIniFile& Ini = FHost.Settings();
    Ini.WriteInteger(kWindows, kLeft, D.x());
    Ini.WriteInteger(kWindows, kTop, D.y());
}

void TReplaceToolForm::closeEvent(QCloseEvent* Event)
{
    StorePlace();
    if (OnCloseTool)
        OnCloseTool();
    Event->accept();
    QWidget::closeEvent(Event);
}
