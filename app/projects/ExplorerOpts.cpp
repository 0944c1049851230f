/*
 * Builds a dialog with a group of three font choices, a group of list switches, and OK and Cancel
 * below. The widgets and the four ListFont fields are public, and the dialog only changes them in
 * memory. Clicking a font choice enables or disables the font button, and that button's handler
 * rewrites the ListFont fields and the caption of the "Select font" choice. Showing the dialog
 * builds that caption too, so the fields have to be filled in before then. Texts come through a
 * lookup callback with English defaults.
 */
#include "ExplorerOpts.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TExplorerOptions::TExplorerOptions(TText Text, bool StyledCaption, QWidget* Parent) : QDialog(Parent), FText(std::move(Text)) {
    setObjectName(QStringLiteral("ExplorerOptions"));
    // Looks a text up by section and key. The English default is used both when there is no
    // callback and when the callback returns an empty string, so no widget ends up without a
    // label.
    auto t = [this](const char* Section, const char* Key, const char* Default) {
        const QString d = QString::fromUtf8(Default);
        const QString s = FText ? FText(QString::fromLatin1(Section), QString::fromLatin1(Key), d) : d;
        return s.isEmpty() ? d : s;
    };
    setWindowTitle((StyledCaption ? QStringLiteral(" ") : QString()) + t("FTP", "628", "Explorer Options"));
    // Object names repeat the member names, so findChild and style sheets can address the widgets
    // by them; renaming one breaks such uses.
    auto named = [](QWidget* W, const char* Name) {
        W->setObjectName(QString::fromLatin1(Name));
        return W;
    };
    TntGroupBox1 = new QGroupBox(t("FTP", "525", "File list font"), this);
    named(TntGroupBox1, "TntGroupBox1");
    rbSystemFont = new QRadioButton(t("Options Customize", "010", "Use system font"), TntGroupBox1);
    rbGUIFont = new QRadioButton(t("FTP", "643", "Use GUI font"), TntGroupBox1);
    rbSelectFont = new QRadioButton(t("Misc", "25000", "Select font"), TntGroupBox1);
    btnFileListFont = new QPushButton(t("FTP", "539", "Font..."), TntGroupBox1);
    named(rbSystemFont, "rbSystemFont");
    named(rbGUIFont, "rbGUIFont");
    named(rbSelectFont, "rbSelectFont");
    named(btnFileListFont, "btnFileListFont");
    // Holds until the caller checks another choice. The three buttons share a parent, so Qt makes
    // them exclusive and checking one clears the others.
    rbSelectFont->setChecked(true);
    auto* g1 = new QVBoxLayout(TntGroupBox1);
    g1->addWidget(rbSystemFont);
    g1->addWidget(rbGUIFont);
    auto* row = new QHBoxLayout;
    row->addWidget(rbSelectFont, 1);
    row->addWidget(btnFileListFont);
    g1->addLayout(row);

    TntGroupBox2 = new QGroupBox(t("FTP", "630", "List"), this);
    named(TntGroupBox2, "TntGroupBox2");
    cbHighlightOpen = new QCheckBox(t("FTP", "636", "Highlight open files"), TntGroupBox2);
    cbAutoRefresh = new QCheckBox(t("FTP", "648", "Auto refresh"), TntGroupBox2);
    cbShowHidden = new QCheckBox(t("FTP", "644", "Show hidden files and folders"), TntGroupBox2);
    cbShowHints = new QCheckBox(t("FTP", "671", "Show hint"), TntGroupBox2);
    cbFoldersFirst = new QCheckBox(t("FTP", "672", "Always list folders first"), TntGroupBox2);
    named(cbHighlightOpen, "cbHighlightOpen");
    named(cbAutoRefresh, "cbAutoRefresh");
    named(cbShowHidden, "cbShowHidden");
    named(cbShowHints, "cbShowHints");
    named(cbFoldersFirst, "cbFoldersFirst");
    auto* g2 = new QVBoxLayout(TntGroupBox2);
    for (QCheckBox* c : {cbHighlightOpen, cbAutoRefresh, cbShowHidden, cbShowHints, cbFoldersFirst}) g2->addWidget(c);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(bar);
    buttons->addStretch();
    btnOk = new QPushButton(t("Buttons", "100", "OK"), bar);
    btnCancel = new QPushButton(t("Buttons", "101", "Cancel"), bar);
    named(btnOk, "btnOk");
    named(btnCancel, "btnCancel");
    // Makes Enter press OK.
    btnOk->setDefault(true);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* main = new QVBoxLayout(this);
    main->addWidget(TntGroupBox1);
    main->addWidget(TntGroupBox2);
    main->addStretch();
    main->addWidget(bar);

    // These follow clicked, not toggled, so a caller that sets a choice with setChecked does not
    // run the handlers.
    connect(rbGUIFont, &QRadioButton::clicked, this, [this] { rbGUIFontClick(); });
    connect(rbSystemFont, &QRadioButton::clicked, this, [this] { rbSystemFontClick(); });
    connect(rbSelectFont, &QRadioButton::clicked, this, [this] { rbSelectFontClick(); });
    connect(btnFileListFont, &QPushButton::clicked, this, [this] { btnFileListFontClick(); });
}

// Builds the caption from the ListFont fields as they are now: "Mono", 10 and bold give "Select
// font (Mono, 10, bold)". Only the leading words are translated; the style words are fixed.
QString TExplorerOptions::SelectFontCaption() const {
    const QString base = FText ? FText(QStringLiteral("Misc"), QStringLiteral("25000"), QStringLiteral("Select font"))
                               : QStringLiteral("Select font");
    QString s = base + QStringLiteral(" (") + ListFontName + QStringLiteral(", ") + QString::number(ListFontSize);
    if (ListFontBold) s += QStringLiteral(", bold");
    if (ListFontItalic) s += QStringLiteral(", italic");
    return s + u')';
}

// Also rebuilds the caption, which is why showEvent can use this handler to prepare the dialog.
void TExplorerOptions::rbGUIFontClick() {
    btnFileListFont->setEnabled(false);
    rbSelectFont->setText(SelectFontCaption());
}

void TExplorerOptions::rbSystemFontClick() { btnFileListFont->setEnabled(false); }
void TExplorerOptions::rbSelectFontClick() { btnFileListFont->setEnabled(true); }

void TExplorerOptions::btnFileListFontClick() {
    // The dialog works on a copy, so cancelling leaves the fields and the caption as they were.
    QFont f(ListFontName, ListFontSize);
    f.setBold(ListFontBold);
    f.setItalic(ListFontItalic);
    bool ok = false;
    // FontAnswer is static and so applies to every instance. It edits f in place, and its result
    // plays the part of the dialog's OK.
    if (FontAnswer) {
        ok = FontAnswer(f);
    } else {
        f = QFontDialog::getFont(&ok, f, this);
    }
    if (!ok) return;
    ListFontName = f.family();
    // pointSize() is -1 for a font sized in pixels; the previous size is kept then, so
    // ListFontSize is not overwritten by -1.
    ListFontSize = f.pointSize() > 0 ? f.pointSize() : ListFontSize;
    ListFontBold = f.bold();
    ListFontItalic = f.italic();
    rbSelectFont->setText(SelectFontCaption());
}

void TExplorerOptions::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    // The Font button starts disabled, whichever choice is on.
    rbGUIFontClick();
}
