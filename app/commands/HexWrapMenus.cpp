// Two small menus on the active editor's display: the hex view's context menu (clipboard commands, copying the
// selection as source text, and the dump's layout, which is also kept as the default of the document's kind),
// and the Word Wrap button's menu (where the editor wraps; the choice stays with the editor).
#include "EditorOps.h"
#include "MainCommands.h"
#include "QvMemoControl/control/hex/QvHexView.h"

#include "common/MemIni.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <vector>

namespace {

QAction* HexWrapItem(QMenu* Menu, const char* Name) {
    return Menu ? Menu->findChild<QAction*>(QLatin1String(Name)) : nullptr;
}

QAction* AddHexWrapItem(QMenu* Menu, const char* Name, const QString& Caption, bool Checkable = false) {
    QAction* a = Menu->addAction(Caption);
    a->setObjectName(QLatin1String(Name));
    a->setCheckable(Checkable);
    return a;
}

QMenu* AddHexWrapSub(QMenu* Menu, const char* Name, const QString& Caption) {
    QMenu* sub = Menu->addMenu(Caption);
    sub->setObjectName(QLatin1String(Name));
    sub->menuAction()->setObjectName(QLatin1String(Name));
    return sub;
}

// The copy-as items: name, language key, English caption, and the hex viewer's operation (empty while the viewer
// has none, and the item stays disabled).
struct THexCopyAsItem {
    const char* Name;
    const char* Key;
    const char* Caption;
    TMemoOp Op;
};

const std::vector<THexCopyAsItem>& HexCopyAsItems() {
    static const std::vector<THexCopyAsItem> items = {
        {"HexCopyAsAnsi", "1013", "Ascii/Ansi", MemoOp(QV_MEMO_OP(m.HexViewer()->CopyAsAnsiToClipboard()))},
        {"HexCopyAsC", "1014", "C/C++", MemoOp(QV_MEMO_OP(m.HexViewer()->CopyAsCToClipboard()))},
        {"HexCopyAsCSharp", "10042", "C#", MemoOp(QV_MEMO_OP(m.HexViewer()->CopyAsCSharpToClipboard()))},
        {"HexCopyAsJava", "10043", "Java", MemoOp(QV_MEMO_OP(m.HexViewer()->CopyAsJavaToClipboard()))},
        {"HexCopyAsPascal", "1015", "Pascal", MemoOp(QV_MEMO_OP(m.HexViewer()->CopyAsPascalToClipboard()))},
        {"HexCopyAsVB", "1016", "Basic (Blitz)", MemoOp(QV_MEMO_OP(m.HexViewer()->CopyAsBasicToClipboard()))},
        {"-", "", "", {}},
        {"HexCopyAsHtml", "1011", "Html", MemoOp(QV_MEMO_OP(m.HexViewer()->CopyAsHtmlToClipboard()))},
        {"HexCopyAsRTF", "10044", "RTF", MemoOp(QV_MEMO_OP(m.HexViewer()->CopyAsRTFToClipboard()))},
    };
    return items;
}

// The other items' language keys and English captions.
struct THexMenuText {
    const char* Name;
    const char* Key;
    const char* Caption;
};
const THexMenuText kHexMenuTexts[] = {
    {"HexPopCut", "1003", "Cu&t"},           {"HexPopCopy", "1004", "&Copy"},
    {"HexPopCopyAs", "1009", "Copy as"},     {"HexPopPaste", "1005", "&Paste"},
    {"HexPopDelete", "1006", "Delete"},      {"mHexBytesPerRow", "10037", "Bytes per row"},
    {"mHexBytesPerColumn", "10038", "Bytes per column"}, {"mHexAnsiAscii", "10039", "Display ANSI/ASCII"},
    {"mHexAsAnsi", "10040", "ANSI"},         {"mHexAsAscii", "10041", "ASCII"},
    {"HexPopClose", "1012", "Close Page"}};

// The dump takes the editor's new layout at once when it shows.
void RelayoutHexView(TQvMemo& Memo) {
    if (Memo.HexView() && Memo.HexViewer()) Memo.HexViewer()->Init();
    Memo.Invalidate();
}

QString HexGeneralKey(const TQvMemo& Memo, const char* Binary, const char* Text) {
    return QLatin1String(Memo.BinaryMode() ? Binary : Text);
}

const QString kHexGeneral = QStringLiteral("Hex General");

}  // namespace

