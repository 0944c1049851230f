// The window's side of the editor's context menu (what it shows for the document under the mouse, the URL item,
// the spelling suggestions and the add-word item), the enclose menu with its two toolbar buttons, and the
// buttons of the editors' mini toolbar.
#include "MainForm.h"

#include "MainFormHelper.h"
#include "Toolbars.h"
#include "ToolbarImageLists.h"
#include "Trace.h"

#include "app/commands/MainCommands.h"
#include "app/documents/DocumentMemo.h"
#include "app/documents/Documents.h"
#include "app/projects/ProjectForm.h"
#include "common/MemIni.h"
#include "common/NHunspell.h"
#include "QvMemoControl/control/QvMiniToolbar.h"
#include "platform/ThemeIcons.h"

#include <QActionGroup>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// Suggestions are the items of this Tag at the top of the menu, made again at every opening.
constexpr int kSuggestionTag = 10;
const char kTagProp[] = "Tag";
const char kPopupSpellWordProp[] = "qvPopupSpellWord";

QAction* Item(QMenu* Menu, const char* Name) { return TMainCommands::PopupItem(Menu, Name); }

void Show(QMenu* Menu, std::initializer_list<const char*> Names, bool Visible) {
    for (const char* n : Names)
        if (QAction* a = Item(Menu, n)) a->setVisible(Visible);
}

// Their captions: section "PHP", in the same order; the English words stand in for a language file without them
// (a user's copy older than these entries), so no item is left blank.
const struct {
    const char* Key;
    const char* English;
} kEncloseTexts[] = {
    {"005", "Enclose in single quotes"},
    {"006", "Enclose each line in single quotes"},
    {"007", "Enclose in double quotes"},
    {"008", "Enclose each line in double quotes"},
    {"009", "Enclose in single quotes, line feeds as \\n"},
    {"010", "Enclose each line in single quotes, joined with \\n"},
    {"011", "Enclose in double quotes, line feeds as \\n"},
    {"012", "Enclose each line in double quotes, joined with \\n"},
    {"013", "Enclose in single quotes, line breaks as \\r\\n"},
    {"014", "Enclose each line in single quotes, joined with \\r\\n"},
    {"015", "Enclose in double quotes, line breaks as \\r\\n"},
    {"016", "Enclose each line in double quotes, joined with \\r\\n"},
};

// The brackets and quotation marks of the enclose menu: the pair with "…" between its halves. The last one has a
// narrow no-break space inside each mark.
const char16_t* const kBracketPairs[] = {u"(\u2026)", u"[\u2026]", u"{\u2026}"};
const char16_t* const kQuotationPairs[] = {
    u"\u201C\u2026\u201D", u"\u2018\u2026\u2019", u"\u201E\u2026\u201C", u"\u201A\u2026\u2018", u"\u201E\u2026\u201D",
    u"\u201A\u2026\u2019", u"\u201D\u2026\u201D", u"\u2019\u2026\u2019", u"\u00AB\u2026\u00BB", u"\u2039\u2026\u203A",
    u"\u00BB\u2026\u00AB", u"\u203A\u2026\u2039", u"\u300C\u2026\u300D", u"\u300E\u2026\u300F",
    u"\u00AB\u202F\u2026\u202F\u00BB"};

// The quote conversions of the selection, captioned from section "PHP" 005 to 016 in this order.
const char* const kEncloseConversions[] = {
    "TextToSingle",         "TextToSingleEach",         "TextToDouble",         "TextToDoubleEach",
    "TextToSingleLinefeed", "TextToSingleLinefeedEach", "TextToDoubleLinefeed", "TextToDoubleLinefeedEach",
    "TextToSingleCR",       "TextToSingleCREach",       "TextToDoubleCR",       "TextToDoubleCREach"};

// The "More" items are drawn taller and in a larger face, so the marks can be told apart.
class TQuotationMarkStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int Height = 25;
    QSize sizeFromContents(ContentsType Type, const QStyleOption* Option, const QSize& Size,
                           const QWidget* Widget) const override {
        QSize s = QProxyStyle::sizeFromContents(Type, Option, Size, Widget);
        if (Type == CT_MenuItem) s.setHeight(std::max(s.height(), Height));
        return s;
    }
};

}  // namespace

