// The settings page of how an editor behaves while the user types: HTML highlighter switches, caret and paste
// behaviour, smart highlighting, word-wise movement, word delimiters, completion, hints, word wrap, the document
// switcher, the document map and a few odds and ends.
#include "OptionPageKit.h"
#include "OptionPagesExtra.h"

#include "common/MemIni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace OptionPages {

namespace {

// Runs F after every key and mouse-button release in the watched control.
class TReleaseWatch : public QObject {
public:
    // The parent owns the watcher, and F must not be empty, because calling an empty std::function
    // throws. Whatever F captures has to live as long as the watcher.
    TReleaseWatch(QObject* Parent, std::function<void()> F) : QObject(Parent), FOnRelease(std::move(F)) {}
    // A filter sees the event before the watched control does. For keys this is late enough, since
    // a line edit moves its cursor on the press and the release finds the new position. The base
    // class returns false, so the control still gets the event.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::KeyRelease || Event->type() == QEvent::MouseButtonRelease) FOnRelease();
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> FOnRelease;
};

// The user's extra word delimiters shipped as the default.
const QString kDelimiters = QString::fromUtf16(u"~\u2013\u2014\u2022\u203C\u2026\u2018\u2019\u201C\u201D\u201B\u201F"
                                               u"\u00BF\u201A\u201E\u2032\u2033\u2034\u00AB\u00BB\u2039\u203A\u00A1");

}  // namespace

