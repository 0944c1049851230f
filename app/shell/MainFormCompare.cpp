// Compare mode of the main window: two documents of neighbouring tab groups aligned row by row, the comparison's
// life cycle (entering, recomputing, leaving), the compare toolbar and menus with their enabling rules,
// synchronised scrolling of two editors, and the two-row strip with the character differences of the caret row.
#include "MainForm.h"
#include "app/scripting/ScriptDocument.h"
#include "app/scripting/ScriptEvents.h"
#include "ToolbarImageLists.h"
#include "Trace.h"

#include "app/dialogs/OpenSaveDialog.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/TabGroups.h"
#include "common/MemIni.h"
#include "QvMemoControl/control/QvMemo.h"
#include "QvMemoControl/store/QvMemoHash.h"
#include "QvMemoControl/undo/QvMemoUndoDiff.h"

#include <QBoxLayout>
#include <QCursor>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace MainFormCompare {

// Aligns two editors row by row: row hashes of both texts go through FTextDiff, whose result marks
// both stores, and the caret row gets a second, per-character comparison in FLineDiff that the
// strip paints. CompareGroups prepares the editors and shows the toolbar and strip, then
// CompareDocumentText links the pair. FMemoDiffLeft and FMemoDiffRight hold that pair for the
// enabling rules, the toolbar and the strip. ExitCompareModeActionExecute takes it all down, also
// when marking fails, a partner is missing or a compared tab goes. Outside a comparison the same
// scroll handler moves a second pair at a fixed row offset.
const QString kCompareSettings = QStringLiteral("EditorMisc");

// Amount is the share of Over in each channel, from 0 to 1. With 177 over a white 255 and 0.5 the
// channel becomes 88.5 + 127.5 = 216; with 0.2 it becomes 239. Alpha is not carried over, so the
// result is opaque.
QColor Blend(const QColor& Over, const QColor& Under, double Amount)
{
    auto mix = [Amount](int a, int b) { return int(std::lround(a * Amount + b * (1.0 - Amount))); };
    return QColor(mix(Over.red(), Under.red()), mix(Over.green(), Under.green()), mix(Over.blue(), Under.blue()));
}

// The comparison settings of [EditorMisc], read afresh for every comparison.
struct TCompareSettings {
    bool IgnoreCase = false, IgnoreBlanks = false, IgnoreLeading = false, IgnoreTrailing = false,
         IgnoreNewline = true;
    // The order of the tests carries the rule: ignoring all blanks outranks the two edge settings,
    // and the pair of them has to be tested before each one alone. With leading and trailing both
    // set the answer is spTrim; if the single tests came first it would be spLeading and trailing
    // blanks would count again.
    TIgnoreSpaceMethod Method() const
    {
        if (IgnoreBlanks) return spAll;
        if (IgnoreLeading && IgnoreTrailing) return spTrim;
        if (IgnoreLeading) return spLeading;
        if (IgnoreTrailing) return spTrailing;
        return spNone;
    }
};

TCompareSettings ReadSettings()
{
    TCompareSettings s;
    // Without a settings store the member initialisers stand: everything counts as a difference
    // except the line break. The defaults passed to ReadBool below repeat those values, so a
    // changed default has to be changed in both places.
    if (!SettingsIni) return s;
    s.IgnoreCase = SettingsIni->ReadBool(kCompareSettings, QStringLiteral("DiffIgnoreCase"), false);
    s.IgnoreBlanks = SettingsIni->ReadBool(kCompareSettings, QStringLiteral("DiffIgnoreBlanks"), false);
    s.IgnoreLeading = SettingsIni->ReadBool(kCompareSettings, QStringLiteral("DiffIgnoreLeadingBlanks"), false);
    s.IgnoreTrailing = SettingsIni->ReadBool(kCompareSettings, QStringLiteral("DiffIgnoreTrailingBlanks"), false);
    s.IgnoreNewline = SettingsIni->ReadBool(kCompareSettings, QStringLiteral("DiffIgnoreNewline"), true);
    return s;
}

// The strip's text of a row under the blank rule and the line-break sign.
QString StripText(TQvMemo* Memo, int Row, const TCompareSettings& S)
{
    // The caller passes one row number for both editors, so a row outside this one's text is an
    // ordinary case and gives an empty string.
    if (!Memo || Row < 0 || Row >= Memo->LineCount()) return QString();
    QString t = Memo->LineText(Row);
    if (S.IgnoreBlanks) {
        // simplified() trims both ends and turns each inner run of white space into one blank. "a
        // b" and "a b" therefore become equal, while "ab" still differs from them.
        t = t.simplified();
    } else {
        if (S.IgnoreLeading) {
            // The bound is tested before the character is read, so an empty row is left alone. In
            // a row of nothing but blanks i reaches t.size() and the whole text is removed.
            qsizetype i = 0;
            while (i < t.size() && t[i].isSpace()) ++i;
            t.remove(0, i);
        }
        if (S.IgnoreTrailing) {
            qsizetype n = t.size();
            while (n > 0 && t[n - 1].isSpace()) --n;
            t.truncate(n);
        }
    }
    if (!S.IgnoreNewline) {
        // The row's own break is held by the next row's flags; the last row has none.
        bool cr = false, lf = false;
        if (TQvMemoStrings* lines = Memo->Lines(); lines && Row + 1 < Memo->LineCount())
            if (auto a = lines->GetLineAttributeObject(Row + 1)) {
                cr = a->LinefeedCR();
                lf = a->LinefeedLF();
            }
        // A lone CR adds U+00A4 and a lone LF adds U+00AC. Both flags together, or neither of
        // them, add U+00B6, which is also what the last row gets because the flags stay false
        // there. The sign is part of the compared text, so rows that differ in their break alone
        // show one changed cell.
        t += cr && !lf ? QChar(0x00A4) : lf && !cr ? QChar(0x00AC) : QChar(0x00B6);
    }
    return t;
}

