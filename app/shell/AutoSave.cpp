/*
 * Runs one autosave tick: reads the settings afresh, saves changed documents through the target's
 * callbacks and returns what the timer should do next. RunAutoSave decides whether to save and
 * takes either the active document or those of all groups; Eligible filters the editors and
 * SaveOne handles a single one.
 */
#include "AutoSave.h"

#include "app/documents/DocumentCommands.h"
#include "app/documents/MainFunctions.h"
#include "app/documents/TabGroups.h"
#include "common/MemIni.h"

#include "QvMemoControl/control/QvMemo.h"

#include <QFileInfo>

#include <limits>

namespace {

const QString kSection = QStringLiteral("AutoSave");

// Saves one editor; false when it has no file and no save-as was asked for.
bool SaveOne(const TAutoSaveTarget& T, TQvMemo* Memo, bool Reset, bool PromptNew, const std::function<void()>& SaveAs) {
    // Meant for this save: RunAutoSave sets the EditorMisc value again after a true answer.
    Memo->SetResetUndoBuffer(Reset);
    const QString path = Memo->FilePath();
    const QString name = QFileInfo(path).fileName();
    // A name that starts with * or a file gone from disk counts as having no file.
    if (!name.isEmpty() && !name.startsWith(u'*') && QFileInfo::exists(path)) {
        if (T.SaveTextFile) T.SaveTextFile(Memo, Reset);
    } else if (PromptNew) {
        if (SaveAs) SaveAs();
    } else {
        return false;
    }
    // True does not tell whether the save succeeded, as the callbacks report nothing back.
    return true;
}

bool Eligible(TQvMemo* Memo) { return Memo && Memo->Modified() && !Memo->TextDiffMode() && !Memo->Closing(); }

}  // namespace

int AutoSaveInterval(const QString& Minutes) {
    int m = ParseIntDefault(Minutes, 10);
    // Zero or less would tick without pause.
    if (m <= 0) m = 10;
    // 10 minutes give 600000 ms. 35791 is the largest count that fits an int; 35792 is capped
    // instead of overflowing.
    return m > std::numeric_limits<int>::max() / 60000 ? std::numeric_limits<int>::max() : m * 60000;
}

TAutoSaveTick RunAutoSave(const TAutoSaveTarget& T) {
    TAutoSaveTick tick;
    if (!T.Settings) return tick;
    TMemIniFileW& s = *T.Settings;
    const bool reset = s.ReadBool(kSection, QStringLiteral("Reset"), false);
    if (!s.ReadBool(kSection, QStringLiteral("Enable"), false)) {
        tick.Disable = true;
        return tick;
    }
    if (T.Closing) return tick;
    bool locked = T.UpdateAllDocuments;
    for (TPageControl* pc : T.Groups) locked = locked || (pc && pc->UpdateCount() > 0);
    if (locked) {
        // While documents are being updated nothing is saved, and the next try comes after 10
        // seconds.
        tick.Interval = 10000;
        return tick;
    }
    // Set before the saves, so that the early returns below also restore the normal interval after
    // a 10-second retry.
    tick.Interval = AutoSaveInterval(s.ReadString(kSection, QStringLiteral("Interval"), QStringLiteral("10")));
    const bool promptNew = s.ReadBool(kSection, QStringLiteral("mfHelper.PromptNew"), false);
    const bool resetUndo = s.ReadBool(QStringLiteral("EditorMisc"), QStringLiteral("ResetUndo"), false);
    if (s.ReadBool(kSection, QStringLiteral("OnlyActive"), true)) {
        TQvMemo* memo = T.ActiveMemo;
        if (!Eligible(memo)) return tick;
        if (!SaveOne(T, memo, reset, promptNew, T.FileSaveAsClick)) return tick;
        memo->SetResetUndoBuffer(resetUndo);
        if (T.Repaint) T.Repaint();
        return tick;
    }
    for (TPageControl* pc : T.Groups) {
        if (!pc) continue;
        for (int i = 0; i < pc->count(); ++i) {
            TQvMemo* memo = TDocumentCommands::PageMemo(pc->widget(i));
            if (!Eligible(memo)) continue;
            // A document without a file is skipped, so the documents after it are still saved.
            if (!SaveOne(T, memo, reset, promptNew, [&] { if (T.SaveFileAs) T.SaveFileAs(memo); })) continue;
            memo->SetResetUndoBuffer(resetUndo);
        }
    }
    if (T.Repaint) T.Repaint();
    return tick;
}