// Builds the page from top to bottom, one section after the other. Most options are a check box
// bound to one key. The rest are groups whose controls act on each other, and for them the order
// is important: all controls of a group are created first, and then the handlers that hold
// pointers to them are connected. Handlers that also run while the page is being filled test
// Loading() where the shown text must not be written back.
void BuildEditorPage(TOptionDialog& D) {
    TPageKit k(D, TOptionDialog::pgGeneral, 1001, 1056);
    TMemIniFileW* ini = &D.Settings();
    const int st = lsEditor;
    // Key is the number of the caption in the language file and IniKey the name of the setting;
    // both are plain strings, so swapping them would still compile. Parent and Into are for boxes
    // inside a group. The lambda captures by reference and is for use during the build only.
    auto check = [&](const char* Name, const char* Key, const QString& Caption, const char* IniKey, bool Default,
                     std::function<void()> OnChange = {}, QWidget* Parent = nullptr, QBoxLayout* Into = nullptr) {
        return k.BindCheck(k.Check(Name, kLE, Key, Caption, Parent, Into), st, kEM, IniKey, Default, OnChange);
    };

    // HTML highlighter.
    k.Section("panelHtmlHighlighter");
    // The button stores nothing itself; it only opens the choice of highlighters.
    QObject::connect(k.Button("btnSetHighlighters", "Buttons", "129", QStringLiteral("Set")), &QPushButton::clicked, &D,
                     [d = &D] { RunSetHighlighters(*d); });
    // Capturing D by reference is sound after this function returns, because it refers to the
    // dialog itself and not to a local variable. The two highlighter options below raise this flag
    // in addition to their own keys.
    auto highlighterChanged = [&D] { D.FHighlighterOptionsChanged = true; };
    check("cbEdMiscStringHighlight", "032", QStringLiteral("Enable highlighting in strings"), "AllowSyntaxInStrings",
          false, highlighterChanged);
    check("cbEdMiscMultipleHighlight", "031", QStringLiteral("Enable multiple highlighters in html."), "HtmlMultiSyntax",
          true, highlighterChanged);

    // Editing.
    k.Section("panelEditing");
    check("cbSelectionMoveCaret", "107", QStringLiteral("Selection move caret"), "SelectionMoveCaret", false);
    check("cbOverwritePasteMode", "180", QStringLiteral("Paste from clipboard should overwrite text in overwrite mode"),
          "OverwritePasteMode", false);
    check("cbPasteNotMoveCursor", "041", QStringLiteral("Paste from clipboard should not move the text cursor"),
          "PasteNotMoveCursor", false);
    // Both boxes are created before either is bound, since each handler needs the other box.
    QCheckBox* keepTrailing = k.Check("cbKeepTrailing", kLE, "088", QStringLiteral("Keep trailing"));
    QCheckBox* freeCaret = k.Check("cbAllowCursorBeyondEOL", kLE, "016",
                                   QStringLiteral("Allow the text cursor beyond the end of a line"));
    // Keeping trailing blanks needs the free caret, so each box pulls the other along.
    k.BindCheck(keepTrailing, st, kEM, "KeepTrailing", false, {});
    // Reacts to ticking only, so clearing "Keep trailing" leaves the free caret on. The key is
    // written directly because setChecked sends no signal if the free caret is already ticked.
    QObject::connect(keepTrailing, &QCheckBox::toggled, &D, [ini, freeCaret](bool On) {
        if (!On) return;
        ini->WriteBool(QString::fromLatin1(kEM), QStringLiteral("NotepadCursor"), false);
        freeCaret->setChecked(true);
    });
    // The box shows the opposite of its key: NotepadCursor true, the default, means a clear box.
    // Clearing it also switches "Keep trailing" off, which sends toggled with false and is ignored
    // by the handler above, so the two don't call each other in a circle. Together they keep one
    // rule: KeepTrailing is never left true by a change that makes NotepadCursor true.
    k.BindInverted(freeCaret, st, kEM, "NotepadCursor", true, [ini, freeCaret, keepTrailing] {
        if (freeCaret->isChecked()) return;
        ini->WriteBool(QString::fromLatin1(kEM), QStringLiteral("KeepTrailing"), false);
        keepTrailing->setChecked(false);
    });
    check("cbCurrentLineToClipboard", "122", QStringLiteral("Line to clipboard"), "CopyLineToClipboard", false);
    check("cbHomeKeyToLineStart", "125", QStringLiteral("Home key to line start"), "HomeKeyToLineStart", false);
    check("cbEdMiscAutoIndent", "007", QStringLiteral("Auto indent text"), "Indent", true);
    check("cbAllowMultipleEditing", "075", QStringLiteral("Allow multiple editing (Ctrl+Left mouse button)"),
          "AllowMultipleEditing", true);
    check("cbSmartHighlightWholeWords", "177", QStringLiteral("Whole words"), "SmartHighlightWholeWords", true);
    k.Same();
    check("cbSmartHighlightCase", "176", QStringLiteral("Case sensitive"), "SmartHighlightCase", false);
    k.Same();
    check("cbSmartHighlightEnable", "175", QStringLiteral("Enable smart highlighting"), "SmartHighlightEnable", true);
    check("cbEdMiscSmartBackspace", "008", QStringLiteral("Smart backspace"), "SmartBackspace", true);
    check("cbEdMiscSmartPaste", "009", QStringLiteral("Smart paste"), "SmartPaste", false);
    {
        QGroupBox* g = k.Group("gbWordCursor", kLE, "212", QStringLiteral("Word cursor movement (shift+) ctrl+left/right"));
        // The cast relies on the kit giving the group a box layout; with another kind of layout
        // the behaviour would be undefined. It is needed because check takes a QBoxLayout to place
        // a box in.
        auto* gl = static_cast<QBoxLayout*>(g->layout());
        check("cbWordCursorIgnoreSymbols", "214", QStringLiteral("Ignore symbols"), "WordCursorIgnoreSymbols", false, {},
              g, gl);
        k.Same();
        check("cbWordCursorBeginOnly", "213", QStringLiteral("Only move to beginning of word"), "WordCursorBeginOnly",
              false, {}, g, gl);
        QGroupBox* h = k.Group("gbWordDelete", kLE, "215", QStringLiteral("Word delete ctrl+del"));
        auto* hl = static_cast<QBoxLayout*>(h->layout());
        // Shares its caption, key 214, with the box for cursor movement, but has its own setting,
        // so the two can differ.
        check("cbWordDeleteIgnoreSymbols", "214", QStringLiteral("Ignore symbols"), "WordDeleteIgnoreSymbols", false, {},
              h, hl);
        k.Same();
        check("cbWordDeleteBegin", "216", QStringLiteral("Delete to beginning of next word"), "WordDeleteBegin", true, {},
              h, hl);
    }
    check("cbTripleClickSelectLine", "217", QStringLiteral("Triple click to select line"), "TripleClickSelectLine", true);

    // Delimiters.
    k.Section("panelDelimiters");
    k.Label("lblEditDelimiters", kLE, "185", QStringLiteral("User defined characters to separate words"));
    QLineEdit* delimiters = k.Edit("txtEditDelimiters");
    QLabel* delimiterChar = k.Label("lblEditDelimiterChar", nullptr, nullptr, QStringLiteral("-"), nullptr, false);
    // Lets the user select and copy the text about the character.
    delimiterChar->setTextInteractionFlags(Qt::TextSelectableByMouse);
    D.Bind({st, k.Page, delimiters, nullptr, QString::fromLatin1(kEM), QStringLiteral("EditDelimiters"), otString,
            kDelimiters, lfText, {}, {}});
    // Copied into the lambda below, so that the watcher does not have to go back to the dialog for
    // it.
    const QString dataFolder = D.DataFolder();
    // installEventFilter does not take ownership, so the watcher is made a child of the line edit
    // and goes with it. Releases are watched because moving the cursor with the arrows or the
    // mouse changes the character to describe without changing the text. Text set by loading sends
    // no release, so the label is not refreshed until the user's first key or click.
    delimiters->installEventFilter(new TReleaseWatch(delimiters, [delimiters, delimiterChar, dataFolder] {
        delimiterChar->setText(DelimiterCharText(delimiters->text(), delimiters->cursorPosition(), dataFolder));
    }));

    // Auto complete.
    k.Section("panelAutoComplete");
    check("cbEncloseSelectionWithQuotes", "166", QStringLiteral("Enclose selection with quotes ( e.g. \" \" \u201C \u201D )"),
          "EncloseSelectionWithQuotes", false);
    check("cbEncloseSelectionWithBraces", "165", QStringLiteral("Enclose selection with braces ( e.g. ( ) [ ] { } )"),
          "EncloseSelectionWithBraces", true);
    check("cbEdMiscAutoCloseBlock", "049", QStringLiteral("Auto close block ( e.g. { ... } )"), "AutoCloseBlock", true);
    check("cbEdMiscAutoCloseBraces", "048", QStringLiteral("Auto close braces ( e.g. ( ) [ ] )"), "AutoCloseBraces", true);
    check("cbAutoCloseBracesText", "123", QStringLiteral("Auto close braces in txt"), "AutoCloseBracesText", false);
    check("cbAutoCompleteWords", "071", QStringLiteral("Auto complete words"), "WordCompletion", false);
    k.Same();  // the help of word completion covers it
    check("cbCompletionDocumentWords", "236", QStringLiteral("Document words in the completion list (Ctrl+Space)"),
          "CompletionDocumentWords", true);
    check("cbAutoEndTags", "106", QStringLiteral("Close HTML tags"), "EndTagsAtCompletion", false);
    {
        QHBoxLayout* row = k.Row();
        k.Label("lblAutoDelay", kLE, "025", QStringLiteral("Auto completion delay:"), row);
        // The box is editable, so the entries are only suggestions, and the setting is kept as
        // text.
        QComboBox* delay = k.Combo("cboAutoDelay", {"0", "500", "1000", "1500", "-1"}, true, row);
        k.Same();
        k.Label("lblAutoDelayMs", nullptr, nullptr, QStringLiteral("ms"), row, false);
        row->addStretch(1);
        // Anything but a sign and digits turns the text into "0"; the text then in the box is stored.
        QObject::connect(delay, &QComboBox::currentTextChanged, &D, [&D, ini, delay](const QString& T) {
            if (D.Loading()) return;
            QString text = T;
            for (QChar c : T)
                if (c != u'-' && (c < u'0' || c > u'9')) {
                    text = QStringLiteral("0");
                    break;
                }
            if (text != T) {
                delay->setEditText(text);
                return;  // the change of the text stores it
            }
            ini->WriteString(QString::fromLatin1(kEM), QStringLiteral("AutoCompleteDelayValue"), text);
        });
        // No control is passed here because the handler above stores the text; the loader fills
        // the box under the same key and default.
        D.Bind({st, k.Page, nullptr, nullptr, QString::fromLatin1(kEM), QStringLiteral("AutoCompleteDelayValue"), otString,
                QStringLiteral("500"), lfComboText, {}, [ini, delay] {
                    delay->setEditText(ini->ReadString(QString::fromLatin1(kEM), QStringLiteral("AutoCompleteDelayValue"),
                                                       QStringLiteral("500")));
                }});
    }
    check("cbAutoIncludeEmmet", "199", QStringLiteral("Include emmet in completion lists"), "AutoCompleteListIncludeEmmet",
          true);

    // Code help hints.
    k.Section("panelCodeHints");
    check("cbEnableCodeHint", "193", QStringLiteral("Enable code hint"), "EnableCodeHint", true);
    k.Same();
    check("cbShowCodeHintBelow", "195", QStringLiteral("Show the code hint below the code"), "ShowCodeHintBelow", false);
    check("cbEnableParamHint", "194", QStringLiteral("Enable code parameter help hint"), "EnableParamHint", true);
    k.Same();
    check("cbParamHintBelow", "196", QStringLiteral("Show the parameter hint below the code"), "ShowParamHintBelow", true);
    check("cbEnableColorHint", "197", QStringLiteral("Enable color hint"), "EnableColorHint", true);
    check("cbEnableImageHint", "198", QStringLiteral("Enable image hint"), "EnableImageHint", true);

    // Word wrap.
    k.Section("panelWordwrap");
    check("cbIndentWrappedLines", "111", QStringLiteral("Indent wrapped lines"), "IndentWrappedLines", true);
    check("cbWrapAtBreakpoints", "052", QStringLiteral("Wrap at breakpoints"), "WrapAtComplexBreakpoints", false);
    {
        // Three radio buttons choose where lines break, and the column choice has a number beside
        // it. The check box for hard returns stands outside the group but depends on the choice.
        QGroupBox* g = k.Group("gbWrapAt", kLE, "060", QStringLiteral("Wrap at"));
        QRadioButton* edge = k.Radio("rbWrapWindowEdge", kLE, "061", QStringLiteral("window edge"), g);
        QRadioButton* margin = k.Radio("rbWrapRightMargin", kLE, "062", QStringLiteral("right margin"), g);
        auto* colRow = new QHBoxLayout;
        // Added after the first two buttons, so the row with the column number comes last in the
        // group.
        static_cast<QBoxLayout*>(g->layout())->addLayout(colRow);
        QRadioButton* column = k.Radio("rbWrapAtColumn", kLE, "155", QStringLiteral("column#"), g);
        // Takes the button out of the group's own layout before it goes into the row, as a widget
        // should be managed by one layout. Only the placing ends; the button stays alive and in
        // the group, so it still excludes the other two.
        g->layout()->removeWidget(column);
        colRow->addWidget(column);
        // Built by hand and not by the kit, so the name, the starting text and the help have to be
        // set here too.
        auto* colText = new QLineEdit(g);
        colText->setObjectName(QStringLiteral("txtWrapAtColumn"));
        // Set before the handler for changes is connected, so this starting text is not written to
        // the settings.
        colText->setText(QStringLiteral("80"));
        colText->setMaximumWidth(70);
        k.Same();
        k.Help(colText);
        colRow->addWidget(colText);
        colRow->addStretch(1);
        QCheckBox* hard = k.Check("cbHardWrapEnabled", kLE, "148", QStringLiteral("with hard return"));
        // Hard returns are possible at the right margin or at a column, and the number matters for
        // the column alone. At the window edge both controls are grey.
        auto enable = [margin, column, colText, hard] {
            hard->setEnabled(margin->isChecked() || column->isChecked());
            colText->setEnabled(column->isChecked());
        };
        // Window edge is stored as false in both keys; each of the other choices sets one of them.
        // The column number has a separate key, so it survives a switch to another choice.
        k.BindRadioKeys({{edge, {false, false}}, {margin, {true, false}}, {column, {false, true}}}, st, kEM,
                        {QStringLiteral("WrapAtRightMargin"), QStringLiteral("WrapAtColumn")}, 0, enable);
        QObject::connect(colText, &QLineEdit::textChanged, &D, [&D, ini](const QString& T) {
            if (D.Loading()) return;
            bool ok = false;
            const int v = T.trimmed().toInt(&ok);
            // Text that is no number, or is zero or negative, stores 80, while the box keeps what
            // was typed. " 120 " is trimmed and stores 120; "abc", "0" and an empty box store 80.
            ini->WriteInteger(QString::fromLatin1(kEM), QStringLiteral("WrapAtColumnValue"), ok && v > 0 ? v : 80);
        });
        D.Bind({st, k.Page, nullptr, nullptr, QString::fromLatin1(kEM), QStringLiteral("WrapAtColumnValue"), otInt, 80,
                lfText, {}, [ini, colText] {
                    // setText sends textChanged, and the test on Loading() in the handler above
                    // keeps this from being stored again.
                    colText->setText(QString::number(
                        ini->ReadInteger(QString::fromLatin1(kEM), QStringLiteral("WrapAtColumnValue"), 80)));
                }});
        k.BindCheck(hard, st, kEM, "HardWrapAtRightMargin", false);
    }
    check("cbWrapAtAbsoluteMargin", "156", QStringLiteral("Absolute margin"), "WrapAtAbsoluteMargin", false);

    // Document switch window.
    k.Section("panelDocumentSwitch");
    check("cbDocSwitchEnable", "115", QStringLiteral("Enable"), "DocSwitchEnable", true);
    QCheckBox* mru = k.Check("cbDocSwitchMRUSort", kLE, "117", QStringLiteral("MRU sort"));
    QCheckBox* asc = k.Check("cbDocSwitchAscSort", kLE, "116", QStringLiteral("Asc sort"));
    // The two sort orders exclude each other; both may be off. Each change stores both.
    auto sorts = [ini, mru, asc](QCheckBox* Own, QCheckBox* Other) {
        if (Own->isChecked()) Other->setChecked(false);
        ini->WriteBool(QString::fromLatin1(kEM), QStringLiteral("DocSwitchMRUSort"), mru->isChecked());
        ini->WriteBool(QString::fromLatin1(kEM), QStringLiteral("DocSwitchAscSort"), asc->isChecked());
    };
    k.BindCheck(mru, st, kEM, "DocSwitchMRUSort", false);
    k.BindCheck(asc, st, kEM, "DocSwitchAscSort", false);
    QObject::connect(mru, &QCheckBox::toggled, &D, [sorts, mru, asc] { sorts(mru, asc); });
    QObject::connect(asc, &QCheckBox::toggled, &D, [sorts, mru, asc] { sorts(asc, mru); });

    // Document map.
    k.Section("panelDocumentMap");
    {
        QHBoxLayout* row = k.Row();
        k.Label("lblDocumentmapWidth", kLE, "183", QStringLiteral("Width"), row);
        QSpinBox* width = k.Spin("spinDocumentmapWidth", 100, 500, 10, row);
        row->addStretch(1);
        // This width is kept in section kLE, while the other settings of the page are in kEM; code
        // that reads it has to use the same section.
        k.BindFloatSpin(width, st, kLE, "DocumentmapWidth", 180);
    }
    check("cbDocmapHideScrollbar", "182", QStringLiteral("Hide scrollbar"), "DocumentMapHideScrollbar", false);
    check("cbDocMapCtrl", "179", QStringLiteral("Only show docmap preview when holding Ctrl"), "DocumentMapHintWithCtrl",
          false);

    // Misc.
    k.Section("panelEditorMisc");
    {
        QHBoxLayout* row = k.Row();
        k.Label("lblUndoRedoSize", kLE, "059", QStringLiteral("Undo/Redo buffer size:"), row);
        QComboBox* undo = k.Combo("cboUndoRedoSize", {"10", "100", "200", "500", "1000", "10000", "-1"}, true, row);
        row->addStretch(1);
        // Kept as text like the completion delay. The default, 10000, is one of the entries
        // offered.
        D.Bind({st, k.Page, undo, nullptr, QString::fromLatin1(kEM), QStringLiteral("UndoRedoSize"), otString,
                QStringLiteral("10000"), lfComboText, {}, {}});
    }
    check("cbAlwaysMousescrollMemo", "113", QStringLiteral("Always mouse scroll"), "AlwaysMouseScrollMemo", false);
    check("cbDualViewMessage", "081", QStringLiteral("Show close dual view message"), "DualViewShow", true);
    check("cbEdMiscDisDrag", "004", QStringLiteral("Disable drag n' drop with selected text."), "Disdrag", false);
    check("cbLongTimeDate", "129", QStringLiteral("Use long time date format"), "LongDateTime", true);
    check("cbURLAware", "178", QStringLiteral("URL Aware"), "URLAware", false);
    check("cbResetUndo", "018", QStringLiteral("Reset Undo/Redo buffer with save"), "ResetUndo", false);
    {
        QGroupBox* g = k.Group("gbASPLang", kLE, "034", QStringLiteral("Default source language of ASP.NET pages"));
        // Names of languages: no text of the language file replaces them.
        QRadioButton* cs = k.Radio("rbCSharp", nullptr, nullptr, QStringLiteral("C#"), g);
        QRadioButton* vb = k.Radio("rbVBNET", nullptr, nullptr, QStringLiteral("VB .NET"), g);
        // Choosing one button sends toggled from both, once with false for the old and once with
        // true for the new. Only the true one writes, so going from C# to VB .NET stores 2 and
        // nothing else.
        QObject::connect(cs, &QRadioButton::toggled, &D, [ini](bool On) {
            if (On) ini->WriteInteger(QString::fromLatin1(kEM), QStringLiteral("ASPLang"), 1);
        });
        QObject::connect(vb, &QRadioButton::toggled, &D, [ini](bool On) {
            if (On) ini->WriteInteger(QString::fromLatin1(kEM), QStringLiteral("ASPLang"), 2);
        });
        // Only 2 selects VB .NET. A missing key or another number, such as 0 or 7, shows C#, so
        // one of the two is selected after loading.
        D.Bind({st, k.Page, nullptr, nullptr, QString::fromLatin1(kEM), QStringLiteral("ASPLang"), otInt, 1, lfValue, {},
                [ini, cs, vb] {
                    (ini->ReadInteger(QString::fromLatin1(kEM), QStringLiteral("ASPLang"), 1) == 2 ? vb : cs)->setChecked(true);
                }});
    }
    check("cbShowMiniToolbar", "204", QStringLiteral("Show Mini Toolbar on selection"), "ShowMiniToolbar", true);
}

}  // namespace OptionPages
