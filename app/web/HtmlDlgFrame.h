// The frame every markup tag dialog shares: modal, font copied from the main window, captions from the language
// table it is handed (no English file behind it: the default given at each read applies), the look of the
// visual style, OK and Cancel. Beside it the attribute assembly of start tags and the relative file reference.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>

#include <functional>
#include <memory>

class QDialogButtonBox;
class QFrame;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QVBoxLayout;

namespace Language {
class TLanguageTable;
}

class THtmlDlgFrame : public QDialog {
    Q_OBJECT
public:
    // Made without an owner: the dialog opens centred over the main window and lives for one call.
    THtmlDlgFrame();

    // The language table (may be null: every read gives its default), the colour argument and the document's
    // folder, as the export hands them in.
    const Language::TLanguageTable* FIniLang = nullptr;
    quint32 FColor1 = 0;
    QString CurrentDir;

    // Section / Key of FIniLang, else Default.
    QString Text(const QString& Section, const QString& Key, const QString& Default) const;
    // The window caption: one blank in front while a visual style is active (unless Plain).
    void SetCaptionText(const QString& Caption, bool Plain = false);
    // OK and Cancel from Buttons 100 and 101.
    void SetButtonTexts(const QString& OkDefault = QStringLiteral("OK"), const QString& CancelDefault = QStringLiteral("Cancel"));
    // The background shape, the button bar and the border setting of the active look (not the form dialog).
    void ApplyLook();
    // Only the border setting of the look (the object dialog).
    void ApplyBorderSetting();
    // White, or the style's panel colour; opens on the first page.
    void ColorPageControl(QTabWidget* Pages);
    // Whether a style other than the system's is active.
    static bool Styled();
    // An error message box with OK (tests answer in its place).
    void ShowError(const QString& Message);
    static inline std::function<void(const QString& Message)> OnShowError;
    // Opens a help topic of the local help folder; nothing when it is not there (set by the main window).
    static inline std::function<void(const QString& Topic)> OnHelpTopic;
    // The picture open dialog: Filter ("name|mask|..."; empty: the platform's picture filter) and the title
    // Misc 113. The chosen file's full path, empty on cancel.
    QString OpenPicture(const QString& Filter);
    // [VisualThemes] StyleBorder as read when the look was applied.
    bool StyleBorder() const { return FStyleBorder; }

    QFrame* Shape1 = nullptr;           // the content area
    QWidget* Panel1 = nullptr;          // the bottom button panel
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QVBoxLayout* ContentLayout = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    // Each dialog's show handler: its texts, first page, focus.
    virtual void FormShow() {}

private:
    bool FStyleBorder = true;
    bool FShown = false;
};

// The export frame: copies the font's family and size, stores the arguments, runs the dialog modally and,
// on OK only, builds the text from it; the dialog is freed on every way out.
template <typename TDialog>
QString RunHtmlDialog(const Language::TLanguageTable* Lang, const QFont* Font, quint32 Color, const QString* Folder,
                      const std::function<void(TDialog&)>& Prepare, const std::function<QString(TDialog&)>& Build)
{
    auto d = std::make_unique<TDialog>();
    if (Font) {
        QFont f = d->font();
        f.setFamily(Font->family());
        if (Font->pointSizeF() > 0) f.setPointSizeF(Font->pointSizeF());
        else if (Font->pixelSize() > 0) f.setPixelSize(Font->pixelSize());
        d->setFont(f);
    }
    d->FIniLang = Lang;
    d->FColor1 = Color;
    d->CurrentDir = Folder ? *Folder : QString();
    if (Prepare) Prepare(*d);
    if (d->exec() != QDialog::Accepted) return QString();
    return Build ? Build(*d) : QString();
}

// A value for a double-quoted attribute: a '"' becomes "&quot;", all else stays as typed.
QString QuotedAttributeValue(const QString& Value);

// Start tags from optional attributes: each non-empty value as name="value" and one blank, the value as typed
// (but for its quotes);
// Close turns the last blank into ">" (or appends CloseWith) and adds the end tag.
class THtmlTagBuilder {
public:
    explicit THtmlTagBuilder(const QString& Opening) : FText(Opening) {}
    THtmlTagBuilder& Add(const QString& Name, const QString& Value);
    // Written also when the value is empty.
    THtmlTagBuilder& AddAlways(const QString& Name, const QString& Value);
    // The style attribute's value in braces; nothing when empty.
    THtmlTagBuilder& AddStyle(const QString& Value);
    QString Close(const QString& EndTag);
    QString Text() const { return FText; }
private:
    QString FText;
};

// The space-first form: " name=\"value\"" always (the caller decides whether a value is written).
QString SpaceAttribute(const QString& Name, const QString& Value);

// A chosen file as the document refers to it: relative to Folder (compared case-sensitively, as all paths
// here); without a folder (a document never saved) the full path. A leading run of "../" segments stays.
QString RelativeReference(const QString& File, const QString& Folder);
// The same, URL-encoded with blanks as "%20", for href and src.
QString RelativeUrlReference(const QString& File, const QString& Folder);

// Small helpers of the dialogs: a spin box with its range and value, a grid cell's text (empty when unset).
QSpinBox* MakeSpin(QWidget* Parent, const char* Name, int Min, int Max, int Value);
QString GridCellText(const QTableWidget* Grid, int Row, int Column);