// The two-row strip: item 0 the left row, item 1 the facing right row, one cell per record of the character
// comparison, a copy button at the left of each row and a horizontal scroll bar below.
class TLineDiffStrip : public QWidget {
public:
    // The comparison is held by reference and read again at each paint: it must outlive the strip,
    // and whoever recomputes it has to call update(). The window passes its own FLineDiff.
    TLineDiffStrip(QWidget* Parent, const TDiff& Diff) : QWidget(Parent), FDiff(Diff)
    {
        setObjectName(QStringLiteral("LineDiffListBox"));
        // Without tracking, Qt sends move events only while a mouse button is held, and the copy
        // buttons would not light up under a passing mouse.
        setMouseTracking(true);
        setAutoFillBackground(false);
        FScroll = new QScrollBar(Qt::Horizontal, this);
        connect(FScroll, &QScrollBar::valueChanged, this, [this] { update(); });
        Items = {QString(), QString()};
    }
    // These texts are not what is painted: paintEvent takes its characters from FDiff. They feed
    // the comparison, the scroll extent and LineDiffItems, so setting them without running the
    // comparison again leaves the old picture. There must be two entries, as the window indexes 0
    // and 1.
    QStringList Items;
    int ItemHeight = 20;
    int OverButton = 0;   // 0 none, 1 the button of item 0, 2 that of item 1
    // Receives the item, 0 or 1, and not the button number of OverButton, which is one higher.
    std::function<void(int Item)> OnButtonClick;
    QIcon Icons[4];   // the upper and lower row's copy images, then the same under the mouse
    // Pixels is the width of the longer row's text without the button column; PlaceScrollBar
    // subtracts the visible part from it.
    void SetExtent(int Pixels)
    {
        FExtent = Pixels;
        PlaceScrollBar();
    }
    int ButtonWidth() const { return ItemHeight + 4; }

protected:
    void resizeEvent(QResizeEvent*) override { PlaceScrollBar(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor window = palette().color(QPalette::Base);
        p.fillRect(rect(), window);
        const QFontMetrics fm(font());
        const int cw = std::max(1, fm.horizontalAdvance(QLatin1Char('W')));
        const int bw = ButtonWidth();
        // Both rows hold one character per record of FDiff, so the index i of the cell loop is
        // valid in either row and the same cell in both rows belongs to the same record.
        const QStringList rows = TMainForm::LineDiffDisplayRows(FDiff);
        for (int item = 0; item < 2; ++item) {
            const QRect row(0, item * ItemHeight, width(), ItemHeight);
            PaintButton(p, QRect(row.left(), row.top(), bw, row.height()), item);
            p.setPen(Blend(QColor(177, 177, 177), window, 0.2));
            p.drawLine(bw, row.top(), bw, row.bottom());
            p.save();
            // A cell scrolled halfway to the left would otherwise paint over the copy button. The
            // clip is set inside save and restore, so the other row's button is drawn without it.
            p.setClipRect(QRect(bw + 1, row.top(), width() - bw - 1, row.height()));
            int x = bw + 4 - FScroll->value();
            for (int i = 0; i < FDiff.Count(); ++i, x += cw) {
                // Cells left of the text area are skipped but still advance x; past the right edge
                // the loop can stop, since x only grows. A long row thus costs drawing time for
                // its visible cells alone.
                if (x + cw < bw) continue;
                if (x > width()) break;
                const TCompareRec& r = FDiff.Compares(i);
                QColor cell = window;
                switch (r.Kind) {
                case TChangeKind::ckAdd: cell = Blend(QColor(177, 177, 255), window, 0.5); break;
                case TChangeKind::ckDelete: cell = Blend(QColor(255, 177, 177), window, 0.5); break;
                case TChangeKind::ckModify: cell = Blend(QColor(177, 255, 177), window, 0.5); break;
                case TChangeKind::ckNone: break;
                }
                // A side without a character at this place shows a plain blank cell: only the side that has
                // the added (or deleted) character is coloured.
                const bool own = item == 0 ? r.Kind != TChangeKind::ckAdd : r.Kind != TChangeKind::ckDelete;
                if (!own) continue;
                p.fillRect(QRect(x, row.top() + 1, cw, row.height() - 2), cell);
                p.setPen(palette().color(QPalette::Text));
                p.drawText(QRect(x, row.top(), cw, row.height()), Qt::AlignCenter, QString(rows[item].at(i)));
            }
            p.restore();
        }
    }
    void mouseMoveEvent(QMouseEvent* E) override { SetOver(ButtonAt(E->position().toPoint())); }
    void leaveEvent(QEvent*) override { SetOver(0); }
    void mousePressEvent(QMouseEvent* E) override
    {
        const int b = ButtonAt(E->position().toPoint());
        SetOver(b);
        // OnButtonClick counts items from 0 while ButtonAt counts buttons from 1 and keeps 0 for a
        // miss, hence the test and the subtraction.
        if (b > 0 && OnButtonClick) OnButtonClick(b - 1);
    }

private:
    // The ranges exclude their upper end, so the two buttons meet without overlapping. With
    // ItemHeight 20 the column covers x 0 to 23; y 0 to 19 gives 1, y 20 to 39 gives 2, and the
    // scroll bar below gives 0.
    int ButtonAt(const QPoint& P) const
    {
        if (P.x() < 0 || P.x() >= ButtonWidth()) return 0;
        if (P.y() >= 0 && P.y() < ItemHeight) return 1;
        if (P.y() >= ItemHeight && P.y() < 2 * ItemHeight) return 2;
        return 0;
    }
    void SetOver(int B)
    {
        // Move events arrive in quick succession; repainting only when the button changes spares a
        // full paint of both rows for each of them.
        if (B == OverButton) return;
        OverButton = B;
        update();
    }
    // The copy pictures: an arrow from this row towards the other one, stronger under the mouse.
    void PaintButton(QPainter& P, const QRect& R, int Item)
    {
        const bool over = OverButton == Item + 1;
        // The toolbar images when the window gave them: a row's own, another one under the mouse.
        if (const QIcon& icon = Icons[Item + (over ? 2 : 0)]; !icon.isNull()) {
            // The button is ItemHeight + 4 wide, so its height decides the size. With ItemHeight
            // 20 the picture is 16 by 16 and starts (20 - 16) / 2 - 1 = 1 pixel below the top of
            // the row.
            const int side = std::min(R.width(), R.height()) - 4;
            icon.paint(&P, QRect(R.left() + 1, R.top() + (R.height() - side) / 2 - 1, side, side));
            return;
        }
        const QColor c = over ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid);
        const QRect box = R.adjusted(3, 3, -3, -3);
        if (over) P.fillRect(box, Blend(c, palette().color(QPalette::Base), 0.2));
        P.save();
        P.setRenderHint(QPainter::Antialiasing);
        P.setPen(Qt::NoPen);
        P.setBrush(c);
        // A filled triangle, pointing down for item 0 and up for item 1. For a button of 24 by 20
        // at the origin the box is 18 by 14 with its centre at 11,9, so w is 9 and h is 4: the
        // base lies at y 7 and the tip at y 13.
        const int cx = box.center().x(), w = box.width() / 2, h = box.height() / 3;
        QPolygon arrow;
        if (Item == 0)
            arrow << QPoint(cx - w, box.center().y() - h / 2) << QPoint(cx + w, box.center().y() - h / 2)
                  << QPoint(cx, box.center().y() + h);
        else
            arrow << QPoint(cx - w, box.center().y() + h / 2) << QPoint(cx + w, box.center().y() + h / 2)
                  << QPoint(cx, box.center().y() - h);
        P.drawPolygon(arrow);
        P.restore();
    }
    void PlaceScrollBar()
    {
        // What is left below the two rows goes to the scroll bar, and a strip too low for them
        // gives it no height. With a width of 400, ItemHeight 20 and an extent of 600, 376 pixels
        // show text, so the range is 0 to 224 and a page is 376.
        const int h = std::max(0, height() - 2 * ItemHeight);
        FScroll->setGeometry(0, 2 * ItemHeight, width(), h);
        FScroll->setRange(0, std::max(0, FExtent - (width() - ButtonWidth())));
        FScroll->setPageStep(std::max(1, width() - ButtonWidth()));
    }
    const TDiff& FDiff;
    QScrollBar* FScroll = nullptr;
    int FExtent = 0;
};

// Keeps the annotation bar of a compared editor and the compare toolbar at the right edge of a tab sheet.
class TCompareBarPlacer : public QObject {
public:
    // The sheet is the parent, so the placer goes with it. The object name set here is what
    // PlaceCompareBars looks for before it makes another placer for the same sheet.
    TCompareBarPlacer(QWidget* Sheet, std::function<void(QWidget*)> Place) : QObject(Sheet), FPlace(std::move(Place))
    {
        setObjectName(QStringLiteral("CompareBarPlacer"));
        Sheet->installEventFilter(this);
    }
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Resize || Event->type() == QEvent::Show)
            if (auto* w = qobject_cast<QWidget*>(Watched)) FPlace(w);
        // The event is only watched. Returning true would keep the sheet from handling its own
        // resize and show events.
        return false;
    }

private:
    std::function<void(QWidget*)> FPlace;
};

TPageControl* PageOf(TDocuments& D, QWidget* Memo) { return Memo ? D.GetPageControlOfMemo(Memo) : nullptr; }

// The editor of a group's active tab, or nil (no tabs, a tab not loaded yet, no editor).
TQvDocumentMemo* GroupMemo(TDocuments& D, TPageControl* PC)
{
    if (!PC || PC->PageCount() == 0 || PC->ActivePageIndex() < 0) return nullptr;
    // GetMemoControl is asked with the tab index and the group number, and the group number is the
    // page control's Tag. The checks above keep an index of -1 from reaching it.
    return D.GetMemoControl(PC->ActivePageIndex(), PC->Tag());
}

}  // namespace MainFormCompare

namespace Cmp = MainFormCompare;

// Nothing checks the type here: a null FP gives null, and anything else stored in FP has to be a
// TQvMemo.
TQvMemo* TMainForm::TMemoRef::data() const { return static_cast<TQvMemo*>(FP.data()); }
TQvMemo* TMainForm::MemoDiffLeft() const { return FMemoDiffLeft; }
TQvMemo* TMainForm::MemoDiffRight() const { return FMemoDiffRight; }
TQvMemo* TMainForm::MemoSyncScrollLeft() const { return FMemoSyncScrollLeft; }
TQvMemo* TMainForm::MemoSyncScrollRight() const { return FMemoSyncScrollRight; }

// ---- setup

