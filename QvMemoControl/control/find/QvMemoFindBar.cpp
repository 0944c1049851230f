// The editor's find bar: made once per editor, wired to the editor's searches and settings, then shown or
// refocused.
#include "QvMemoControl/control/QvMemo.h"

#include "QFind.h"

#include <QLineEdit>

void TQvMemo::acnIncrementalSearch(const QString& ws)
{
    // The state of several carets is left first, also when the bar is already there and is just
    // shown or focused again.
    LeaveMultiCaret();
    auto* bar = qobject_cast<TQFindForm*>(FindForm());
    if (bar) {
        if (bar->isHidden()) {
            bar->SetFindText(ws);
            bar->FormShow();
        } else {
            // An empty text leaves what a visible bar holds. Another one is also written into the
            // edit box, as FormShow is not called on this path.
            if (!ws.isEmpty()) {
                bar->SetFindText(ws);
                bar->txtFind->setText(ws);
            }
            bar->txtFind->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    bar = new TQFindForm(this);
    bar->SetMemo(this);
    // From here on FindForm returns this bar, so the next call takes the branch above and makes no
    // second one.
    SetFindForm(bar);
    // The handlers are set before FormShow, so the bar has them when it appears.
    bar->CloseEvent = [this](QObject* Sender) { CloseFindForm(Sender); };
    bar->FindEvent = [this](QObject* Sender, bool& bFound) { IncrementSearch(Sender, bFound); };
    bar->FindNextEvent = [this](QObject* Sender, bool bDown, bool& bFound) {
        IncrementSearchNext(Sender, bDown, bFound);
    };
    bar->ReplaceEvent = [this](QObject*, const QString& sReplace) {
        // Without something that can be copied there is nothing to replace, and the text stays as
        // it is.
        if (CanCopy()) SetSelectionText(sReplace);
    };
    bar->OnReadBooleanSetting = [this](QObject* Sender, const QString& section, const QString& key, bool& value) {
        // With no host handler the value stays as the bar passed it.
        if (OnMemoReadBooleanSetting) OnMemoReadBooleanSetting(Sender, section, key, value, value);
    };
    bar->OnWriteBooleanSetting = [this](QObject* Sender, const QString& section, const QString& key, bool value) {
        if (OnMemoWriteBooleanSetting) OnMemoWriteBooleanSetting(Sender, section, key, value);
    };
    bar->OnReadLanguageValue = [this](QObject* Sender, const QString& section, const QString& key, QString& value) {
        if (OnMemoReadLanguageValue) OnMemoReadLanguageValue(Sender, section, key, value);
    };
    bar->SetFindText(ws);
    bar->FormShow();
}
