// The file explorer's options dialog: the list font (system, GUI or a chosen font) and the list's switches. The
// caller fills it from the settings, runs it and writes the settings back on OK.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class TExplorerOptions : public QDialog {
public:
    using TText = std::function<QString(const QString& Section, const QString& Key, const QString& Default)>;
    TExplorerOptions(TText Text, bool StyledCaption, QWidget* Parent = nullptr);

    QGroupBox *TntGroupBox1 = nullptr, *TntGroupBox2 = nullptr;
    QRadioButton *rbSystemFont = nullptr, *rbGUIFont = nullptr, *rbSelectFont = nullptr;
    QPushButton* btnFileListFont = nullptr;
    QCheckBox *cbHighlightOpen = nullptr, *cbAutoRefresh = nullptr, *cbShowHidden = nullptr, *cbShowHints = nullptr,
              *cbFoldersFirst = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;

    QString ListFontName;
    int ListFontSize = 10;
    bool ListFontBold = false;
    bool ListFontItalic = false;

    void rbGUIFontClick();
    void rbSystemFontClick();
    void rbSelectFontClick();
    void btnFileListFontClick();
    // "Select font (name, size[, bold][, italic])".
    QString SelectFontCaption() const;

    // Tests answer the font dialog: true with the chosen font.
    static inline std::function<bool(QFont& Font)> FontAnswer;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    TText FText;
};