void TMainForm::SetupCompare()
{
    // FDocuments is used without a test, so it must exist before this setup runs. The compare
    // handlers reach an editor through this hook, by way of SetCompareMemoEvents.
    FDocuments->OnSetMemoEvents.Add([this](TQvDocumentMemo* Memo) { SetCompareMemoEvents(Memo); });
    if (FDocCommands) FDocCommands->OnDocumentTabRemoved = [this](QWidget* Sheet) { DocumentTabRemoved(Sheet); };

    auto memoNotComparing = [this] {
        // The && binds tighter than the ||, so the page test counts only when ElMainPageControl
        // exists. With one, the command is off as long as another page than the editor page is in
        // front.
        if (ProgramClosing() || !FDocuments || ElMainPageControl && ElMainPageControl->currentWidget() != FEditorPage)
            return false;
        TQvDocumentMemo* m = FDocuments->GetMemoControl(true);
        return m && !m->TextDiffMode();
    };
    auto activeComparing = [this] {
        TQvDocumentMemo* m = FDocuments && !ProgramClosing() ? FDocuments->GetMemoControl() : nullptr;
        return m && m->TextDiffMode();
    };
    // Starting a comparison needs no pair in place and at least one tab in both the active group
    // and its neighbour. Left picks the previous group instead of the next, matching the two
    // execute methods.
    auto groupsReady = [this](bool Left) {
        if (ProgramClosing() || !FDocuments || (FMemoDiffLeft && FMemoDiffRight)) return false;
        const int active = FDocuments->ActiveDocumentView();
        TPageControl* a = FDocuments->GetPageControlFromIndex(active);
        TPageControl* b = Left ? FDocuments->GetPrevPageControlFrom(active) : FDocuments->GetNextPageControlFrom(active);
        return a && b && a->PageCount() > 0 && b->PageCount() > 0;
    };
    // Copying into the other document relies on the marks still matching the text, which the undo
    // list's sync flag tells; CompareGroups and the refresh set that flag. Copying to the
    // clipboard changes neither document, so it passes NeedSync as false and needs just a
    // difference at the caret.
    auto copyReady = [this](bool NeedSync) {
        TQvDocumentMemo* m = FDocuments && !ProgramClosing() ? FDocuments->GetMemoControl() : nullptr;
        if (!m || !m->TextDiffMode() || !m->IsDiffLineAtCursor()) return false;
        if (!NeedSync) return true;
        TQvUndoList* l = m->InternalUndoList();
        return l && l->TextDiffInSync();
    };
    struct TBinding {
        const char* Name;
        const char* Category;
        std::function<void()> Execute;
        std::function<bool()> Enabled;
    };
    const TBinding bindings[] = {
        {"CompareDocumentsAction", "Tools", [this] { CompareDocumentsActionExecute(); }, [groupsReady] { return groupsReady(false); }},
        {"CompareDocumentsLeftAction", "Tools", [this] { CompareDocumentsLeftActionExecute(); }, [groupsReady] { return groupsReady(true); }},
        {"CompareDocumentWithFileAction", "Tools", [this] { CompareDocumentWithFileActionExecute(); }, memoNotComparing},
        {"CompareDocumentWithSelectedAction", "Tools", [this] { CompareDocumentWithSelectedActionExecute(); }, memoNotComparing},
        {"RefreshCompareAction", "Tools", [this] { RefreshCompareActionExecute(); }, activeComparing},
        {"ExitCompareModeAction", "Tools", [this] { ExitCompareModeActionExecute(); }, activeComparing},
        {"CopyDiffChangesAction", "Tools",
         [this] {
             if (TQvDocumentMemo* m = FDocuments->GetMemoControl()) m->CopyDiffLinesToMemo(false);
         },
         [copyReady] { return copyReady(true); }},
        {"CopyDiffLineAction", "Tools",
         [this] {
             if (TQvDocumentMemo* m = FDocuments->GetMemoControl()) m->CopyDiffLineToMemo();
         },
         [copyReady] { return copyReady(true); }},
        {"CopyDiffChangesToClipboardAction", "Tools",
         [this] {
             if (TQvDocumentMemo* m = FDocuments->GetMemoControl()) m->CopyDiffLinesToClipboard();
         },
         [copyReady] { return copyReady(false); }},
        {"CopyAllDiffChangesToClipboardAction", "Tools",
         [this] {
             // The right editor does this whichever pane is active, whereas the three copy
             // commands above work from the active editor.
             if (FMemoDiffRight) FMemoDiffRight->CopyAllDiffLinesToClipboard();
         },
         activeComparing},
        {"SynchronizeScrollAction", "Windows", [this] { SynchronizeScrollActionExecute(); },
         [this] { return !ProgramClosing() && !(FMemoDiffLeft && FMemoDiffRight); }},
    };
    // A name without an action is skipped, so the table may hold more than the action list offers.
    // The callbacks are copied into the action because the table is a local array and is gone when
    // the setup returns.
    for (const TBinding& b : bindings) {
        TQvAction* a = FindAction(QString::fromLatin1(b.Name));
        if (!a) continue;
        a->Category = QString::fromLatin1(b.Category);
        a->OnExecute = b.Execute;
        a->OnUpdate = [a, enabled = b.Enabled] { a->setEnabled(enabled()); };
        a->setEnabled(true);
    }
    if (TQvAction* sync = FindAction(QStringLiteral("SynchronizeScrollAction"))) sync->setCheckable(true);

    // The menus that show the same commands: proxies of the actions, updated before they open.
    auto proxy = [this](QMenu* Menu, const char* Name, const char* Action, const QIcon& Icon = QIcon()) {
        // The item starts without text. It gets one when the menu opens, from the language texts
        // or else from the action.
        QAction* item = Menu->addAction(Icon, QString());
        item->setObjectName(QLatin1String(Name));
        const QString action = QString::fromLatin1(Action);
        // This property is the link between a menu item and its command: sync passes over items
        // without it, such as separators.
        item->setProperty("qvCompareAction", action);
        connect(item, &QAction::triggered, this, [this, action, Menu] {
            if (TQvAction* a = FindAction(action)) FActionList->Execute(a, Menu);
        });
        return item;
    };
    auto sync = [this](QMenu* Menu) {
        // Runs each time a menu opens. The action's own rule is asked first through Update, then
        // the item takes over the result; an action without OnExecute leaves its item disabled
        // even when the action itself counts as enabled.
        ApplyMenuFontToPopup(Menu);
        for (QAction* item : Menu->actions()) {
            const QString action = item->property("qvCompareAction").toString();
            if (action.isEmpty()) continue;
            TQvAction* a = FindAction(action);
            if (a) FActionList->Update(a);
            item->setEnabled(a && a->isEnabled() && a->OnExecute);
            // Fills empty texts only, so a translated text set before this call is kept. That is
            // why the aboutToShow handlers set the language texts first and call sync last.
            if (item->text().isEmpty() && a) item->setText(a->text());
        }
    };
    ElPopDiffMenu = new QMenu(this);
    ElPopDiffMenu->setObjectName(QStringLiteral("ElPopDiffMenu"));
    {
        // A null Name stands for a separator. Key is the entry in the Menu section of the language
        // texts, read again at each opening, so a change of language shows at the next one.
        const struct {
            const char *Name, *Action, *Key;
        } items[] = {{"mbCompDocument", "CompareDocumentsAction", "6016"},
                     {"mbCompDocumentLeft", "CompareDocumentsLeftAction", "10029"},
                     {"mbCompRefresh", "RefreshCompareAction", "10068"},
                     {nullptr, nullptr, nullptr},
                     {"mbCompDocumentWithSelected", "CompareDocumentWithSelectedAction", "10026"},
                     {"mbCompDocumentWithFile", "CompareDocumentWithFileAction", "6010"},
                     {nullptr, nullptr, nullptr},
                     {"mbCompSaveDiff", "SaveDiffFileAction", "10064"},
                     {"mbCompSaveUnixDiff", "SaveUnixDiffFileAction", "10065"},
                     {nullptr, nullptr, nullptr},
                     {"mbCompImportDiff", "ImportDiffFileAction", "10069"},
                     {"mbCompImportUnixDiff", "ImportUnixDiffFileAction", "10070"},
                     {nullptr, nullptr, nullptr},
                     {"mbCompReport", "CompareReportAction", "6018"},
                     {nullptr, nullptr, nullptr},
                     {"mbCompExit", "ExitCompareModeAction", "6017"}};
        for (const auto& i : items) {
            if (!i.Name) {
                ElPopDiffMenu->addSeparator();
                continue;
            }
            proxy(ElPopDiffMenu, i.Name, i.Action)->setProperty("qvMenuKey", QString::fromLatin1(i.Key));
        }
    }
    connect(ElPopDiffMenu, &QMenu::aboutToShow, this, [this, sync] {
        for (QAction* item : ElPopDiffMenu->actions())
            if (const QString key = item->property("qvMenuKey").toString(); !key.isEmpty())
                item->setText(LanguageText(QStringLiteral("Menu"), key, item->text()));
        sync(ElPopDiffMenu);
    });

    popTextDiffButton = new QMenu(this);
    popTextDiffButton->setObjectName(QStringLiteral("popTextDiffButton"));
    {
        // An Image of -1 means no fixed picture. The two copy items get theirs when the menu
        // opens, as it depends on the side the menu belongs to; the next and previous items keep
        // the picture given here.
        const struct {
            const char *Name, *Action, *Key;
            int Image;
        } items[] = {{"popDiffCopySection", "CopyDiffChangesAction", "10058", -1},
                     {"popDiffCopyLine", "CopyDiffLineAction", "10059", -1},
                     {nullptr, nullptr, nullptr, 0},
                     {"popDiffNextSection", "NextNodeAction", "10062", 229},
                     {"popDiffPreviousSection", "PreviousNodeAction", "10063", 230},
                     {nullptr, nullptr, nullptr, 0},
                     {"popDiffCopyToClipboard", "CopyDiffChangesToClipboardAction", "10060", -1},
                     {nullptr, nullptr, nullptr, 0},
                     {"popDiffRefreshCompare", "RefreshCompareAction", "10068", -1}};
        for (const auto& i : items) {
            if (!i.Name) {
                popTextDiffButton->addSeparator();
                continue;
            }
            proxy(popTextDiffButton, i.Name, i.Action, i.Image >= 0 ? ToolbarImage(i.Image) : QIcon())
                ->setProperty("qvMenuKey", QString::fromLatin1(i.Key));
        }
    }
    connect(popTextDiffButton, &QMenu::aboutToShow, this, [this, sync] {
        for (QAction* item : popTextDiffButton->actions())
            if (const QString key = item->property("qvMenuKey").toString(); !key.isEmpty())
                item->setText(LanguageText(QStringLiteral("Menu"), key, item->text()));
        // The copy pictures show the direction: from the document the menu was opened on to the other one.
        const bool right = FDocuments && FMemoDiffRight && FDocuments->GetMemoControl() == FMemoDiffRight.data();
        for (const auto& [name, images] : {std::pair{"popDiffCopySection", std::pair{225, 226}},
                                           std::pair{"popDiffCopyLine", std::pair{233, 234}}})
            if (QAction* a = popTextDiffButton->findChild<QAction*>(QLatin1String(name)))
                a->setIcon(ToolbarImage(right ? images.second : images.first));
        sync(popTextDiffButton);
    });

    // The tab menu's comparison entries.
    if (EditorTabPopup)
        if (QMenu* sub = EditorTabPopup->findChild<QMenu*>(QStringLiteral("mTabComparisonMenu"))) {
            // These items already exist in the tab menu and are found by object name, so they are
            // only linked to their actions here. A name that is not found is passed over.
            const struct {
                const char *Name, *Action;
            } items[] = {{"mTabCompareDocumentToRight", "CompareDocumentsAction"},
                         {"mTabCompareDocumentToLeft", "CompareDocumentsLeftAction"},
                         {"tabDiffRefresh", "RefreshCompareAction"},
                         {"mTabCompareDocumentOpen", "CompareDocumentWithSelectedAction"},
                         {"mTabCompareDocumentFile", "CompareDocumentWithFileAction"},
                         {"mTabSaveDiffFile", "SaveDiffFileAction"},
                         {"mTabSaveUnixDiffFile", "SaveUnixDiffFileAction"},
                         {"mTabImportDiffFile", "ImportDiffFileAction"},
                         {"mTabImportUnixDiffFile", "ImportUnixDiffFileAction"},
                         {"mTabCompareReport", "CompareReportAction"},
                         {"mTabExitCompare", "ExitCompareModeAction"}};
            for (const auto& i : items)
                if (QAction* item = sub->findChild<QAction*>(QLatin1String(i.Name))) {
                    const QString action = QString::fromLatin1(i.Action);
                    item->setProperty("qvCompareAction", action);
                    connect(item, &QAction::triggered, this, [this, action, sub] {
                        if (TQvAction* a = FindAction(action)) FActionList->Execute(a, sub);
                    });
                }
            connect(sub, &QMenu::aboutToShow, this, [sub, sync] { sync(sub); });
        }

    // The main toolbar's buttons, hidden until the toolbar customisation shows them.
    if (ToolBar) {
        if (TQvAction* a = FindAction(QStringLiteral("SynchronizeScrollAction"))) {
            QToolButton* b = AddToolbarButton(ToolBar, QStringLiteral("tbDualSyncScroll"), a, QStringLiteral("view-refresh"));
            b->setProperty("ActionName", QStringLiteral("SynchronizeScrollAction"));
            // A widget in a QToolBar is shown and hidden through the action that wraps it, not
            // through the widget itself. The loop therefore looks for the wrapping action of the
            // new button.
            for (QAction* w : ToolBar->actions())
                if (ToolBar->widgetForAction(w) == b) w->setVisible(false);
        }
        auto* diff = new QAction(LanguageText(QStringLiteral("Menu"), QStringLiteral("6009"), QStringLiteral("Compare")), this);
        diff->setObjectName(QStringLiteral("tbDiffMenuAction"));
        tbDiffMenu = AddToolbarButton(ToolBar, QStringLiteral("tbDiffMenu"), diff, QStringLiteral("edit-copy"));
        for (QAction* w : ToolBar->actions())
            if (ToolBar->widgetForAction(w) == tbDiffMenu) w->setVisible(false);
        connect(diff, &QAction::triggered, this, [this] {
            // Below the button: at its left edge, or its right edge for a right-to-left interface.
            const QRect r(tbDiffMenu->mapToGlobal(QPoint(0, 0)), tbDiffMenu->size());
            const bool rtl = FHelper && FHelper->FRightToLeft;
            // QRect::right() is the last pixel inside, one less than left plus width. A button at
            // x 100 with a width of 30 has right() 129, so the right-to-left case anchors the menu
            // at 130.
            const QPoint at(rtl ? r.right() + 1 : r.left(), r.bottom() + 2);
            // A handler in OnPopup replaces the real popup and receives the same menu and
            // position.
            if (OnPopup) OnPopup(ElPopDiffMenu, at);
            else ElPopDiffMenu->popup(at);
        });
    }

}

