// The incremental find bar: a borderless strip at the editor's top right with the search text, previous and next,
// case and whole-word toggles (hex input in the hex view), an options menu and close. It does not search: it keeps
// the text and the option states and calls its owner back; it fills and clears the editor's find-all list itself.
#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>
#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QToolButton;
class TQvCustomMemo;

using TFindCloseEvent = std::function<void(QObject* Sender)>;
using TFindEvent = std::function<void(QObject* Sender, bool& bFound)>;
using TFindNextEvent = std::function<void(QObject* Sender, bool bDown, bool& bFound)>;
using TFindReplaceEvent = std::function<void(QObject* Sender, const QString& sReplace)>;
using TFindReadBooleanSetting = std::function<void(QObject* Sender, const QString& section, const QString& key,
                                                   bool& value)>;
using TFindWriteBooleanSetting = std::function<void(QObject* Sender, const QString& section, const QString& key,
                                                    bool value)>;
using TFindReadLanguageValue = std::function<void(QObject* Sender, const QString& section, const QString& key,
                                                  QString& value)>;
// The owner's toolbar images by index; a null icon (or no source) leaves the button with a drawn stand-in.
using TFindImages = std::function<QIcon(int index)>;

// Hex input to text: groups of 2 digits (binary mode) or 4, each the code of one character; a trailing incomplete
// group is dropped; a group that is not hexadecimal returns the text unchanged.
QString HexToText(const QString& text, bool bBinaryMode);

class TQFindForm : public QWidget {
    Q_OBJECT
public:
    // Owner and parent: the editor. Hidden until FormShow.
    explicit TQFindForm(QWidget* owner);

    QString FindText() const { return FFindText; }
    void SetFindText(const QString& value) { FFindText = value; }
    TQvCustomMemo* Memo() const { return FMemo; }
    void SetMemo(TQvCustomMemo* value);
    void SetImages(TFindImages value) { Images = std::move(value); }

    TFindCloseEvent CloseEvent;
    TFindEvent FindEvent;
    TFindNextEvent FindNextEvent;
    TFindReplaceEvent ReplaceEvent;   // for the owner; the bar never calls it
    TFindReadBooleanSetting OnReadBooleanSetting;
    TFindWriteBooleanSetting OnWriteBooleanSetting;
    TFindReadLanguageValue OnReadLanguageValue;
    TFindImages Images;

    // Shows the bar: layout, placement at the editor's top right, the five options, the texts, one text-change
    // pass and the focus in the edit box.
    void FormShow();
    bool FoundText() const noexcept { return FFoundText; }
    bool HexDown() const noexcept { return FHexDown; }

    // The controls, by their names.
    QLineEdit* txtFind = nullptr;
    QWidget* RzToolbar1 = nullptr;
    QToolButton *btnUp = nullptr, *btnDown = nullptr, *mCase = nullptr, *mWord = nullptr, *mHex = nullptr;
    QToolButton *btnOptions = nullptr, *btnClose = nullptr;
    QMenu* ElPopupMenu1 = nullptr;
    QAction *mSkipTags = nullptr, *mStartFromCursor = nullptr, *mHighlight = nullptr;

    void btnUpClick();
    void btnDownClick();
    void btnCloseClick();
    void btnOptionsClick();
    void txtFindChange();
    void mCaseClick();
    void mWordClick();
    void mHexClick();
    void mHighlightClick();
    void mSkipTagsClick();
    void mStartFromCursorClick();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    // Presses on the bar's own face stay here instead of moving the editor's caret below it.
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool HexMode() const;
    void HighlightAllMatches();
    void RedoHighlights();   // remove, and add again when there is text
    // Case, whole words and skip tags: search again, redo the highlights, store the option.
    void OptionToggled(const QString& key, bool state);
    void Find();
    void WriteSetting(const QString& key, bool value);
    void ReadSetting(const QString& key, bool deflt, bool& value);
    QString Lang(const QString& section, const QString& key, const QString& deflt) const;
    void Layout();
    void Place();
    void ApplyImages();

    QString FFindText;
    TQvCustomMemo* FMemo = nullptr;
    bool FFoundText = false;
    bool FHexDown = true;
    bool FInShow = false;
    QColor FEdgeColor;
};
