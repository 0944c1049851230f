// The settings page of how an editor draws and scrolls: font smoothing, structure lines and indentation guides,
// visible control characters, folding, scrolling, widths, the spell checker's wavy line and the hex view.
#include "OptionPageKit.h"

#include "common/MemIni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace OptionPages {

// Builds the page section by section, in the order in which the user sees it. Simple options go
// through the kit's Bind calls; options that depend on each other or need their own reading rule
// get handlers and loaders here. Those handlers write to the ini object as soon as a control
// changes, and the ones that test Loading() do so because filling a control sends the same signals
// as a user's change.
void BuildDisplayPage(TOptionDialog& D) {
    TPageKit k(D, TOptionDialog::pgDisplay, 3001, 3028);
    TMemIniFileW* ini = &D.Settings();
    TOptionDialog* d = &D;
    const int st = lsEditor;
    // Captures by reference, so it may only be called while this function runs and must not be
    // stored in a signal handler. Section and Into come last because few calls need them; a call
    // that gives Into has to spell out the section too.
    auto check = [&](const char* Name, const char* LangKey, const QString& Caption, const char* Key, bool Default,
                     std::function<void()> OnChange = {}, const char* Section = kEM, QBoxLayout* Into = nullptr) {
        return k.BindCheck(k.Check(Name, kLE, LangKey, Caption, nullptr, Into), st, Section, Key, Default, OnChange);
    };
    // Makes a row of label and number box and returns the box unbound, so that the caller picks
    // the key and the way of binding. The stretch keeps both at the left edge.
    auto spinRow = [&](const char* Label, const char* LangSection, const char* LangKey, const QString& Caption,
                       const char* Name, int Min, int Max, int Step) {
        QHBoxLayout* row = k.Row();
        k.Label(Label, LangSection, LangKey, Caption, row);
        QSpinBox* s = k.Spin(Name, Min, Max, Step, row);
        row->addStretch(1);
        return s;
    };

    // Text.
    k.Section("panelText");
    {
        QHBoxLayout* row = k.Row();
        k.Label("lblQuality", kLC, "126", QStringLiteral("Quality"), row);
        // The same choices, in the same words, as the menu and interface fonts' quality.
        static const char* const kQualities[] = {"Default", "Draft", "Proof", "NonAntialiased", "Antialiased",
                                                 "ClearType", "ClearTypeNatural"};
        QStringList qualities;
        // The position in kQualities is also the stored number and the offset of the language key:
        // index 5, "ClearType", is stored as 5 and has its caption under key 132. The order of the
        // list can't change without changing what stored settings mean.
        for (int i = 0; i < 7; ++i)
            qualities << d->LangText(QString::fromLatin1(kLC), QString::number(127 + i), QString::fromLatin1(kQualities[i]));
        QComboBox* quality = k.Combo("cboMemoFontQuality", qualities, false, row);
        // Builds the captions again in the same order, so an index keeps its meaning when the
        // texts are replaced. The array is static, which lets the lambda use it after this
        // function has returned.
        d->SetLanguageItems(quality, [d] {
            QStringList texts;
            for (int i = 0; i < 7; ++i)
                texts << d->LangText(QString::fromLatin1(kLC), QString::number(127 + i), QString::fromLatin1(kQualities[i]));
            return texts;
        });
        k.Same();
        // The label has no language key because its text depends on the selected quality; showNote
        // fills it.
        QLabel* note = k.Label("lblMemoFontQuality", nullptr, nullptr, QString(), row, false);
        row->addStretch(1);
        static const char* const kNotes[] = {"Let the system choose the smoothing of the editor font.",
                                             "Draw the font quickly, without smoothing.",
                                             "Draw the font as exactly as the font defines it.",
                                             "Draw the font without smoothing.",
                                             "Smooth the edges of the font.",
                                             "Smooth the font on sub-pixels.",
                                             "Smooth the font on sub-pixels, with natural widths."};
        // Notes start at key 134, so index 4 reads key 138 and falls back to "Smooth the edges of
        // the font." An index outside 0 to 6 empties the label; Qt gives -1 when nothing is
        // selected.
        auto showNote = [d, note](int I) {
            if (I < 0 || I > 6) return note->clear();
            note->setText(d->LangText(QString::fromLatin1(kLC), QString::number(134 + I), QString::fromLatin1(kNotes[I])));
        };
        // The note follows each change of the index, but the key is written only for changes made
        // outside loading.
        QObject::connect(quality, &QComboBox::currentIndexChanged, &D, [d, ini, showNote](int I) {
            showNote(I);
            if (!d->Loading()) ini->WriteInteger(QStringLiteral("Customize"), QStringLiteral("MemoFontQuality"), I);
        });
        D.Bind({st, k.Page, nullptr, nullptr, QStringLiteral("Customize"), QStringLiteral("MemoFontQuality"), otInt, 0,
                lfIndex, {}, [ini, quality, showNote] {
                    // An index beyond the list leaves the box without a selection, and the note is
                    // then cleared.
                    quality->setCurrentIndex(ini->ReadInteger(QStringLiteral("Customize"), QStringLiteral("MemoFontQuality"), 0));
                    // Called directly because setting the index that the box already has sends no
                    // signal, and the note would keep its old text.
                    showNote(quality->currentIndex());
                }});
    }

    // Structure highlighting and indent lines.
    k.Section("panelIndentLines");
    check("cbHighlightStructure", "228", QStringLiteral("Highlight current block structure"), "HighlightStructure", true);
    {
        // Same() lets the next control share the help of the one before it, so it has to stand
        // directly before the control it is meant for.
        k.Same();
        QCheckBox* both = k.Check("cbHighlightStructVertHorz", kLE, "230", QStringLiteral("Vertical and horizontal lines"));
        k.Same();
        QCheckBox* vert = k.Check("cbHighlightStructVert", kLE, "229", QStringLiteral("Vertical line only"));
        // The two always show opposite states; the key follows the first.
        QObject::connect(both, &QCheckBox::toggled, &D, [vert](bool On) { vert->setChecked(!On); });
        QObject::connect(vert, &QCheckBox::toggled, &D, [both](bool On) { both->setChecked(!On); });
        D.Bind({st, k.Page, both, nullptr, QString::fromLatin1(kEM), QStringLiteral("HighlightStructVertHorz"), otBool, true,
                lfChecked, {}, [ini, both, vert] {
                    both->setChecked(ini->ReadBool(QString::fromLatin1(kEM), QStringLiteral("HighlightStructVertHorz"), true));
                    // Set here as well as by the signal: if the stored value is false and the
                    // first box is already clear, no signal comes and the second box would stay
                    // clear too.
                    vert->setChecked(!both->isChecked());
                }});
    }
    {
        // The box starts at 2 while the default is 3, so a new setting shows 3 and a user can go
        // one lower.
        QSpinBox* s = spinRow("lblHighlightMinNumLines", kLE, "231", QStringLiteral("Minimum number of lines"),
                              "spinHighlightMinNumLines", 2, 100, 1);
        D.Bind({st, k.Page, s, nullptr, QString::fromLatin1(kEM), QStringLiteral("HighlightMinNumLines"), otInt, 3, lfValue,
                {}, {}});
        k.BindFloatSpin(spinRow("lblHighlightIndentGuideWidth", kLE, "45503", QStringLiteral("Block structure line width"),
                                "spinHighlightIndentGuideWidth", 1, 5, 1),
                        st, kEM, "IndentGuideWidth", 2);
    }
    {
        QCheckBox* lines = k.Check("cbEdMiscIndentLines", kLE, "046", QStringLiteral("Show indent lines"));
        QCheckBox* dotted = k.Check("cbEdMiscIndentDotted", kLE, "051", QStringLiteral("Dotted lines"));
        k.Same();
        QCheckBox* dashed = k.Check("cbEdMiscIndentDashed", kLE, "055", QStringLiteral("Dashed lines"));
        // Without indent lines the style has no effect, so both style boxes are greyed. They keep
        // their check marks and their keys.
        k.BindCheck(lines, st, kEM, "IndentLines", false, [lines, dotted, dashed] {
            dotted->setEnabled(lines->isChecked());
            dashed->setEnabled(lines->isChecked());
        });
        // The two styles exclude each other; each change stores both.
        auto styles = [ini, dotted, dashed](QCheckBox* Own, QCheckBox* Other) {
            if (Own->isChecked()) Other->setChecked(false);
            ini->WriteBool(QString::fromLatin1(kEM), QStringLiteral("IndentLinesDotted"), dotted->isChecked());
            ini->WriteBool(QString::fromLatin1(kEM), QStringLiteral("IndentLinesDashed"), dashed->isChecked());
        };
        k.BindCheck(dotted, st, kEM, "IndentLinesDotted", true);
        k.BindCheck(dashed, st, kEM, "IndentLinesDashed", false);
        QObject::connect(dotted, &QCheckBox::toggled, &D, [styles, dotted, dashed] { styles(dotted, dashed); });
        QObject::connect(dashed, &QCheckBox::toggled, &D, [styles, dotted, dashed] { styles(dashed, dotted); });
    }
    check("cbShowIndentLineOnActive", "145", QStringLiteral("Show indent line on active node"), "ShowIndentLineOnActiveNode",
          false);
    k.BindFloatSpin(spinRow("lblIndentLineWidth", kLE, "45504", QStringLiteral("Indent line width"), "cboIndentLineWidth", 1, 5, 1),
                    st, kEM, "IndentLineWidth", 1);
    {
        QHBoxLayout* row = k.Row();
        k.Same();
        k.Label("lblLineColors", kLE, "047", QStringLiteral("Line colors"), row);
        k.BindColour(k.Colour("ColorPickerIndent1", row), st, "Customize", "IndentColor1", 3201584);
        k.Same();
        k.BindColour(k.Colour("ColorPickerIndent2", row), st, "Customize", "IndentColor2", 16751052);
        k.Same();
        k.BindColour(k.Colour("ColorPickerIndent3", row), st, "Customize", "IndentColor3", 16755327);
        row->addStretch(1);
    }

    // Control characters.
    k.Section("panelControlChars");
    check("cbCtrlFollowSyntax", "121", QStringLiteral("Follow syntax"), "CtrlFollowSyntax", false);
    check("cbShowSpaces", "050", QStringLiteral("Show space characters"), "ShowSpaces", false);
    check("cbShowLineBreak", "024", QStringLiteral("Show line break"), "ShowLineBreak", false);

    // Fold.
    k.Section("panelFold");
    // Marks that folding settings were touched, for code that acts on it later; nothing on this
    // page resets the flag. It is passed to the options up to the fold line count, and not to the
    // hint, the nested unfolding or the choice for opening a file.
    auto folding = [d] { d->FFoldingOptionsChanged = true; };
    check("cbEdMiscAllowFolding", "012", QStringLiteral("Allow code folding."), "AllowFolding", true, folding);
    check("cbEdMiscAlwaysShowFoldIcons", "210", QStringLiteral("Always show fold icons"), "AlwaysShowFoldIcons", false,
          folding);
    check("cbEdMiscFoldComments", "040", QStringLiteral("Fold comment blocks"), "FoldComments", false, folding);
    check("cbOnlyDisplayNamedFolds", "200", QStringLiteral("Only fold classes, methods ..."), "OnlyDisplayNamedFolds", false,
          folding);
    {
        QHBoxLayout* row = k.Row();
        // The section is given only to reach the last argument, which puts the box in the same row
        // as its number.
        check("cbIgnoreFolds", "201", QStringLiteral("Ignore folds less than x lines"), "IgnoreFolds", false, folding, kEM,
              row);
        k.Same();
        QSpinBox* n = k.Spin("spinIgnoreFolds", 1, 50, 1, row);
        row->addStretch(1);
        // The number has a key of its own, apart from the check box, so switching the option off
        // does not lose it.
        D.Bind({st, k.Page, n, nullptr, QString::fromLatin1(kEM), QStringLiteral("IgnoreFoldsNr"), otInt, 5, lfValue, folding,
                {}});
    }
    check("cbDisplayFoldHint", "074", QStringLiteral("Fold hint"), "DisplayFoldHint", true);
    check("cbFold3", "028", QStringLiteral("Fold nested nodes when node is opened"), "Fold3", false);
    {
        k.Same();
        QGroupBox* g = k.Group("gbFoldOnOpen", kLE, "202", QStringLiteral("Fold when opening file"));
        QRadioButton* all = k.Radio("rbFoldAllOnOpen", kLE, "026", QStringLiteral("Fold all"), g);
        QRadioButton* nested = k.Radio("rbFoldNestedOnOpen", kLE, "027", QStringLiteral("Fold all nested"), g);
        QRadioButton* none = k.Radio("rbFoldNoneOnOpen", kLE, "203", QStringLiteral("None"), g);
        // Two Boolean keys hold three choices. "Fold all" is Fold1 true and Fold2 false, "Fold all
        // nested" is the reverse, and "None" is false for both. The table has no row for both
        // true, and the order of the values in each row must match the order of the key names.
        k.BindRadioKeys({{none, {false, false}}, {all, {true, false}}, {nested, {false, true}}}, st, kEM,
                        {QStringLiteral("Fold1"), QStringLiteral("Fold2")}, 0);
    }
    {
        QHBoxLayout* row = k.Row();
        k.Label("lblFoldBorderColor", kLE, "044", QStringLiteral("Color:"), row);
        k.BindColour(k.Colour("ColorPickerFoldBorder", row), st, "Customize", "FoldBorderColor", 8421504);
        row->addStretch(1);
    }

    // Scroll.
    k.Section("panelScroll");
    check("cbAutoHideHorzScrollbar", "162", QStringLiteral("Auto hide horizontal scroll bar"), "AutoHideHorzScrollbar", false);
    k.Same();
    check("cbAutoHideVertScrollbar", "161", QStringLiteral("Auto hide vertical scroll bar"), "AutoHideVertScrollbar", false);
    check("cbAllowWheelZoom", "139", QStringLiteral("Allow Ctrl+Mouse wheel zoom"), "AllowWheelZoom", true);
    check("cbGreedyVScroll", "128", QStringLiteral("Allow greedy VScroll"), "GreedyVerticalScroll", true);
    // A stored distance below 1 shows as 1 and stays as stored until the box is changed.
    k.BindFloatSpin(spinRow("lblHorzScrollDistance", kLE, "005", QStringLiteral("Horizontal scroll distance"),
                            "cboHorzScrollDistance", 1, 20, 1),
                    st, kEM, "Distance", 10);
    k.Same();
    k.BindFloatSpin(spinRow("lblVertScrollDistance", kLE, "076", QStringLiteral("Vertical scroll distance"),
                            "cboVertScrollDistance", 1, 20, 1),
                    st, kEM, "VDistance", 1);

    // Widths.
    k.Section("panelWidths");
    k.BindFloatSpin(spinRow("lblTextCursorWidth", kLE, "073", QStringLiteral("Text cursor width"), "cboTextCursorWidth", 1,
                            5, 1),
                    st, kEM, "CaretWidth", 1);
    k.BindFloatSpin(spinRow("lblAnnotationBarWidth", kLE, "164", QStringLiteral("Annotation bar width"),
                            "cboAnnotationBarWidth", 15, 200, 1),
                    st, kEM, "AnnotationBarWidth", 20);
    {
        // The arrows move in steps of 512, but other numbers can be typed within the range.
        QSpinBox* max = spinRow("lblMaxColumnWidth", kLE, "035", QStringLiteral("Max column width"), "cboMaxColumnWidth", 512,
                                16384, 512);
        // An empty box counts as 4096; nothing below 512 is stored.
        // The box's own edit tells also an emptied text.
        QObject::connect(max->findChild<QLineEdit*>(), &QLineEdit::textChanged, &D, [d, ini, max](const QString& T) {
            if (d->Loading()) return;
            bool ok = false;
            // Read with the box's own locale, so that the text is understood as the box itself
            // understands it. A failed conversion returns 0, which the next line replaces with the
            // box's current value.
            int v = T.trimmed().isEmpty() ? 4096 : max->locale().toInt(T.trimmed(), &ok);
            if (!T.trimmed().isEmpty() && !ok) v = max->value();
            // Runs at each keystroke, so half-typed numbers pass through here: typing 1024 stores
            // 512 for "1", "10" and "102", and then 1024.
            ini->WriteInteger(QString::fromLatin1(kEM), QStringLiteral("MaxColumnWidth"), std::max(v, 512));
        });
        // The control slots are null because the handler above does the writing; the loader only
        // has to fill the box.
        D.Bind({st, k.Page, nullptr, nullptr, QString::fromLatin1(kEM), QStringLiteral("MaxColumnWidth"), otInt, 8192, lfValue,
                {}, [ini, max] {
                    const int v = ini->ReadInteger(QString::fromLatin1(kEM), QStringLiteral("MaxColumnWidth"), 8192);
                    // A stored number of 512 or less shows as 512, and setValue cuts one above
                    // 16384 to the top of the range. For example, 300 shows as 512 and 2000 as
                    // 2000.
                    max->setValue(v < 513 ? 512 : v);
                }});
    }

    // Spell check.
    k.Section("panelSpellcheck");
    // The spell check controls are bound with lsSpellingPrint, unlike the rest of the page, which
    // uses lsEditor. Their keys are also split between two sections: the underline and the number
    // of suggestions are under "Customize", the color and width of the line under kEM.
    k.BindCheck(k.Check("cbSpellUnderline", "Addons", "044", QStringLiteral("Underline misspelled words")), lsSpellingPrint,
                "Customize", "SpellUnderline", true);
    {
        QHBoxLayout* row = k.Row();
        k.Same();
        k.Label("lblSpellLineColor", kLE, "142", QStringLiteral("Wavy line color"), row);
        k.BindColour(k.Colour("scColorSpellLine", row), lsSpellingPrint, kEM, "SpellLineColor", 255);
        row->addStretch(1);
    }
    k.Same();
    k.BindFloatSpin(spinRow("lblSpellLineWidth", kLE, "143", QStringLiteral("Wavy line width"), "cboSpellLine", 1, 5, 1),
                    lsSpellingPrint, kEM, "SpellLineWidth", 1);
    k.Same();
    k.BindFloatSpin(spinRow("lblSpellSuggestions", "Addons", "045", QStringLiteral("Display suggestions (max)"),
                            "SpinSpellSuggestions", 2, 20, 1),
                    lsSpellingPrint, "Customize", "SpellSuggestions", 5);

    // Hex view.
    k.Section("panelHexView");
    {
        QGroupBox* g = k.Group("gbHexViewAction", kLE, "168", QStringLiteral("Action when switching to hex view"));
        QRadioButton* file = k.Radio("rbHexViewFile", kLE, "170", QStringLiteral("Open and edit file"), g);
        QRadioButton* buffer = k.Radio("rbHexViewBuffer", kLE, "169", QStringLiteral("Open and edit text buffer"), g);
        // A single Boolean stands for both radio buttons, which are handed over as a pair; their
        // order in the call matters.
        D.Bind({st, k.Page, file, buffer, QString::fromLatin1(kEM), QStringLiteral("HexViewReopen"), otBool, true, lfRadioPair,
                {}, {}});
    }
}

}  // namespace OptionPages