// Made at the first comparison, in the language then active.
void TMainForm::BuildCompareToolbar()
{
    // The vertical compare toolbar; it stands on the active sheet of the first group while a comparison runs.
    CompareToolbar = new QToolBar(QStringLiteral("Compare"), this);
    CompareToolbar->setObjectName(QStringLiteral("CompareToolbar"));
    CompareToolbar->setOrientation(Qt::Vertical);
    CompareToolbar->setMovable(false);
    CompareToolbar->setFloatable(false);
    CompareToolbar->hide();
    // Each button gets an action of its own, named after the button with "Action" appended and
    // owned by the toolbar. The tool tip is set from the hint after the button has been made.
    auto button = [this](const char* Name, const QString& Icon, const QString& Hint, std::function<void()> Run) {
        auto* a = new QAction(Hint, CompareToolbar);
        a->setObjectName(QLatin1String(Name) + QStringLiteral("Action"));
        connect(a, &QAction::triggered, this, [Run = std::move(Run)] { Run(); });
        QToolButton* b = AddToolbarButton(CompareToolbar, QLatin1String(Name), a, Icon);
        b->setToolTip(Hint);
        return b;
    };
    auto text = [this](const char* Section, const char* Key, const char* Default) {
        return LanguageText(QLatin1String(Section), QLatin1String(Key), QLatin1String(Default));
    };
    auto active = [this]() -> TQvMemo* { return FDocuments ? FDocuments->GetMemoControl() : nullptr; };
    // The action's rule is asked at the moment of the click, so an enabled state left from an
    // earlier update cannot start a command that no longer applies. Action is kept as a bare
    // pointer, which holds because the callers pass string literals.
    auto run = [this](const char* Action) {
        return [this, Action] {
            if (TQvAction* a = FindAction(QLatin1String(Action))) {
                FActionList->Update(a);
                if (a->isEnabled()) FActionList->Execute(a, CompareToolbar);
            }
        };
    };
    button("compExit", QStringLiteral("window-close"), text("Menu", "6017", "Exit compare"), run("ExitCompareModeAction"));
    button("compRecompare", QStringLiteral("view-refresh"), text("Menu", "10068", "Refresh compare"), run("RefreshCompareAction"));
    // The four navigation buttons work on the active editor and do nothing when it is not in
    // compare mode. The copy buttons further down name their side instead, so their direction does
    // not depend on the focus.
    button("compPrevDiff", QStringLiteral("go-up"), text("Menu", "10063", "Previous diff change"), [active] {
        if (TQvMemo* m = active(); m && m->TextDiffMode()) m->FindPreviousDiff();
    });
    button("compNextDiff", QStringLiteral("go-down"), text("Menu", "10062", "Next diff change"), [active] {
        if (TQvMemo* m = active(); m && m->TextDiffMode()) m->FindNextDiff();
    });
    button("compFirstDiff", QStringLiteral("go-top"), text("Hints", "1060", "First difference"), [active] {
        if (TQvMemo* m = active(); m && m->TextDiffMode()) m->FindFirstDiff();
    });
    button("compLastDiff", QStringLiteral("go-bottom"), text("Hints", "1061", "Last difference"), [active] {
        if (TQvMemo* m = active(); m && m->TextDiffMode()) m->FindLastDiff();
    });
    // The source of a copy is the editor the call is made on: copying right starts from the left
    // editor, copying left from the right one.
    button("compCopyRight", QStringLiteral("go-next|>>"), text("Hints", "1062", "Copy right"), [this] {
        if (FMemoDiffLeft && FMemoDiffLeft->TextDiffMode()) FMemoDiffLeft->CopyDiffLinesToMemo(false);
    });
    button("compCopyLeft", QStringLiteral("go-previous|<<"), text("Hints", "1063", "Copy left"), [this] {
        if (FMemoDiffRight && FMemoDiffRight->TextDiffMode()) FMemoDiffRight->CopyDiffLinesToMemo(false);
    });
    button("CompCopyDiffToClipboard", QStringLiteral("edit-copy"), text("Menu", "10060", "Copy diff changes to clipboard"), [this] {
        if (FMemoDiffRight && FMemoDiffRight->TextDiffMode()) FMemoDiffRight->CopyDiffLinesToClipboard();
    });
    button("CompCopyAllDiffsToClipboard", QStringLiteral("edit-select-all"),
           text("Menu", "10061", "Copy all diff changes to clipboard"), [this] {
               if (FMemoDiffRight && FMemoDiffRight->TextDiffMode()) FMemoDiffRight->CopyAllDiffLinesToClipboard();
           });
    button("compSaveDiff", QStringLiteral("document-save"), text("Menu", "10064", "Save diff file"), run("SaveDiffFileAction"));
    button("compDiffReport", QStringLiteral("document-print-preview"), text("Menu", "6018", "Compare report"), run("CompareReportAction"));
}

void TMainForm::SetCompareMemoEvents(TQvDocumentMemo* Memo)
{
    Memo->OnVScrollChange = [this](QObject* Sender, int Value) { OnMemoVScrollChange(Sender, Value); };
    Memo->OnTextDiffUpdate = [this](QObject* Sender) { OnMemoTextDiffUpdate(Sender); };
    // A click in the annotation bar moves the partner, which takes the clicked editor's top row
    // and sets its caret on the clicked row. A row past the partner's end is held to its last one:
    // row 120 in a text of 100 rows becomes 99.
    Memo->OnAnnotationClickEvent = [this](QObject* Sender, int Line) {
        if (ProgramClosing()) return;
        auto* memo = qobject_cast<TQvMemo*>(Sender);
        if (!memo || !memo->TextDiffMode()) return;
        if (auto* partner = qobject_cast<TQvMemo*>(memo->TextDiffMemo())) {
            partner->SetTopLine(memo->TopLine());
            partner->SetTextCursor(0, std::min(Line, partner->LineCount() - 1), true);
            partner->update();
        }
    };
    Memo->OnMemoClickEvent = [this](QObject* Sender, bool, bool, bool, bool bTextDiffButton) {
        // The event comes for other clicks in the editor too; only one on the difference button
        // opens the menu.
        if (ProgramClosing() || !bTextDiffButton || !popTextDiffButton) return;
        auto* memo = qobject_cast<QWidget*>(Sender);
        if (!memo) return;
        // The horizontal place is tied to the editor's left edge and the vertical one to the
        // mouse, so the menu opens beside the button of the clicked row.
        const QPoint at(memo->mapToGlobal(QPoint(0, 0)).x() + 17, QCursor::pos().y() - 5);
        if (OnPopup) OnPopup(popTextDiffButton, at);
        else popTextDiffButton->popup(at);
    };
}