// ---- the hex view's menu

QMenu* TMainCommands::CreateHexPopupMenu(QWidget* Parent) {
    if (FHexPopupMenu) return FHexPopupMenu;
    auto* menu = new QMenu(Parent);
    menu->setObjectName(QStringLiteral("HexPopupMenu"));
    auto run = [this](const char* Name) { return [this, Name] { Run(QLatin1String(Name)); }; };
    connect(AddHexWrapItem(menu, "HexPopCut", QStringLiteral("Cu&t")), &QAction::triggered, this, run("CutAction"));
    connect(AddHexWrapItem(menu, "HexPopCopy", QStringLiteral("&Copy")), &QAction::triggered, this, run("CopyAction"));
    QMenu* copyAs = AddHexWrapSub(menu, "HexPopCopyAs", QStringLiteral("Copy as"));
    for (const THexCopyAsItem& c : HexCopyAsItems()) {
        if (*c.Name == '-') {
            copyAs->addSeparator();
            continue;
        }
        QAction* a = AddHexWrapItem(copyAs, c.Name, QString::fromLatin1(c.Caption));
        a->setEnabled(false);
        const TMemoOp op = c.Op;
        connect(a, &QAction::triggered, this, [this, op] {
            TQvMemo* memo = GetMemoControl();
            if (memo && op && memo->HexViewer()) op(*memo, {});
        });
    }
    connect(AddHexWrapItem(menu, "HexPopPaste", QStringLiteral("&Paste")), &QAction::triggered, this, run("PasteAction"));
    connect(AddHexWrapItem(menu, "HexPopDelete", QStringLiteral("Delete")), &QAction::triggered, this, run("DeleteAction"));
    menu->addSeparator();

    QMenu* rows = AddHexWrapSub(menu, "mHexBytesPerRow", QStringLiteral("Bytes per row"));
    auto* rowGroup = new QActionGroup(rows);
    // No item is checked for a row width the menu does not offer.
    rowGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const struct {
        const char* Name;
        int Value;
    } rowItems[] = {{"mHexBytesPerRow1", 16}, {"mHexBytesPerRow2", 24}, {"mHexBytesPerRow3", 32}};
    for (const auto& r : rowItems) {
        QAction* a = AddHexWrapItem(rows, r.Name, QString::number(r.Value), true);
        rowGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, v = r.Value] { HexBytesPerRowClick(v); });
    }
    QMenu* columns = AddHexWrapSub(menu, "mHexBytesPerColumn", QStringLiteral("Bytes per column"));
    auto* columnGroup = new QActionGroup(columns);
    for (int v = 1; v <= 2; ++v) {
        const QByteArray name = "mHexBytesPerColumn" + QByteArray::number(v);
        QAction* a = columns->addAction(QString::number(v));
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        columnGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, v] { HexBytesPerColumnClick(v); });
    }
    QMenu* text = AddHexWrapSub(menu, "mHexAnsiAscii", QStringLiteral("Display ANSI/ASCII"));
    auto* textGroup = new QActionGroup(text);
    QAction* ansi = AddHexWrapItem(text, "mHexAsAnsi", QStringLiteral("ANSI"), true);
    QAction* ascii = AddHexWrapItem(text, "mHexAsAscii", QStringLiteral("ASCII"), true);
    textGroup->addAction(ansi);
    textGroup->addAction(ascii);
    connect(ansi, &QAction::triggered, this, [this] { HexTextAsAsciiClick(false); });
    connect(ascii, &QAction::triggered, this, [this] { HexTextAsAsciiClick(true); });
    menu->addSeparator();
    connect(AddHexWrapItem(menu, "HexPopClose", QStringLiteral("Close Page")), &QAction::triggered, this, [this] {
        if (QAction* close = FHost.CommandAction(QStringLiteral("ClosePageAction")); close && close->isEnabled())
            close->trigger();
    });
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { HexPopupMenuPopup(menu); });
    FHexPopupMenu = menu;
    return menu;
}