// ---- the context menu

void TMainForm::SetupEditorPopupMenu() {
    QMenu* menu = FCommands ? FCommands->CreateEditorPopupMenu(this) : nullptr;
    if (!menu) return;
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        PopupMenuPopup(menu);
        TraceMenuEntries(menu, QStringLiteral("EditorPopup"));
    });
    // The chosen item runs after the menu hides: the menu's place is forgotten only once that is done.
    connect(menu, &QMenu::aboutToHide, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (FHelper) FHelper->PinLSPMenuPlace(nullptr);
        });
    });
    if (QAction* url = Item(menu, "popOpenURL")) connect(url, &QAction::triggered, this, [this] { popOpenURLClick(); });
    if (QAction* find = Item(menu, "popFindInProject"))
        connect(find, &QAction::triggered, this, [this] { popFindInProjectClick(); });
    if (QAction* add = Item(menu, "mPopupAddSpellWord"))
        connect(add, &QAction::triggered, this, [this] { mPopupAddSpellWordClick(); });
    // The editor library knows no commands or images: the window hands each editor its mini toolbar's buttons.
    if (FDocuments)
        FDocuments->OnSetMemoEvents.Add([this](TQvDocumentMemo* Memo) {
            Memo->OnMiniToolbarItems = [this] { return MiniToolbarItems(); };
        });
}