TDiffAlgorithm TMainForm::CompareAlgorithm() const
{
    // 0 selects algND. Every other number, a missing entry and a missing settings store all lead
    // to algNP.
    const int a = SettingsIni ? SettingsIni->ReadInteger(QStringLiteral("DiffView"), QStringLiteral("Algorithm"), 1) : 1;
    return a == 0 ? TDiffAlgorithm::algND : TDiffAlgorithm::algNP;
}

// ---- entering and leaving

void TMainForm::CompareDocumentsActionExecute()
{
    if (!FDocuments) return;
    const int active = FDocuments->ActiveDocumentView();
    // The active group is the left side here. CompareDocumentsLeftActionExecute turns this round:
    // the previous group becomes the left side and the active one the right.
    CompareGroups(active, FDocuments->GetNextPageControlFrom(active)->Tag());
}

void TMainForm::CompareDocumentsLeftActionExecute()
{
    if (!FDocuments) return;
    const int active = FDocuments->ActiveDocumentView();
    CompareGroups(FDocuments->GetPrevPageControlFrom(active)->Tag(), active);
}

void TMainForm::CompareGroups(int LeftGroup, int RightGroup)
{
    if (ProgramClosing() || !FDocuments) return;
    // When FTab is set, that tab is brought to the front of the group that holds it, because
    // GroupMemo takes the editor of a group's active tab.
    if (TElTabSheet* tab = FDocuments->FTab)
        for (int g = 0; g < 6; ++g)
            if (TPageControl* pc = FDocuments->GetPageControlFromIndex(g); pc->indexOf(tab) >= 0) pc->SetActivePage(tab);
    TQvDocumentMemo* left = Cmp::GroupMemo(*FDocuments, FDocuments->GetPageControlFromIndex(LeftGroup));
    TQvDocumentMemo* right = Cmp::GroupMemo(*FDocuments, FDocuments->GetPageControlFromIndex(RightGroup));
    if (!left || !right || left == right) return;
    // The two panes are compared by row number, so both start with their nodes opened, without
    // wrapped lines and with the caret at the beginning of the text.
    for (TQvDocumentMemo* m : {left, right}) {
        m->OpenAllNodes(true, false);
        if (m->WordWrap()) m->SetWordWrap(false);
        m->acnDocumentBeginning();
    }
    // The toolbar and the strip come before the comparison: CompareDocumentText places the toolbar
    // on the sheet and moves the caret to the first difference, and CompareCursorChange ignores a
    // caret while the strip is not visible.
    ShowCompareToolbar(true);
    ShowLineDiffView(true);
    CompareDocumentText(left, right);
    // Fills the strip for the caret row. If marking has failed the pair is already dissolved, and
    // both this call and the test below find nothing to do.
    OnMemoTextDiffUpdate(left);
    if (FMemoDiffLeft)
        if (TQvUndoList* l = FMemoDiffLeft->InternalUndoList(); l && FMemoDiffLeft->TextDiffMode()) l->SetTextDiffInSync(true);
    StatusbarChanged();
}

void TMainForm::RestoreCompareMultiLine()
{
    if (FPageLeft) FPageLeft->DocumentTabBar()->SetMultiLine(FPageLeftMultiLine);
    // When both documents stand in one group its tab rows are restored once, from the left value.
    // The pointers are cleared at the end, so a second call changes nothing and no group is kept
    // beyond its comparison.
    if (FPageRight && FPageRight != FPageLeft) FPageRight->DocumentTabBar()->SetMultiLine(FPageRightMultiLine);
    FPageLeft = nullptr;
    FPageRight = nullptr;
}

void TMainForm::HashAndDiff(TQvMemo* Left, TQvMemo* Right)
{
    FHashLeft.clear();
    FHashRight.clear();
    FTextDiff.Clear();
    // The settings are read once for both sides. Hashes made under different rules would not match
    // even for equal rows.
    const Cmp::TCompareSettings s = Cmp::ReadSettings();
    Left->Lines()->FillHashList(FHashLeft, s.IgnoreCase, s.Method(), s.IgnoreNewline);
    Right->Lines()->FillHashList(FHashRight, s.IgnoreCase, s.Method(), s.IgnoreNewline);
    FTextDiff.Execute(FHashLeft, FHashRight, CompareAlgorithm());
}

void TMainForm::CompareDocumentText(QWidget* LeftControl, QWidget* RightControl)
{
    if (!LeftControl || !RightControl || !FDocuments) return;
    // An earlier comparison goes first; its groups get their tab rows back before the new pair keeps them.
    if (FMemoDiffLeft && FMemoDiffLeft->TextDiffMode()) ClearCompareTextMode(FMemoDiffLeft, true);
    // Only the left call empties its editor's undo list; the right editor is just detached from
    // the one it holds.
    if (FMemoDiffRight && FMemoDiffRight->TextDiffMode()) ClearCompareTextMode(FMemoDiffRight, false);
    RestoreCompareMultiLine();
    auto* left = qobject_cast<TQvMemo*>(LeftControl);
    auto* right = qobject_cast<TQvMemo*>(RightControl);
    // Either new editor may still be in compare mode with a partner from outside the pair just
    // cleared, and has to leave it before it is linked again.
    for (TQvMemo* m : {left, right})
        if (m && m->TextDiffMode()) ClearCompareTextMode(m, false);
    FMemoDiffLeft = left;
    FMemoDiffRight = right;
    FPageLeft = Cmp::PageOf(*FDocuments, LeftControl);
    FPageRight = Cmp::PageOf(*FDocuments, RightControl);
    if (FPageLeft) {
        FPageLeftMultiLine = FPageLeft->DocumentTabBar()->MultiLine();
        FPageLeft->DocumentTabBar()->SetMultiLine(false);
    }
    if (FPageRight) {
        // With both documents in one group, the lines above have already switched its tab bar to a
        // single row. Asking MultiLine() again would give false and lose the earlier state, so the
        // value saved for the left side is used.
        FPageRightMultiLine = FPageRight == FPageLeft ? FPageLeftMultiLine : FPageRight->DocumentTabBar()->MultiLine();
        FPageRight->DocumentTabBar()->SetMultiLine(false);
    }
    if (!left || !right) return;
    left->SetTextDiffMemo(right);
    right->SetTextDiffMemo(left);
    // Facing rows have equal numbers during a comparison, so the offset between the panes is zero.
    FHelper->FSyncScrollDiff = 0;
    SetSyncScrollChecked(true);
    left->SetDiffModeUndo(true);
    right->SetDiffModeUndo(false);
    if (!left->Lines() || !right->Lines()) return;
    HashAndDiff(left, right);
    try {
        // The hook is called with true before the left store is marked and with false before the
        // right one. An exception from it takes the same path as one from the marking itself.
        if (OnCompareMarking) OnCompareMarking(true);
        left->Lines()->EnterTextDiffMode(FTextDiff.Result(), true, true);
        if (OnCompareMarking) OnCompareMarking(false);
        right->Lines()->EnterTextDiffMode(FTextDiff.Result(), false, true);
    } catch (const std::exception& e) {
        CompareMarkingFailed(left, right, QString::fromUtf8(e.what()));
        return;
    } catch (...) {
        CompareMarkingFailed(left, right, QString());
        return;
    }
    FLineDiff.Clear();
    // CompareCursorChange skips a row it has already shown. With -1 no caret row matches, so the
    // next caret report fills the strip again.
    FLineDiffRow = -1;
    // PlaceCompareBars shows the annotation bar of an editor that is in compare mode, so it
    // follows the marking. Done earlier it would reserve no room for the bar.
    PlaceCompareBars(TDocuments::SheetOf(left));
    PlaceCompareBars(TDocuments::SheetOf(right));
    left->FindFirstDiff();
    Trace(QStringLiteral("CompareDocumentText() - Done! Rows=%1 | Left=%2 | Right=%3")
              .arg(FTextDiff.Count()).arg(left->FilePath(), right->FilePath()), false);
}

void TMainForm::CompareMarkingFailed(TQvMemo* Left, TQvMemo* Right, const QString& Reason)
{
    // Half-marked stores no longer face each other row by row, and the copy commands would write to the wrong
    // rows: both sides lose their marks and fillers and the comparison ends.
    Left->Lines()->ClearTextDiffInfo(false);
    Right->Lines()->ClearTextDiffInfo(false);
    // The exit comes before the message, so anything that runs while the message is open finds the
    // comparison already ended and the member pointers empty.
    ExitCompareModeActionExecute();
    QString text = LanguageText(QStringLiteral("Messages"), QStringLiteral("1060"),
                                QStringLiteral("The documents could not be compared."));
    // Reason is empty when something other than a std::exception was thrown; the general text then
    // stands alone.
    if (!Reason.isEmpty()) text += u' ' + Reason;
    ShowMessage(text);
}

