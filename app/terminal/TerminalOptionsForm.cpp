/*
 * Edits a working copy of the console's element colours and styles. The opener sets ConfigFile and
 * Memo; the first show then fills FElements and the font boxes, and selecting row 0 brings the
 * controls to life. The check boxes and ChooseColor change the entry at FCurrent, and
 * UpdatePreview redraws from it. Only Accept writes to the ini, so Cancel drops the edits.
 * FUpdating marks changes the code makes to the controls itself, so that their signals are not
 * taken for the user's.
 */
#include "app/terminal/TerminalOptionsForm.h"

#include "app/dialogs/DialogEnvironment.h"
#include "common/MemIni.h"
#include "QvMemoControl/control/QvMemoFull.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace {

// The built-in English text goes along as the default for the lookup.
QString OptText(const char* Section, const char* Key, const char* Default) {
    return DialogEnvironment().Text(QString::fromLatin1(Section), QString::fromLatin1(Key), QString::fromUtf8(Default));
}

// QColor's name has the form #rrggbb, which a style sheet takes as it is.
QString Css(TColor C) { return ColorToQColor(C).name(); }

}  // namespace

TTerminalOptionsForm::TTerminalOptionsForm(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("TerminalOptionsForm"));
    setWindowTitle(OptText("Hints", "013", "Settings"));
    auto* grid = new QGridLayout(this);
    ElementList = new QListWidget(this);
    ElementList->setObjectName(QStringLiteral("ElementList"));
    const QString str = OptText("Options Elements", "007", "String");
    // The order is fixed: a caption's row is the index of its element in FElements, so row 0 is
    // the default text and row 1 the prompt. The sixteen captions have to match kElementCount, and
    // moving one would make its row edit another element.
    const QStringList captions{OptText("Misc", "14023", "Default Text"),   OptText("Misc", "14024", "Prompt"),
                               str + QStringLiteral(" '"),             str + QStringLiteral(" \""),
                               OptText("Options Elements", "012", "Number"), OptText("Options Elements", "008", "Symbol"),
                               OptText("Misc", "14025", "Date"),          OptText("Misc", "14026", "Time"),
                               OptText("Misc", "14027", "Commands"),      OptText("Misc", "14028", "Command Other"),
                               OptText("Misc", "14029", "Command options"), OptText("Misc", "14030", "File"),
                               QStringLiteral("<DIR>"),               QStringLiteral("[ ... ]"),
                               QStringLiteral("{ ... }"),             QStringLiteral("( ... )")};
    auto* header = new QLabel(OptText("Misc", "14022", "Element"), this);
    QFont hf = header->font();
    hf.setBold(true);
    header->setFont(hf);
    grid->addWidget(header, 0, 0);
    ElementList->addItems(captions);
    grid->addWidget(ElementList, 1, 0, 8, 1);
    lblBackground = new QLabel(OptText("Misc", "14019", "Background"), this);
    lblText = new QLabel(OptText("Misc", "14020", "Text"), this);
    btnBackground = new QPushButton(this);
    btnBackground->setObjectName(QStringLiteral("btnBackground"));
    btnText = new QPushButton(this);
    btnText->setObjectName(QStringLiteral("btnText"));
    grid->addWidget(lblBackground, 0, 1);
    grid->addWidget(btnBackground, 0, 2);
    grid->addWidget(lblText, 1, 1);
    grid->addWidget(btnText, 1, 2);
    cbBold = new QCheckBox(OptText("Options SynFiles", "004", "Bold"), this);
    cbItalic = new QCheckBox(OptText("Options SynFiles", "005", "Italic"), this);
    cbUnderline = new QCheckBox(OptText("Options SynFiles", "006", "Underline"), this);
    cbEnable = new QCheckBox(OptText("Misc", "14021", "Enable"), this);
    grid->addWidget(cbEnable, 2, 1, 1, 2);
    grid->addWidget(cbBold, 3, 1, 1, 2);
    grid->addWidget(cbItalic, 4, 1, 1, 2);
    grid->addWidget(cbUnderline, 5, 1, 1, 2);
    lblFont = new QLabel(OptText("Misc", "14016", "Terminal window font"), this);
    cboFont = new QFontComboBox(this);
    cboFont->setObjectName(QStringLiteral("cboFont"));
    lblSize = new QLabel(OptText("Misc", "14017", "Font Size"), this);
    cboSize = new QComboBox(this);
    cboSize->setObjectName(QStringLiteral("cboSize"));
    // Editable, so a size the font does not list can be typed.
    cboSize->setEditable(true);
    grid->addWidget(lblFont, 6, 1);
    grid->addWidget(cboFont, 6, 2);
    grid->addWidget(lblSize, 7, 1);
    grid->addWidget(cboSize, 7, 2);
    lblPreview = new QLabel(OptText("Misc", "14018", "Preview"), this);
    Preview = new QLabel(QStringLiteral("Lorem ipsum"), this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setAlignment(Qt::AlignCenter);
    Preview->setMinimumHeight(48);
    // A label normally leaves its background to the parent; without this the Window colour set by
    // UpdatePreview would not show.
    Preview->setAutoFillBackground(true);
    grid->addWidget(lblPreview, 9, 0);
    grid->addWidget(Preview, 10, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(OptText("Buttons", "100", "OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(OptText("Buttons", "101", "Cancel"), this);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 11, 0, 1, 3);

    connect(ElementList, &QListWidget::currentRowChanged, this, [this](int Row) { SelectElement(Row); });
    connect(btnBackground, &QPushButton::clicked, this, [this] { ChooseColor(true); });
    connect(btnText, &QPushButton::clicked, this, [this] { ChooseColor(false); });
    // Ties one check box to one bool of the element on show. The field is a pointer to member,
    // looked up through FCurrent at the time of the click, so the same connection serves whichever
    // row is selected.
    auto flag = [this](QCheckBox* Box, bool TElementData::*Field) {
        connect(Box, &QCheckBox::toggled, this, [this, Field, Box](bool On) {
            // SelectElement sets the boxes too. Without this check, showing row 0, where Enable is
            // always ticked, could store true in an element that holds false.
            if (FUpdating) return;
            FElements[size_t(FCurrent)].*Field = On;
            if (Box == cbEnable) btnBackground->setEnabled(On);
            UpdatePreview();
        });
    };
    flag(cbBold, &TElementData::Bold);
    flag(cbItalic, &TElementData::Italic);
    flag(cbUnderline, &TElementData::Underline);
    flag(cbEnable, &TElementData::EnableBkColor);
    connect(cboFont, &QFontComboBox::currentFontChanged, this, [this] {
        if (FUpdating) return;
        const QList<int> sizes = QFontDatabase::pointSizes(cboFont->currentFont().family());
        // Clearing the list and adding the first size both change the edit text, so the user's
        // size is kept here and put back after the loop: a typed 13 survives a change to a font
        // that lists only 8, 10 and 12.
        const QString typed = cboSize->currentText();
        cboSize->clear();
        for (int s : sizes) cboSize->addItem(QString::number(s));
        cboSize->setEditText(typed);
        UpdatePreview();
    });
    connect(cboSize, &QComboBox::currentTextChanged, this, [this] { UpdatePreview(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Accept(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TTerminalOptionsForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // A selected row means the dialog was filled before; showing it again keeps the edits made so
    // far.
    if (ElementList->currentRow() >= 0) return;
    FUpdating = true;
    // The font comes from the ini, failing that from the console, and without a console from the
    // system's fixed-width font.
    const QFont console = Memo ? Memo->font() : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QString name = ConfigFile ? ConfigFile->ReadString(TerminalColors::kSection, QStringLiteral("FontName"), console.family())
                                    : console.family();
    const int size = ConfigFile ? ConfigFile->ReadInteger(TerminalColors::kSection, QStringLiteral("FontSize"), console.pointSize())
                                : console.pointSize();
    cboFont->setCurrentFont(QFont(name));
    for (int s : QFontDatabase::pointSizes(name)) cboSize->addItem(QString::number(s));
    cboSize->setEditText(QString::number(size));
    if (ConfigFile) {
        FElements = TerminalColors::ReadElements(*ConfigFile);
    } else {
        // Without a file, an ini with no entries makes ReadElements supply its own defaults.
        TMemIniFile empty(QString(), 65001);
        FElements = TerminalColors::ReadElements(empty);
    }
    FUpdating = false;
    // Comes last because the move from no row to row 0 raises currentRowChanged, and SelectElement
    // then reads the elements loaded above.
    ElementList->setCurrentRow(0);
}

void TTerminalOptionsForm::SelectElement(int n) {
    // The list reports -1 when no row is current. Turning it away here keeps FCurrent a valid
    // index for the methods that use it unchecked.
    if (n < 0 || n >= TerminalColors::kElementCount) return;
    FCurrent = n;
    FUpdating = true;
    const TElementData& e = FElements[size_t(n)];
    btnBackground->setStyleSheet(QStringLiteral("background:") + Css(n == 0 ? e.BkColor : e.BkColor));
    btnText->setStyleSheet(QStringLiteral("background:") + Css(e.TextColor));
    cbBold->setChecked(e.Bold);
    cbItalic->setChecked(e.Italic);
    cbUnderline->setChecked(e.Underline);
    // The default element has no choice about its background: Enable is hidden for it, and its
    // colour button stays usable whatever the stored flag says.
    cbEnable->setVisible(n != 0);
    cbEnable->setChecked(n == 0 || e.EnableBkColor);
    btnBackground->setEnabled(n == 0 || e.EnableBkColor);
    // The ini holds a single font name and size for all elements, so they can be changed only
    // while row 0 is selected.
    for (QWidget* w : std::initializer_list<QWidget*>{cboFont, cboSize, lblFont, lblSize}) w->setEnabled(n == 0);
    FUpdating = false;
    UpdatePreview();
}

void TTerminalOptionsForm::UpdatePreview() {
    const TElementData& e = FElements[size_t(FCurrent)];
    QFont f(cboFont->currentFont().family());
    bool ok = false;
    const int size = cboSize->currentText().toInt(&ok);
    // While the size box is empty or holds something like 0 or 12x, the preview falls back to the
    // font's default size.
    if (ok && size > 0) f.setPointSize(size);
    f.setBold(e.Bold);
    f.setItalic(e.Italic);
    f.setUnderline(e.Underline);
    Preview->setFont(f);
    QPalette p = Preview->palette();
    // The preview paints the background EffectiveBack works out from the whole set, while the
    // button further down shows the colour stored in the element itself.
    p.setColor(QPalette::Window, ColorToQColor(TerminalColors::EffectiveBack(FElements, FCurrent)));
    p.setColor(QPalette::WindowText, ColorToQColor(e.TextColor));
    Preview->setPalette(p);
    btnBackground->setStyleSheet(QStringLiteral("background:") + Css(e.BkColor));
    btnText->setStyleSheet(QStringLiteral("background:") + Css(e.TextColor));
}

void TTerminalOptionsForm::ChooseColor(bool Background) {
    TElementData& e = FElements[size_t(FCurrent)];
    TColor& target = Background ? e.BkColor : e.TextColor;
    // What Automatic means for a background: the prompt has a constant of its own, the other rows
    // take the background row 0 has now, including a change not yet saved.
    const TColor def = Background ? (FCurrent == 1 ? TerminalColors::kPromptBack : FElements[0].BkColor)
                                  : TerminalColors::DefaultTextColor(FCurrent);
    // The choice is made on a copy, so a cancelled one leaves the element untouched.
    TColor c = target;
    bool ok = false;
    if (OnChooseColor) {
        ok = OnChooseColor(c, def);
    } else {
        QMenu menu(this);
        QAction* automatic = menu.addAction(OptText("Misc", "14033", "Automatic"));
        QAction* more = menu.addAction(OptText("Misc", "14034", "More colors..."));
        QWidget* b = Background ? btnBackground : btnText;
        // Closing the menu without a choice returns null, which matches neither action, and ok
        // stays false.
        QAction* chosen = menu.exec(b->mapToGlobal(QPoint(0, b->height())));
        if (chosen == automatic) {
            c = def;
            ok = true;
        } else if (chosen == more) {
            const QColor q = QColorDialog::getColor(ColorToQColor(target), this);
            if (q.isValid()) {
                // A TColor keeps red in the lowest byte: red 255, green 128, blue 0 gives 255 +
                // 128 * 256 = 33023, or 0x0080FF.
                c = TColor(q.red() | (q.green() << 8) | (q.blue() << 16));
                ok = true;
            }
        }
    }
    if (!ok) return;
    // The target refers into FElements, so this changes the working copy and not the ini.
    target = c;
    UpdatePreview();
}

// The three writes fill the ini in memory and UpdateFile then saves it. A failed save does not
// hold the dialog open: it still closes as accepted, as it does without a ConfigFile.
void TTerminalOptionsForm::Accept() {
    if (ConfigFile) {
        ConfigFile->WriteString(TerminalColors::kSection, QStringLiteral("FontName"), cboFont->currentFont().family());
        ConfigFile->WriteString(TerminalColors::kSection, QStringLiteral("FontSize"), cboSize->currentText());
        TerminalColors::WriteElements(*ConfigFile, FElements);
        try {
            ConfigFile->UpdateFile();
        } catch (...) {
            // The values stay in memory and go out with the next save.
        }
    }
    accept();
}