void TMainForm::PopupMenuPopup(QMenu* Menu) {
    if (!Menu) return;
    // The menu takes the hover popup's place: a language-server hover left standing over the menu would also
    // turn the code actions the sub-menu asks for into the hover's pick list.
    if (TQvDocumentMemo* m = FDocuments ? FDocuments->FActiveMemo.data() : nullptr) {
        m->HideHint();
        if (FHelper) FHelper->PinLSPMenuPlace(m);
    }
    ApplyMenuFontToPopup(Menu);
    if (FHelper) FHelper->SetLanguageEditorMenu();
    if (QAction* find = Item(Menu, "popFind")) {
        find->setText(LanguageText(QStringLiteral("FindReplace"), QStringLiteral("144"), QStringLiteral("Find")));
        find->setVisible(false);
    }
    if (QAction* a = Item(Menu, "popFindInProject"))
        a->setText(LanguageText(QStringLiteral("Project"), QStringLiteral("159"), QStringLiteral("Find in project")));
    // The project search and the language-server commands: hidden unless a project file (and a server) asks.
    Show(Menu, {"ElMenuItem280", "popLSPClient", "popFind"}, false);
    for (const char* n : {"popFindDefinition", "popFindTypeDefinition", "popFindReferences", "popFindInProject",
                          "popRenameSymbol", "popFormatDocument"})
        if (QAction* a = Item(Menu, n)) a->setEnabled(false);
    Show(Menu, {"popOpenURL"}, false);
    // A document of the open project offers the project search.
    if (TQvDocumentMemo* m = FDocuments ? FDocuments->FActiveMemo.data() : nullptr;
        m && ProjectExists() && FProjectForm->Manager().IsProjectFile(m->FilePath())) {
        Show(Menu, {"ElMenuItem280", "popFind", "popFindInProject"}, true);
        if (QAction* a = Item(Menu, "popFindInProject")) a->setEnabled(true);
    }
    UpdateLSPPopupItems(Menu);
    // The commands' enabling is brought up to date first: the idle update only knows the visible menus.
    for (QAction* a : Menu->findChildren<QAction*>())
        if (TQvAction* command = FindAction(a->property("PopupAction").toString())) FActionList->Update(command);
    if (FCommands) FCommands->UpdateEditorPopupItems(Menu);
    // Every opening starts without the last one's suggestions and add-word item.
    for (QAction* a : Menu->actions())
        if (a->property(kTagProp).toInt() == kSuggestionTag) {
            Menu->removeAction(a);
            a->deleteLater();
        }
    Show(Menu, {"mDiv01", "mPopupAddSpellWord", "mDiv02"}, false);
    setProperty(kPopupSpellWordProp, QVariant());
    TQvDocumentMemo* memo = FDocuments ? FDocuments->FActiveMemo.data() : nullptr;
    if (!memo) return;
    const bool compare = FCommands && FCommands->IsMemoInCompareMode(memo);
    Show(Menu, {"popNextDiffChange", "popPreviousDiffChange", "DivTextDiff1", "popCopyDiffChanges", "popCopyDiffLine",
                "DivTextDiff2", "popCopyDiffChangesToClipboard", "popCopyAllDiffChangesToClipboard", "DivTextDiff3",
                "popSaveDiffFile", "popSaveUnixDiffFile", "popDiffRefresh", "popExitTextDiffMode"},
         compare);
    Show(Menu, {"CopyAsToClip", "popSearch", "mPopupLines", "mpopSync", "popSort", "PopFold", "PopUnfold",
                "ElMenuItem326", "ElMenuItem183", "PopRedrawRegions", "PopClose"},
         !compare);
    if (compare) return;

    const QString url = memo->GetURLStringAtCursor();
    if (!url.isEmpty()) {
        QString shown = url;
        // Each prefix goes once, the first occurrence, as typed (case matters).
        for (const QString& prefix : {QStringLiteral("https://"), QStringLiteral("http://"), QStringLiteral("www.")}) {
            const qsizetype i = shown.indexOf(prefix);
            if (i >= 0) shown.remove(i, prefix.size());
        }
        if (shown.size() > 60) shown = shown.left(60) + QStringLiteral(" ...");
        if (QAction* a = Item(Menu, "popOpenURL")) {
            a->setText(LanguageText(QStringLiteral("Hints"), QStringLiteral("002"), QStringLiteral("Open")) +
                       QStringLiteral(" \"") + shown.replace(u'&', QStringLiteral("&&")) + u'"');
            a->setToolTip(url);
            a->setData(url);
            a->setVisible(true);
        }
    }

    if (memo->CanCopy()) return;
    if (!SettingsIni || !SettingsIni->ReadBool(QStringLiteral("Customize"), QStringLiteral("SpellUnderline"), true)) return;
    const QString word = memo->SpellWordAtCursor(false);
    if (word.isEmpty() || !FHelper) return;
    QStringList suggestions;
    bool missSpelled = false;
    FHelper->OnSpellCheck(memo, word, &suggestions, missSpelled);
    if (!missSpelled) return;
    if (TNHunspell* spell = SpellChecker()) spell->SetCurrentWord(word);
    // The add-word item adds this word: the checker's current word is also set by the editors' background checks.
    setProperty(kPopupSpellWordProp, word);
    Show(Menu, {"mPopupAddSpellWord", "mDiv02"}, true);
    const int wanted = std::max(2, int(SettingsIni->ReadInteger(QStringLiteral("Customize"), QStringLiteral("SpellSuggestions"), 5)));
    const int n = std::min(wanted, int(suggestions.size()));
    if (TraceMode > 0) TraceStep(QStringLiteral("PopupMenuPopup() - Suggestions for ") + word + QStringLiteral(": ") +
                                 suggestions.mid(0, n).join(u'|'));
    if (n <= 0) return;
    Show(Menu, {"mDiv01"}, true);
    QAction* first = Menu->actions().isEmpty() ? nullptr : Menu->actions().first();
    for (int i = 0; i < n; ++i) {
        auto* a = new QAction(QString(suggestions[i]).replace(u'&', QStringLiteral("&&")), Menu);
        a->setProperty(kTagProp, kSuggestionTag);
        a->setObjectName(QStringLiteral("SpellSuggestion%1").arg(i));
        const QString s = suggestions[i];
        connect(a, &QAction::triggered, this, [this, s] { SpellSuggestionClick(s); });
        Menu->insertAction(first, a);
    }
}

void TMainForm::popFindInProjectClick() {
    TQvDocumentMemo* memo = FDocuments ? FDocuments->FActiveMemo.data() : nullptr;
    if (!memo) return;
    const QString find = memo->CanCopy() ? memo->Selection() : memo->WordAtCursor(false);
    FindInProject(find);
}