void TMainForm::ClearCompareTextMode(QWidget* Control, bool FreeUndoList)
{
    auto* m = qobject_cast<TQvMemo*>(Control);
    if (!m) return;
    m->SetTextDiffMode(false);
    m->SetTextDiffMemo(nullptr);
    // The list has to be emptied before it is detached: after SetDiffModeUndoList(nullptr) the
    // editor can no longer give it out.
    if (FreeUndoList)
        if (TQvUndoList* l = m->DiffModeUndoList()) l->Clear();
    m->SetDiffModeUndoList(nullptr);
    if (m->Lines()) m->Lines()->ClearTextDiffInfo(false);
    // With compare mode off, the sheet's right margin has to be worked out again so that the
    // editor takes back the room of the bars.
    PlaceCompareBars(TDocuments::SheetOf(m));
}

void TMainForm::ExitCompareModeActionExecute()
{
    // Guarded local copies: the members are cleared below, and an editor destroyed during one of
    // the steps turns null here instead of leaving a stale pointer. Without a pair the editor
    // steps do nothing, while the toolbar, the strip and the scroll check are still reset.
    QPointer<TQvMemo> left = FMemoDiffLeft.data(), right = FMemoDiffRight.data();
    RestoreCompareMultiLine();
    ShowCompareToolbar(false);
    ShowLineDiffView(false);
    SetSyncScrollChecked(false);
    // The editors leave their shared undo mode first, as ClearCompareTextMode then empties and
    // detaches the lists.
    if (left) left->ExitDiffModeUndo();
    if (right) right->ExitDiffModeUndo();
    ClearCompareTextMode(left, true);
    if (left) left->setFocus();
    ClearCompareTextMode(right, false);
    // The right editor takes the focus after the left one, so the focus ends on the right side
    // when both exist.
    if (right) right->setFocus();
    FMemoDiffLeft = nullptr;
    FMemoDiffRight = nullptr;
    StatusbarChanged();
    Trace(QStringLiteral("ExitCompareModeActionExecute() - Done! Focus=%1").arg(right ? right->FilePath() : QString()), false);
}

void TMainForm::ExitCompareMode(TQvMemo* Memo)
{
    if (!Memo || !Memo->TextDiffMode()) return;
    // The exit can lead to the editor's destruction, so the test after it goes through a guarded
    // pointer and not through Memo.
    QPointer<TQvMemo> memo = Memo;
    ExitCompareModeActionExecute();
    // An editor left in compare mode outside the running comparison (its partner gone) leaves it by itself.
    if (memo && memo->TextDiffMode()) ClearCompareTextMode(memo, true);
}

void TMainForm::CompareDocuments() { CompareDocumentsActionExecute(); }

void TMainForm::RefreshCompareActionExecute()
{
    TQvMemo* left = FMemoDiffLeft;
    TQvMemo* right = FMemoDiffRight;
    if (!left || !right || !left->Lines() || !right->Lines()) return;
    std::unique_ptr<TDiffRefreshUndo> u;
    // An undo record is made only when one of the documents is modified. It is placed at the left
    // editor's caret and holds the marks of both sides, before and after the refresh.
    if (left->Modified() || right->Modified()) {
        u = TUndo::Make<TDiffRefreshUndo>(left, 0, 0, left->CurX(), left->CurY(), left->CurX(), left->CurY(), QString(), false);
        // The old marks must be collected here, because ClearTextDiffInfo removes them a few lines
        // below.
        left->Lines()->GetDiffLines(u->BeforeLeft());
        right->Lines()->GetDiffLines(u->BeforeRight());
    }
    // The earlier marks go before the texts are hashed, so the new comparison starts from the
    // documents and not from the last alignment.
    left->Lines()->ClearTextDiffInfo(true);
    right->Lines()->ClearTextDiffInfo(true);
    HashAndDiff(left, right);
    left->Lines()->UpdateTextDiff(FTextDiff.Result(), true);
    right->Lines()->UpdateTextDiff(FTextDiff.Result(), false);
    TQvUndoList* list = left->InternalUndoList();
    if (u && list) {
        left->Lines()->GetDiffLines(u->AfterLeft());
        right->Lines()->GetDiffLines(u->AfterRight());
        // The list takes ownership of the record, so both "after" states have to be stored in it
        // before this move. Without a list the record is dropped when the method ends.
        list->Add(std::move(u));
    }
    // The marks match the texts again, which lets copyReady enable the copy commands that write
    // into the other document.
    if (list) list->SetTextDiffInSync(true);
    FLineDiff.Clear();
    FLineDiffRow = -1;
    for (TQvMemo* m : {left, right}) {
        m->Invalidate();
        if (QWidget* bar = m->AnnotationPanel()) bar->update();
    }
    CompareCursorChange(left);
}

// ---- comparing with a file or with another open document

void TMainForm::CompareDocumentWithFileActionExecute()
{
    if (ProgramClosing() || !FDocuments) return;
    QString file;
    if (OnChooseOpenFile) {
        file = OnChooseOpenFile(QString());
    } else {
        TOpenSaveDialog& dlg = OpenSaveDialog();
        dlg.Init();
        dlg.InitialDir.clear();
        if (dlg.ExecuteOpen(this, false, false, true)) file = dlg.FileName;
    }
    // Covers a cancelled dialog and an empty answer from the hook; nothing has been changed up to
    // this point.
    if (file.isEmpty()) return;
    if (TElTabSheet* tab = FDocuments->FTab)
        for (int g = 0; g < 6; ++g)
            if (TPageControl* pc = FDocuments->GetPageControlFromIndex(g); pc->indexOf(tab) >= 0) pc->SetActivePage(tab);
    const int active = FDocuments->ActiveDocumentView();
    const int next = FDocuments->GetNextPageControlFrom(active)->Tag();
    // Groups 1 and 4 go into the second argument and groups 2 and 5 into the third, as 1 for the
    // lower number and 2 for the higher; the rest is -1. If the next group is 4 the call is
    // ShowDocumentTabGroups(-1, 2, -1).
    if (!FDocuments->IsDocumentViewVisible(next))
        ShowDocumentTabGroups(-1, next == 1 ? 1 : next == 4 ? 2 : -1, next == 2 ? 1 : next == 5 ? 2 : -1);
    // The neighbour group is made active for the load, and the former group again afterwards.
    // CompareDocumentsActionExecute takes the active group as the left side, so the original
    // document ends up left and the chosen file right.
    FDocuments->SetActiveDocumentView(next);
    FDocuments->LoadFile(file, 50001, false, false, true, -1, -1, false, false, false, QString(), false, true, QString(),
                         nullptr, false);
    FDocuments->SetActiveDocumentView(active);
    FDocuments->PageControlChanged(nullptr, nullptr, false);
    CompareDocumentsActionExecute();
}

void TMainForm::CompareDocumentWithSelectedActionExecute()
{
    if (ProgramClosing() || !FDocuments) return;
    if (TElTabSheet* tab = FDocuments->FTab)
        for (int g = 0; g < 6; ++g)
            if (TPageControl* pc = FDocuments->GetPageControlFromIndex(g); pc->indexOf(tab) >= 0) pc->SetActivePage(tab);
    const int active = FDocuments->ActiveDocumentView();
    TPageControl* pc = FDocuments->GetPageControlFromIndex(active);
    // The groups run from 0 to 5. From group 5 the partner is the previous group; all others use
    // the next one.
    const bool toPrevious = active >= 5;
    TPageControl* partner = toPrevious ? FDocuments->GetPrevPageControlFrom(active) : FDocuments->GetNextPageControlFrom(active);
    TQvDocumentMemo* memo = FDocuments->GetMemoControl(true);
    const int picked = ShowEditorTabList(memo ? memo->FilePath() : QString());
    // The answer is an index into the active group's tabs. A negative one or one past the end
    // leaves all tabs where they are.
    if (picked < 0 || picked >= pc->PageCount()) return;
    TElTabSheet* sheet = pc->Page(picked);
    if (!sheet) return;
    if (!FDocuments->IsDocumentViewVisible(partner->Tag())) {
        const int g = partner->Tag();
        ShowDocumentTabGroups(-1, g == 1 ? 1 : g == 4 ? 2 : -1, g == 2 ? 1 : g == 5 ? 2 : -1);
    }
    FDocuments->SetActiveDocumentView(partner->Tag());
    // The chosen tab is moved out of the active group, not copied, and must be the partner's
    // active page before the comparison starts, since that is the page GroupMemo reads.
    TDocuments::MoveSheet(pc, partner, sheet);
    partner->SetActivePage(sheet);
    FDocuments->SetActiveDocumentView(active);
    // The side follows the partner: with the previous group the moved document becomes the left
    // side, with the next group the right side.
    if (toPrevious) CompareDocumentsLeftActionExecute();
    else CompareDocumentsActionExecute();
}

// ---- the toolbar and the strip

