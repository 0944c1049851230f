// The search settings page: which window the find commands open, how the find text is seeded, find-next at the
// end of a document, the history size, and the colours of highlighted words, the selection and find results.
#include "OptionPageKit.h"

#include "GuiSettings.h"
#include "common/MemIni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace OptionPages {

// Builds the page from top to bottom: each control is created through the kit and bound to its
// section and key close by, so the order of the calls is the order on the page. The signal
// handlers and load functions outlive this call, which is why they capture the settings and the
// widgets as pointers by value and not the locals by reference.
void BuildSearchPage(TOptionDialog& D) {
    TPageKit k(D, TOptionDialog::pgSearch, 7002, 7016);
    TMemIniFileW* ini = &D.Settings();
    const int st = lsSearch;
    // Creates a box, binds it and returns it for callers that need it afterwards. The sections
    // differ from call to call, but each box is bound under the same load group, st. The lambda
    // captures by reference, so it must not be stored for use after this function returns.
    auto check = [&](const char* Name, const char* LangSection, const char* LangKey, const QString& Caption,
                     const char* Section, const char* Key, bool Default, QWidget* Parent = nullptr,
                     QBoxLayout* Into = nullptr) {
        return k.BindCheck(k.Check(Name, LangSection, LangKey, Caption, Parent, Into), st, Section, Key, Default);
    };

    k.Section("panelSearchOptions");
    {
        QHBoxLayout* row = k.Row();
        k.Label("lblFindHistoryMax", kLE, "157", QStringLiteral("Max items in recent lists"), row);
        QComboBox* max = k.Combo("cboFindHistoryMax", {"10", "15", "20", "25", "30", "40", "50", "75", "100"}, false, row);
        row->addStretch(1);
        // The entry's text is what gets stored, not its index, so entries can be added or
        // reordered without changing what a stored "25" means. A missing key shows "10".
        D.Bind({st, k.Page, max, nullptr, QString::fromLatin1(kSE), QStringLiteral("FindHistoryMax"), otString,
                QStringLiteral("10"), lfItemText, {}, {}});
    }
    check("cbSearchAutoComplete", kFR, "043", QStringLiteral("Auto complete find/replace text"), kSE, "AutoComplete", true);
    check("cbSearchContinue", kFR, "042", QStringLiteral("Continue search"), kSE, "Continue", true);
    // The message and the beep are details of "Continue search", so Same() joins each to the row
    // before it as one setting.
    k.Same();
    check("cbSearchContinueMessage", kFR, "049", QStringLiteral("Show message"), kSE, "ContinueMessage", true);
    k.Same();
    check("cbSearchBeepMessage", kFR, "184", QStringLiteral("Play a beep"), kSE, "ContinueMessageBeep", false);
    check("cbSearchSelectedText", kFR, "041", QStringLiteral("Find Next/Prev"), kSE, "SelectedText", true);
    check("cbDblClickSearchResult", kLC, "180", QStringLiteral("Double click search result"), "EditorMisc",
          "DblClickSearchResult", false);
    check("cbSearchCurrentDocumentView", kFR, "212",
          QStringLiteral("Allow find and replace in current document view only"), kSE, "CurrentDocumentView", false);
    k.Same();
    check("cbSearchAllCurrentDocumentView", kFR, "213",
          QStringLiteral("Allow find and replace all in current document view only"), kSE, "AllCurrentDocumentView", false);
    check("cbReplacePreviewContextHint", kLE, "126", QStringLiteral("Show the context of a hit as a hint in the replace preview"),
          "Customize", "ReplacePreviewContextHint", false);
    {
        QGroupBox* g = k.Group("gbSearchWindow", kLC, "175", QStringLiteral("Find and replace window"));
        QRadioButton* bar = k.Radio("rbSearchbar", kLC, "042", QStringLiteral("Search bar"), g);
        QRadioButton* modal = k.Radio("rbSearchDialog", kLC, "176", QStringLiteral("Modal dialog"), g);
        QRadioButton* nonModal = k.Radio("rbSearchNonModal", kLC, "206", QStringLiteral("Non-modal dialog"), g);
        QGroupBox* replace = k.Group("gbReplaceWindow", kLC, "177", QStringLiteral("Replace window"));
        QRadioButton* tool = k.Radio("rbSearchToolWindow", kLC, "179", QStringLiteral("Tool window"), replace);
        QRadioButton* prompt = k.Radio("rbSearchPromptWindow", kLC, "178", QStringLiteral("Prompt dialog"), replace);
        // One handling for the three, run after any of them is chosen.
        auto chosen = [ini, bar, modal, nonModal, replace] {
            const QString c = QStringLiteral("Customize");
            // "Search bar" stores false here, leaves FindReplaceBar alone and stores modal as
            // true, since the non-modal button is off. "Modal dialog" stores true, sets
            // FindReplaceBar to 0 and modal to true. "Non-modal dialog" differs from that only in
            // storing modal as false.
            ini->WriteBool(c, QStringLiteral("SearchInWindow"), !bar->isChecked());
            if (!bar->isChecked()) ini->WriteInteger(c, QStringLiteral("FindReplaceBar"), 0);
            GuiSettings::SetSearchWindowModal(*ini, !nonModal->isChecked());
            // The choice of replace window applies to the modal dialog only, so the group is
            // greyed for the other two.
            replace->setEnabled(modal->isChecked());
        };
        for (QRadioButton* r : {bar, modal, nonModal})
            QObject::connect(r, &QRadioButton::toggled, &D, [chosen](bool On) {
                // A change of choice emits toggled twice, once for the button going off and once
                // for the one going on. Reacting to the second alone runs the handling once, when
                // the three buttons have settled.
                if (On) chosen();
            });
        // A missing key reads as the window the find commands open.
        D.Bind({st, k.Page, nullptr, nullptr, QStringLiteral("Customize"), QStringLiteral("SearchInWindow"), otBool, true,
                lfChecked, {}, [ini, bar, modal, nonModal, replace, chosen] {
                    const QString c = QStringLiteral("Customize");
                    if (!ini->ReadBool(c, QStringLiteral("SearchInWindow"), true)) {
                        // This reaches chosen() through the signal only if the bar was not already
                        // checked, so the replace group is disabled separately below.
                        bar->setChecked(true);
                        replace->setEnabled(false);
                        return;
                    }
                    (GuiSettings::SearchWindowModal(*ini) ? modal : nonModal)->setChecked(true);
                    // Checking a button that is already on emits nothing, so the handling is run
                    // directly to bring the replace group in line. After a real change it runs a
                    // second time and writes the same values.
                    chosen();
                }});
        // In a radio pair the first button stands for true and the second for false: a missing
        // PromptWindow reads as false and selects the tool window.
        D.Bind({st, k.Page, prompt, tool, QString::fromLatin1(kSE), QStringLiteral("PromptWindow"), otBool, false, lfRadioPair,
                {}, {}});
    }
    {
        QGroupBox* g = k.Group("gbUseAsSearchString", kLE, "173", QStringLiteral("Use as search string"));
        QRadioButton* use = k.Radio("rbSelectionAsSearchString", kLE, "171", QStringLiteral("Use selected text as search string"), g);
        QRadioButton* never = k.Radio("rbNoSelectionAsSearchString", kLE, "172",
                                      QStringLiteral("Never use selection as search string"), g);
        // The box is placed inside the group, under the two radio buttons it depends on. The cast
        // relies on the kit giving its groups a box layout.
        QCheckBox* multi = check("cbSearchIncludeMultiLineSelection", kLE, "124",
                                 QStringLiteral("Use multiline selection as search string"), kSE, "IncludeMultiLineSelection",
                                 false, g, static_cast<QBoxLayout*>(g->layout()));
        // Only the enabled state follows the radio button. The multiline box keeps its tick while
        // greyed, so choosing "Use selected text" again brings the earlier choice back.
        auto enable = [use, multi] { multi->setEnabled(use->isChecked()); };
        D.Bind({st, k.Page, use, never, QString::fromLatin1(kSE), QStringLiteral("SelectionAsSearchString"), otBool, true,
                lfRadioPair, enable, {}});
        // The enabled state depends on the radio pair, so it is worked out again once the load has
        // set the pair.
        k.AfterLoad(st, enable);
    }
    check("cbSearchWord", kFR, "044", QStringLiteral("Use text at cursor as find string"), kSE, "Word", true);
    check("cbReplaceFieldBlank", kLE, "187", QStringLiteral("Replace field blank"), "Customize", "ReplaceFieldBlank", false);

    // Highlight colours: rows of words, selection and find results; text on the left, background on the right.
    k.Section("panelHighlightColors");
    {
        QHBoxLayout* heads = k.Row();
        // The 140 equals the fixed width of the row labels below, which puts the headings over the
        // colour buttons. Change the two together.
        heads->addSpacing(140);
        auto* head1 = new QLabel(k.Body());
        head1->setObjectName(QStringLiteral("lblHighlightColorText"));
        head1->setFixedWidth(60);
        D.SetLanguageText(head1, QString::fromLatin1(kLE), QStringLiteral("086"), QStringLiteral("Text"));
        auto* head2 = new QLabel(k.Body());
        head2->setObjectName(QStringLiteral("lblHighlightColorBackground"));
        D.SetLanguageText(head2, QString::fromLatin1(kLE), QStringLiteral("087"), QStringLiteral("Background"));
        heads->addWidget(head1);
        heads->addWidget(head2);
        heads->addStretch(1);
        struct TRow {
            const char *Label, *LangKey, *Caption, *TextName, *TextKey, *BackName, *BackKey;
            TColor Text, Back;
        };
        // In each row the text colour's names and default come first and the background's second,
        // matching the left and right buttons.
        const TRow rows[] = {
            {"lblHighlightWords", "083", "Words", "ColorPickerButtonWords2", "HighlightColorWordsText",
             "ColorPickerButtonWords", "HighlightColorWords", 65535, 255},
            {"lblHighlightSelection", "084", "Selection", "ColorPickerButtonSelection2", "HighlightColorSelectionText",
             "ColorPickerButtonSelection", "HighlightColorSelection", 16777215, 5289040},
            {"lblHighlightFind", "085", "Find results", "ColorPickerButtonFind2", "HighlightColorFindText",
             "ColorPickerButtonFind", "HighlightColorFind", 16777215, 30975},
        };
        for (const TRow& row : rows) {
            QHBoxLayout* h = k.Row();
            // The test compares addresses, so the loop must go by reference: for the first row
            // &row equals rows and Same() is skipped, while a copy would never match and would
            // join the first row to the heading.
            if (&row != rows) k.Same();  // one setting: the three colour pairs
            k.Label(row.Label, kLE, row.LangKey, QString::fromLatin1(row.Caption), h)->setFixedWidth(140);
            QToolButton* text = k.Colour(row.TextName, h);
            h->addSpacing(12);
            k.Same();
            QToolButton* back = k.Colour(row.BackName, h);
            h->addStretch(1);
            // The two buttons of a row write separate keys, each with its own default from the
            // table, so one colour can be changed without storing the other.
            k.BindColour(text, st, "EditorMisc", row.TextKey, row.Text);
            k.BindColour(back, st, "EditorMisc", row.BackKey, row.Back);
        }
    }
}

}  // namespace OptionPages