void TMainForm::popOpenURLClick() {
    QMenu* menu = FCommands ? FCommands->CreateEditorPopupMenu(this) : nullptr;
    QAction* item = Item(menu, "popOpenURL");
    TQvDocumentMemo* memo = FDocuments ? FDocuments->FActiveMemo.data() : nullptr;
    const QString url = item ? item->data().toString() : QString();
    if (memo && !url.isEmpty() && memo->OnURLClick) memo->OnURLClick(memo, url);
}

void TMainForm::SpellSuggestionClick(const QString& Word) {
    TQvDocumentMemo* memo = FDocuments ? FDocuments->FActiveMemo.data() : nullptr;
    if (!memo || Word.isEmpty()) return;
    memo->SpellReplaceWordAtCursor(Word);
    if (TraceMode > 0) TraceStep(QStringLiteral("SpellSuggestionClick() - ") + Word);
}

void TMainForm::mPopupAddSpellWordClick() {
    TNHunspell* spell = SpellChecker();
    QString word = property(kPopupSpellWordProp).toString();
    if (word.isEmpty() && spell) word = spell->CurrentWord();
    setProperty(kPopupSpellWordProp, QVariant());
    try {
        if (!word.isEmpty()) spell->Add(word);
    } catch (const std::exception& e) {
        // The word is known for this run; only the user list could not be written.
        ShowMessage(QString::fromUtf8(e.what()));
    }
    UpdateAllMemoForSpellChange();
    if (TQvDocumentMemo* memo = FDocuments ? FDocuments->FActiveMemo.data() : nullptr) memo->UpdateSpellCheck();
}

// ---- the enclose menu

void TMainForm::SetupEncloseMenu() {
    ElPopupEnclose = new QMenu(this);
    ElPopupEnclose->setObjectName(QStringLiteral("ElPopupEnclose"));
    for (int i = 0; i < 12; ++i) {
        if (i == 4 || i == 8) ElPopupEnclose->addSeparator();
        QAction* a = ElPopupEnclose->addAction(QString::fromLatin1(kEncloseConversions[i]));
        a->setObjectName(QString::fromLatin1(kEncloseConversions[i]));
        // The quote conversions belong to the web tools; until they exist the items are shown but disabled.
        a->setEnabled(false);
    }
    ElPopupEnclose->addSeparator();
    for (const char16_t* pair : kBracketPairs) {
        const QString caption = QString::fromUtf16(pair);
        connect(ElPopupEnclose->addAction(caption), &QAction::triggered, this, [this, caption] { mQuotationMarkClick(caption); });
    }
    QMenu* more = ElPopupEnclose->addMenu(QStringLiteral("More"));
    more->setObjectName(QStringLiteral("mQuotationMarks"));
    more->menuAction()->setObjectName(QStringLiteral("mQuotationMarks"));
    auto* style = new TQuotationMarkStyle;
    style->setParent(more);
    more->setStyle(style);
    for (const char16_t* pair : kQuotationPairs) {
        const QString caption = QString::fromUtf16(pair);
        connect(more->addAction(caption), &QAction::triggered, this, [this, caption] { mQuotationMarkClick(caption); });
    }
    connect(ElPopupEnclose, &QMenu::aboutToShow, this, [this, more, style] {
        ElPopupEnclosePopup();
        style->Height = int(std::lround(25.0 * MonitorDPI() / 96.0));
        QFont f(QStringLiteral("Trebuchet MS"));
        f.setPointSize(16);
        more->setFont(f);
    });
    auto addButton = [this](QToolBar* Bar, const QString& Name) -> QToolButton* {
        if (!Bar) return nullptr;
        auto* action = new QAction(QStringLiteral("\u201C\u2026\u201D"), this);
        action->setObjectName(Name + QStringLiteral("Action"));
        QToolButton* b = AddToolbarButton(Bar, Name, action, QString());
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(action, &QAction::triggered, this, [this, b] { EncloseButtonClick(b); });
        return b;
    };
    tbEnclose = addButton(ToolBar, QStringLiteral("tbEnclose"));
    tbGeneralEnclose = addButton(ToolBarGeneral, QStringLiteral("tbGeneralEnclose"));
}