void TMainForm::PlaceCompareBars(QWidget* Sheet)
{
    if (!Sheet || !Sheet->layout()) return;
    // By name: the placer has no meta-object of its own, so a typed search would take any child.
    if (!Sheet->findChild<QObject*>(QStringLiteral("CompareBarPlacer"), Qt::FindDirectChildrenOnly))
        new Cmp::TCompareBarPlacer(Sheet, [this](QWidget* S) { PlaceCompareBars(S); });
    // Counts the pixels already taken at the right edge, from the outside in. On a sheet 800 wide
    // with a toolbar of 30 and an annotation bar of 20, the toolbar starts at 770, the bar at 750,
    // and the layout's right margin becomes 50.
    int right = 0;
    // isVisibleTo asks whether the toolbar would show if the sheet did, so the places are also
    // right for a sheet that is not in front at the moment.
    if (CompareToolbar && CompareToolbar->parentWidget() == Sheet && CompareToolbar->isVisibleTo(Sheet)) {
        const int w = CompareToolbar->sizeHint().width();
        CompareToolbar->setGeometry(Sheet->width() - w, 0, w, Sheet->height());
        CompareToolbar->raise();
        right += w;
        if (TraceMode > 0 && CompareToolbar->layout()) CompareToolbar->layout()->activate();
        if (TraceMode > 0)
            for (QToolButton* b : CompareToolbar->findChildren<QToolButton*>()) {
                const QPoint at = Sheet->mapTo(this, QPoint(Sheet->width() - w, 0) + b->geometry().topLeft());
                Trace(QStringLiteral("Compare button %1 | Rect=%2,%3,%4,%5")
                          .arg(b->objectName()).arg(at.x()).arg(at.y()).arg(b->width()).arg(b->height()), false);
            }
    }
    for (QWidget* c : static_cast<TElTabSheet*>(Sheet)->Controls()) {
        auto* memo = qobject_cast<TQvMemo*>(c);
        QWidget* bar = memo ? memo->AnnotationPanel() : nullptr;
        if (!bar || bar->parentWidget() != Sheet) continue;
        if (memo->TextDiffMode()) bar->show();
        if (!bar->isVisibleTo(Sheet)) continue;
        // Widths from 1 to 59 are kept; anything else, such as a bar that has not been laid out
        // yet, gives 20.
        const int w = bar->width() > 0 && bar->width() < 60 ? bar->width() : 20;
        bar->setGeometry(Sheet->width() - right - w, 0, w, Sheet->height());
        bar->raise();
        right += w;
        break;
    }
    // When neither bar is present right is still 0, so the same line gives the editor its full
    // width back after a comparison.
    Sheet->layout()->setContentsMargins(0, 0, right, 0);
    Sheet->layout()->activate();
    if (TraceMode > 0)
        for (QWidget* c : static_cast<TElTabSheet*>(Sheet)->Controls())
            if (auto* memo = qobject_cast<TQvMemo*>(c)) {
                const QPoint at = memo->mapTo(this, QPoint(0, 0));
                Trace(QStringLiteral("Compare sheet: %1 | Rect=%2,%3,%4,%5")
                          .arg(memo->FilePath()).arg(at.x()).arg(at.y()).arg(memo->width()).arg(memo->height()), false);
            }
}

void TMainForm::ShowCompareToolbar(bool Show)
{
    if (!FDocuments) return;
    if (!CompareToolbar) BuildCompareToolbar();
    if (Show) {
        // The toolbar stands on the active sheet of group 0, whichever groups are compared.
        TPageControl* main = FDocuments->GetPageControlFromIndex(0);
        TElTabSheet* sheet = main ? main->ActivePage() : nullptr;
        if (!sheet) return;
        QWidget* old = CompareToolbar->parentWidget();
        CompareToolbar->setParent(sheet);
        // Qt hides a widget when its parent changes, so show() has to follow setParent().
        CompareToolbar->show();
        if (old && old != sheet) PlaceCompareBars(old);
        PlaceCompareBars(sheet);
        return;
    }
    // An exception in here is swallowed, so that the remaining steps of leaving the comparison
    // still run.
    try {
        QWidget* old = CompareToolbar->parentWidget();
        if (CompareToolbar->isVisible()) CompareToolbar->hide();
        // The one toolbar is reused for later comparisons. Given back to the window, it is not
        // destroyed together with the sheet it stood on.
        CompareToolbar->setParent(this);
        CompareToolbar->hide();
        if (old && old != this) PlaceCompareBars(old);
    } catch (...) {
    }
}

QStringList TMainForm::LineDiffDisplayRows(const TDiff& Diff)
{
    // One character per position; the side without a character gets a blank, and tabs and blanks are made
    // visible.
    QString upper, lower;
    // Real tabs and blanks become U+00BB and U+00B7, so a plain blank in a row stands for "no
    // character on this side". Comparing "a b" with "ab" gives three positions: "a·b" above and "a
    // b" below, where the blank below is the gap.
    auto shown = [](QChar c) { return c == u'\t' ? QChar(0x00BB) : c == u' ' ? QChar(0x00B7) : c; };
    for (int i = 0; i < Diff.Count(); ++i) {
        const TCompareRec& r = Diff.Compares(i);
        upper += r.Kind == TChangeKind::ckAdd ? QChar(u' ') : shown(r.chr1());
        lower += r.Kind == TChangeKind::ckDelete ? QChar(u' ') : shown(r.chr2());
    }
    return {upper, lower};
}

QStringList TMainForm::LineDiffItems() const
{
    // The unchecked cast relies on FLineDiffListBox holding nothing but a TLineDiffStrip, which
    // ShowLineDiffView puts there.
    auto* strip = static_cast<Cmp::TLineDiffStrip*>(FLineDiffListBox.data());
    return strip ? strip->Items : QStringList();
}

void TMainForm::ShowLineDiffView(bool Show)
{
    if (!Show) {
        if (FLineDiffListBox) {
            FLineDiffListBox->hide();
            FLineDiffListBox->setParent(nullptr);
            delete FLineDiffListBox.data();
        }
        FLineDiffListBox = nullptr;
        return;
    }
    // A visible strip is kept as it is. A hidden one is deleted and built anew, so it picks up the
    // current font and screen scale.
    if (FLineDiffListBox && FLineDiffListBox->isVisible()) return;
    if (FLineDiffListBox) delete FLineDiffListBox.data();
    if (!FEditorPage) return;
    auto* strip = new Cmp::TLineDiffStrip(FEditorPage, FLineDiff);
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // pointSizeF() is not positive for a font set in pixels; the fixed font then keeps its own
    // size.
    f.setPointSizeF(font().pointSizeF() > 0 ? font().pointSizeF() : f.pointSizeF());
    f.setFixedPitch(true);
    strip->setFont(f);
    const double s = MonitorDPI() / 96.0;
    // At 96 dpi a row is at least 16 + 4 = 20 pixels high and the strip 2 * 20 + 20 = 60, the last
    // 20 being for the scroll bar. At 144 dpi s is 1.5, which gives at least 30 for a row and 90
    // for the strip.
    const int h = std::max(QFontMetrics(f).boundingRect(QStringLiteral("Tg")).height(), int(std::lround(16 * s)));
    const int g = int(std::lround(4 * s));
    strip->ItemHeight = h + g;
    strip->setFixedHeight(2 * (h + g) + int(std::lround(20 * s)));
    strip->OnButtonClick = [this](int Item) { LineDiffButtonClick(Item); };
    if (FToolbarImageList.Images) {
        // The order is that of Icons: upper and lower row first, then the same two rows under the
        // mouse.
        const int images[4] = {141, 142, 19, 20};
        for (int i = 0; i < 4; ++i) strip->Icons[i] = ToolbarImage(images[i]);
    }
    if (auto* l = qobject_cast<QBoxLayout*>(FEditorPage->layout())) l->addWidget(strip);
    strip->show();
    FLineDiffListBox = strip;
}

void TMainForm::LineDiffButtonClick(int Item)
{
    TQvMemo* memo = Item == 0 ? FMemoDiffLeft.data() : FMemoDiffRight.data();
    if (!memo) return;
    // The copy command and its enabling rule ask FDocuments for the active editor. The clicked
    // row's editor has to be made active before the action is updated, or the copy would start
    // from the other side.
    memo->setFocus();
    if (FDocuments) FDocuments->FActiveMemo = qobject_cast<TQvDocumentMemo*>(memo);
    if (TQvAction* a = FindAction(QStringLiteral("CopyDiffLineAction"))) {
        FActionList->Update(a);
        if (a->isEnabled()) FActionList->Execute(a, FLineDiffListBox);
    }
    // The caret is still on the same row but its text may have changed. Without the reset
    // CompareCursorChange would take the row as already shown.
    FLineDiffRow = -1;
    OnCursorChange(memo);
}

void TMainForm::OnMemoTextDiffUpdate(QObject* Sender)
{
    auto* sender = qobject_cast<TQvMemo*>(Sender);
    auto* partner = sender ? qobject_cast<TQvMemo*>(sender->TextDiffMemo()) : nullptr;
    if (!sender || !partner || !sender->TextDiffMode()) return;
    // Either side may send the update, so the two are put in order first. A linked pair that is
    // not the window's current one fails the comparison with the members and leaves the strip
    // alone.
    TQvMemo* left = sender == FMemoDiffRight.data() ? partner : sender;
    TQvMemo* right = left == sender ? partner : sender;
    if (!FLineDiffListBox || left != FMemoDiffLeft.data() || right != FMemoDiffRight.data()) return;
    // The panes face each other row by row: the strip shows the pair on the edited pane's caret row (each pane's
    // own caret may stand elsewhere after an undo), with the same rule as a caret move.
    FLineDiffRow = -1;
    CompareCursorChange(LineDiffLead());
}