void TMainCommands::HexPopupMenuPopup(QMenu* Menu) {
    if (!Menu) return;
    FHost.PreparePopup(Menu);
    for (const THexMenuText& t : kHexMenuTexts)
        if (QAction* a = HexWrapItem(Menu, t.Name))
            a->setText(FHost.LanguageText(QStringLiteral("Menu"), QLatin1String(t.Key), QString::fromLatin1(t.Caption)));
    for (const THexCopyAsItem& c : HexCopyAsItems())
        if (QAction* a = *c.Name == '-' ? nullptr : HexWrapItem(Menu, c.Name))
            a->setText(FHost.LanguageText(QStringLiteral("Menu"), QLatin1String(c.Key), QString::fromLatin1(c.Caption)));
    TQvMemo* memo = GetMemoControl();
    if (!memo) return;
    QAction* column1 = HexWrapItem(Menu, "mHexBytesPerColumn1");
    QAction* column2 = HexWrapItem(Menu, "mHexBytesPerColumn2");
    if (column1 && column2) {
        // Two-byte groups are a layout of bytes; a text document's units are two bytes already.
        column2->setEnabled(memo->BinaryMode());
        (memo->BinaryMode() && memo->HexBytesPerColumn() == 2 ? column2 : column1)->setChecked(true);
    }
    const bool selection = memo->CanCopy();
    for (const char* n : {"HexPopCut", "HexPopCopy", "HexPopCopyAs"})
        if (QAction* a = HexWrapItem(Menu, n)) a->setEnabled(selection);
    for (const THexCopyAsItem& c : HexCopyAsItems())
        if (QAction* a = *c.Name == '-' ? nullptr : HexWrapItem(Menu, c.Name)) a->setEnabled(bool(c.Op) && selection);
    // Paste and Delete follow their commands.
    const struct {
        const char* Item;
        const char* Command;
    } followers[] = {{"HexPopPaste", "PasteAction"}, {"HexPopDelete", "DeleteAction"}};
    for (const auto& f : followers)
        if (QAction* a = HexWrapItem(Menu, f.Item))
            if (const TCommandDef* c = Command(QLatin1String(f.Command)); c && c->Update) c->Update(a);
    if (QAction* close = HexWrapItem(Menu, "HexPopClose")) {
        const QAction* page = FHost.CommandAction(QStringLiteral("ClosePageAction"));
        close->setEnabled(page && page->isEnabled());
    }
    const int bpr = memo->HexBytesPerRow();
    const struct {
        const char* Name;
        int Value;
    } rowItems[] = {{"mHexBytesPerRow1", 16}, {"mHexBytesPerRow2", 24}, {"mHexBytesPerRow3", 32}};
    for (const auto& r : rowItems)
        if (QAction* a = HexWrapItem(Menu, r.Name)) a->setChecked(bpr == r.Value);
    if (QAction* a = HexWrapItem(Menu, memo->HexTextAsAscii() ? "mHexAsAscii" : "mHexAsAnsi")) a->setChecked(true);
}

void TMainCommands::HexBytesPerRowClick(int Value) {
    TQvMemo* memo = GetMemoControl();
    if (!memo) return;
    memo->SetHexBytesPerRow(Value);
    RelayoutHexView(*memo);
    memo->ResizeScrollBars(false, 0);
    const char* item = Value == 24 ? "mHexBytesPerRow2" : Value == 32 ? "mHexBytesPerRow3" : "mHexBytesPerRow1";
    if (QAction* a = HexWrapItem(FHexPopupMenu, item)) a->setChecked(true);
    FHost.Settings().WriteInteger(kHexGeneral, HexGeneralKey(*memo, "BinaryBytesPerRow", "TextBytesPerRow"), Value);
}

void TMainCommands::HexBytesPerColumnClick(int Value) {
    TQvMemo* memo = GetMemoControl();
    if (!memo) return;
    memo->SetHexBytesPerColumn(Value);
    RelayoutHexView(*memo);
    if (QAction* a = HexWrapItem(FHexPopupMenu, Value == 2 ? "mHexBytesPerColumn2" : "mHexBytesPerColumn1"))
        a->setChecked(true);
    FHost.Settings().WriteInteger(kHexGeneral, HexGeneralKey(*memo, "BinaryBytesPerColumn", "TextBytesPerColumn"), Value);
}

void TMainCommands::HexTextAsAsciiClick(bool Ascii) {
    TQvMemo* memo = GetMemoControl();
    if (!memo) return;
    memo->SetHexTextAsAscii(Ascii);
    RelayoutHexView(*memo);
    if (QAction* a = HexWrapItem(FHexPopupMenu, Ascii ? "mHexAsAscii" : "mHexAsAnsi")) a->setChecked(true);
    FHost.Settings().WriteBool(kHexGeneral, HexGeneralKey(*memo, "BinaryAscii", "TextAscii"), Ascii);
}