void TMainForm::ElPopupEnclosePopup() {
    ApplyMenuFontToPopup(ElPopupEnclose);
    for (int i = 0; i < 12; ++i)
        if (QAction* a = Item(ElPopupEnclose, kEncloseConversions[i]))
            a->setText(LanguageText(QStringLiteral("PHP"), QLatin1String(kEncloseTexts[i].Key),
                                    QString::fromLatin1(kEncloseTexts[i].English)));
    if (QAction* more = Item(ElPopupEnclose, "mQuotationMarks"))
        more->setText(LanguageText(QStringLiteral("Menu"), QStringLiteral("2037"), QStringLiteral("More")));
}

void TMainForm::EncloseButtonClick(QToolButton* Button) {
    if (!Button || !ElPopupEnclose) return;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QPoint at = Button->mapToGlobal(rtl ? Button->rect().bottomRight() : Button->rect().bottomLeft());
    at.ry() += 1;
    QAction* first = nullptr;
    for (QAction* a : ElPopupEnclose->actions())
        if (!a->isSeparator()) {
            first = a;
            break;
        }
    if (OnPopup) OnPopup(ElPopupEnclose, at);
    else ElPopupEnclose->popup(at, first);
}

void TMainForm::mQuotationMarkClick(const QString& Caption) {
    if (!FHelper) return;
    if (Caption.size() == 3)
        FHelper->InsertTag(QString(Caption).remove(1, 1), 1, -1);
    else if (Caption.size() == 5)
        FHelper->InsertTag(QString(Caption).remove(2, 1), 2, -1);
}

// ---- the mini toolbar's buttons

QList<TMiniToolbarItem> TMainForm::MiniToolbarItems() {
    // Name, image, hint key, command, icon theme names: the buttons call the commands straight, without their
    // enabling rules. A set of the user's own gives its pictures by image index; otherwise each button takes its
    // own theme picture (the shared list's pictures at these indexes stand for other commands: 12 is an edit
    // pencil, 14 a mark).
    const struct {
        const char* Name;
        int Image;
        const char* Hint;
        const char* Action;
        const char* Icons;
    } kMiniButtons[] = {{"mbCut", 11, "007", "CutAction", "edit-cut"},
                        {"mbCopy", 12, "008", "CopyAction", "edit-copy"},
                        {"mbPaste", 13, "009", "PasteAction", "edit-paste"},
                        {"mbDelete", 14, "028", "DeleteAction", "edit-delete|edit-clear"},
                        {"mbUp", 101, "266", "MoveLinesUpAction", "go-up|arrow-up"},
                        {"mbDown", 102, "267", "MoveLinesDownAction", "go-down|arrow-down"},
                        {"mbUppercase", 67, "113", "UppercaseAction", "format-text-uppercase"},
                        {"mbLowercase", 68, "114", "LowercaseAction", "format-text-lowercase"},
                        {"mbCapitalize", 202, "112", "CapitalizeAction", "format-text-capitalize|format-text-uppercase"},
                        {"mbIndent", 55, "022", "IndentAction", "format-indent-more"},
                        {"mbOutdent", 56, "023", "UnIndentAction", "format-indent-less"},
                        {"mbComment", 74, "165", "CommentAction", "edit-comment|code-context"}};
    QList<TMiniToolbarItem> items;
    for (const auto& b : kMiniButtons) {
        TMiniToolbarItem item;
        item.Name = QLatin1String(b.Name);
        item.Icon = OwnImageSetInForce() ? ToolbarImage(b.Image) : QIcon();
        if (item.Icon.isNull()) item.Icon = ThemeIcons::Named(QLatin1String(b.Icons));
        item.Hint = LanguageText(QStringLiteral("Hints"), QLatin1String(b.Hint), QString());
        const QString action = QLatin1String(b.Action);
        item.Run = [this, action] {
            if (FCommands && FCommands->Command(action)) FCommands->Run(action);
            else if (TQvAction* a = FindAction(action); a && a->OnExecute) a->OnExecute();
        };
        items << item;
    }
    return items;
}