TQvMemo* TMainForm::LineDiffLead() const
{
    // The pane the user works in leads: an undo there may change the other pane's text, whose caret stays where
    // it was.
    TQvMemo* active = FDocuments ? FDocuments->FActiveMemo : nullptr;
    if (active && (active == FMemoDiffLeft.data() || active == FMemoDiffRight.data())) return active;
    // When the focus is in an editor outside the pair the left pane leads; without a comparison
    // the result is null.
    return FMemoDiffLeft.data();
}

void TMainForm::CompareCursorChange(TQvMemo* Memo)
{
    auto* strip = static_cast<Cmp::TLineDiffStrip*>(FLineDiffListBox.data());
    if (TraceMode > 0 && Memo && Memo == FMemoDiffRight.data())
        Trace(QStringLiteral("CompareCursorChange() - Right row=%1").arg(Memo->CurY()), false);
    // A caret move in the pane that does not lead is ignored, otherwise the two panes would
    // overwrite each other's row in the strip.
    if (!Memo || Memo != LineDiffLead() || !strip || !strip->isVisible() || !FMemoDiffLeft || !FMemoDiffRight) return;
    const int r = Memo->CurY();
    // Moves within a row cost nothing. A comparison without records does not count as shown and is
    // worked out again.
    if (r == FLineDiffRow && FLineDiff.Count() > 0) return;
    if (strip->Items.size() < 2) strip->Items = {QString(), QString()};
    const Cmp::TCompareSettings s = Cmp::ReadSettings();
    // One row number serves both editors, because the fillers put facing rows at the same index.
    strip->Items[0] = Cmp::StripText(FMemoDiffLeft, r, s);
    strip->Items[1] = Cmp::StripText(FMemoDiffRight, r, s);
    const QFontMetrics fm(strip->font());
    strip->SetExtent(std::max(fm.horizontalAdvance(strip->Items[0]), fm.horizontalAdvance(strip->Items[1])) + 30);
    FLineDiff.Clear();
    // The strip paints straight from FLineDiff, so this result and the extent have to be in place
    // before update() is called.
    FLineDiff.Execute(strip->Items[0], strip->Items[1], CompareAlgorithm(), s.IgnoreCase);
    FLineDiffRow = r;
    strip->update();
    if (TraceMode > 0) {
        const TDiffStats st = FLineDiff.DiffStats();
        // Changed counts the records that are not matches: 12 cells with 9 matches give 3.
        Trace(QStringLiteral("CompareCursorChange() - Row=%1 | Cells=%2 | Changed=%3")
                  .arg(r).arg(FLineDiff.Count()).arg(FLineDiff.Count() - st.matches), false);
    }
}

// ---- scrolling and synchronised scrolling

void TMainForm::SetSyncScrollChecked(bool Checked)
{
    // The flag, the action and the menu item show one state and are set together here.
    // QAction::setChecked does not emit triggered, so this does not run the command again.
    FSyncScrollChecked = Checked;
    if (TQvAction* a = FindAction(QStringLiteral("SynchronizeScrollAction"))) a->setChecked(Checked);
    if (QAction* item = MenuItem(QStringLiteral("WindowSyncScroll")); item && item->isCheckable()) item->setChecked(Checked);
}

void TMainForm::SynchronizeScrollActionExecute()
{
    if (!FDocuments) return;
    // The window's own flag is toggled, not the state read from the action. The old pair is
    // dropped in both directions; each failed check below sets the flag back to false.
    SetSyncScrollChecked(!FSyncScrollChecked);
    FMemoSyncScrollLeft = nullptr;
    FMemoSyncScrollRight = nullptr;
    if (!FSyncScrollChecked) return;
    const int g = FDocuments->ActiveDocumentView();
    TPageControl* pc = FDocuments->GetPageControlFromIndex(g);
    if (!pc || pc->PageCount() == 0) return SetSyncScrollChecked(false);
    auto count = [this](int G) { return FDocuments->GetPageControlFromIndex(G)->PageCount(); };
    int partner;
    // Groups 2 and 5 look backwards: from 5 the partner is 4, or 3 when 4 has no tabs. The other
    // groups try the next one and fall back to the previous when it is empty.
    if (g == 2 || g == 5) {
        partner = g - 1;
        if (count(partner) == 0) partner = g - 2;
    } else {
        partner = FDocuments->GetNextPageControlFrom(g)->Tag();
        if (count(partner) == 0) partner = FDocuments->GetPrevPageControlFrom(g)->Tag();
    }
    TQvDocumentMemo* mine = Cmp::GroupMemo(*FDocuments, pc);
    TQvDocumentMemo* other = Cmp::GroupMemo(*FDocuments, FDocuments->GetPageControlFromIndex(partner));
    if (count(partner) == 0 || !mine || !other || mine == other) return SetSyncScrollChecked(false);
    // The distance at the moment of switching on is kept for the whole time. With this editor at
    // row 10 and the other at 25 it is 15.
    FHelper->FSyncScrollDiff = other->TopLine() - mine->TopLine();
    FMemoSyncScrollLeft = mine;
    FMemoSyncScrollRight = other;
    Trace(QStringLiteral("SynchronizeScrollActionExecute() - Done! Left=%1 | Right=%2 | Diff=%3")
              .arg(mine->FilePath(), other->FilePath()).arg(FHelper->FSyncScrollDiff), false);
}

void TMainForm::OnMemoVScrollChange(QObject* Sender, int Value)
{
    if (ProgramClosing()) return;
    auto* memo = qobject_cast<TQvMemo*>(Sender);
    if (!memo) return;
    if (memo->TextDiffMode()) {
        if (auto* partner = qobject_cast<TQvMemo*>(memo->TextDiffMemo())) {
            // Setting the partner's top row can report a scroll from there in turn. The test ends
            // that exchange, because by then both editors stand at the same row.
            if (partner->TopLine() != Value) {
                partner->SetTopLine(Value);
                partner->update();
            }
        } else {
            // An editor in compare mode without a partner has nothing to be aligned with, so the
            // comparison ends on the first scroll.
            ExitCompareModeActionExecute();
        }
        return;
    }
    if (!FSyncScrollChecked) return;
    RaiseScriptEvent("OnDocumentVScroll", FScriptDocument.get());
    TQvMemo* left = memo == FMemoSyncScrollLeft.data() ? memo : FMemoSyncScrollLeft.data();
    TQvMemo* right = memo == FMemoSyncScrollLeft.data() ? FMemoSyncScrollRight.data() : memo;
    if (!left || !right || left == right || (memo != left && memo != right)) return;
    // The focus comes to the scrolled editor; taking it brings the caret into view, so the row scrolled to is
    // put back.
    const int t = memo->TopLine();
    if (!memo->hasFocus()) {
        memo->setFocus();
        if (memo->TopLine() != t) memo->SetTopLine(t);
    }
    // The offset is taken away in one direction and added in the other. With 15, the right editor
    // at 40 puts the left one at 25; at 8 the result would be -7 and is held at row 0.
    if (memo == right) left->SetTopLine(std::max(0, t - FHelper->FSyncScrollDiff));
    else right->SetTopLine(std::max(0, t + FHelper->FSyncScrollDiff));
    (memo == right ? left : right)->update();
}

// ---- a document tab goes

void TMainForm::DocumentTabRemoved(QWidget* Sheet)
{
    auto* sheet = qobject_cast<TElTabSheet*>(Sheet);
    if (!sheet) return;
    TQvMemo* memo = nullptr;
    for (QWidget* c : sheet->Controls())
        if ((memo = qobject_cast<TQvMemo*>(c))) break;
    // The compare toolbar does not go with the sheet.
    if (CompareToolbar && CompareToolbar->parentWidget() == sheet) {
        // Done before the editor is checked, so a sheet without one also releases the toolbar.
        CompareToolbar->hide();
        CompareToolbar->setParent(this);
    }
    if (!memo) return;
    if (FDocuments) FDocuments->OnDocumentListsReset(qobject_cast<TQvDocumentMemo*>(memo));
    // The synchronised pair goes as a whole: with one of its editors removed there is nothing left
    // to follow.
    if (memo == FMemoSyncScrollLeft.data() || memo == FMemoSyncScrollRight.data()) {
        FMemoSyncScrollLeft = nullptr;
        FMemoSyncScrollRight = nullptr;
        SetSyncScrollChecked(false);
        Trace(QStringLiteral("DocumentTabRemoved() - Sync scroll ended"), false);
    }
    if (memo == FMemoDiffLeft.data() || memo == FMemoDiffRight.data()) {
        try {
            // The partner is read before the exit, which clears both members. Afterwards the links
            // between the two editors are cut once more here, which also covers a pair that was
            // linked but not in compare mode.
            TQvMemo* other = memo == FMemoDiffLeft.data() ? FMemoDiffRight.data() : FMemoDiffLeft.data();
            if (memo->TextDiffMode()) ExitCompareModeActionExecute();
            memo->SetTextDiffMemo(nullptr);
            if (other) other->SetTextDiffMemo(nullptr);
            FMemoDiffLeft = nullptr;
            FMemoDiffRight = nullptr;
        } catch (...) {
        }
    }
}