// ---- the Word Wrap button's menu

QMenu* TMainCommands::CreateWordWrapMenu(QWidget* Parent) {
    if (FWordWrapMenu) return FWordWrapMenu;
    auto* menu = new QMenu(Parent);
    menu->setObjectName(QStringLiteral("PopWordWrap"));
    auto* group = new QActionGroup(menu);
    const char* const names[] = {"mWrapAtWindowEdge", "mWrapAtRightMargine", "mWrapAtColumn"};
    const char* const captions[] = {"Wrap at window edge", "Wrap at right margin", "Wrap at column: "};
    for (int i = 0; i < 3; ++i) {
        QAction* a = AddHexWrapItem(menu, names[i], QString::fromLatin1(captions[i]), true);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { WrapChoiceClick(i); });
    }
    menu->addSeparator();
    connect(AddHexWrapItem(menu, "mWrapAtAbsoluteMargin", QStringLiteral("Wrap at absolute"), true), &QAction::triggered,
            this, [this] { WrapChoiceClick(3); });
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { PopWordWrapPopup(menu); });
    FWordWrapMenu = menu;
    return menu;
}

void TMainCommands::PopWordWrapPopup(QMenu* Menu) {
    if (!Menu) return;
    FHost.PreparePopup(Menu);
    // The choices matter while the Word Wrap button is down, that is while the document wraps.
    const TQvMemo* wrapping = DocActive() ? GetMemoControl(true, false) : nullptr;
    const bool down = wrapping && wrapping->WordWrap();
    QAction* edge = HexWrapItem(Menu, "mWrapAtWindowEdge");
    QAction* margin = HexWrapItem(Menu, "mWrapAtRightMargine");
    QAction* column = HexWrapItem(Menu, "mWrapAtColumn");
    QAction* absolute = HexWrapItem(Menu, "mWrapAtAbsoluteMargin");
    for (QAction* a : {edge, margin, column, absolute})
        if (a) a->setEnabled(down);
    int n = FHost.Settings().ReadInteger(QStringLiteral("EditorMisc"), QStringLiteral("WrapAtColumnValue"), 80);
    if (TQvMemo* memo = GetMemoControl()) {
        if (edge) edge->setChecked(!memo->WrapAtRightMargin() && !memo->WrapAtColumn());
        if (margin && memo->WrapAtRightMargin()) margin->setChecked(true);
        if (column && memo->WrapAtColumn()) column->setChecked(true);
        if (absolute) absolute->setChecked(memo->WrapAtAbsoluteMargin());
        n = memo->WrapAtColumnValue();
    }
    const QString section = QStringLiteral("Options EditMisc");
    const QString wrapAt = FHost.LanguageText(section, QStringLiteral("060"), QStringLiteral("Wrap at")) + u' ';
    if (edge) edge->setText(wrapAt + FHost.LanguageText(section, QStringLiteral("061"), QStringLiteral("window edge")));
    if (margin) margin->setText(wrapAt + FHost.LanguageText(section, QStringLiteral("062"), QStringLiteral("right margin")));
    if (column)
        column->setText(wrapAt + FHost.LanguageText(section, QStringLiteral("155"), QStringLiteral("column#")) + u' ' +
                        QString::number(n));
    if (absolute)
        absolute->setText(FHost.LanguageText(section, QStringLiteral("156"), QStringLiteral("Wrap at absolute margin")));
}

void TMainCommands::WrapChoiceClick(int Choice) {
    TQvMemo* memo = GetMemoControl();
    if (!memo) return;
    switch (Choice) {
    case 0:
        memo->SetWrapAtRightMargin(false);
        memo->SetWrapAtColumn(false);
        break;
    case 1:
        memo->SetWrapAtRightMargin(true);
        memo->SetWrapAtColumn(false);
        break;
    case 2:
        memo->SetWrapAtRightMargin(false);
        memo->SetWrapAtColumn(true);
        break;
    default: memo->SetWrapAtAbsoluteMargin(!memo->WrapAtAbsoluteMargin()); break;
    }
    memo->RefreshWrap();
    memo->Invalidate();
}
