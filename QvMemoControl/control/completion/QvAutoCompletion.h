// The completion popup of the editor control: its settings object, the borderless popup window (a child of the
// control, made once and only shown and hidden) and the owner-drawn list inside it. What the list holds and when
// it opens is the control's (QvMemoCompletion.cpp); this file draws, sizes and forwards the list's input.
#pragma once

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "platform/Colors.h"
#include "platform/VirtualKeys.h"

#include <QFont>
#include <QListView>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>

class TQvCustomMemo;
class TAutoCompletionListModel;

// The completion settings of one control (its property AutoCompletion).
class TAutoCompletion {
public:
    explicit TAutoCompletion(TQvCustomMemo* owner);
    ~TAutoCompletion();

    bool Active() const noexcept { return FActive; }
    void SetActive(bool value) { FActive = value; }
    TColor Color() const noexcept { return FColor; }
    void SetColor(TColor value);
    int Delay() const noexcept { return FDelay; }
    // A negative delay switches completion off and stores 0; the control's delay timer takes the stored value.
    void SetDelay(int value);
    const QFont& Font() const noexcept { return FFont; }
    void SetFont(const QFont& value);
    int Height() const noexcept { return FHeight; }
    void SetHeight(int value) { FHeight = value; }
    int Width() const noexcept { return FWidth; }
    void SetWidth(int value) { FWidth = value; }
    bool ShowImages() const noexcept { return FShowImages; }
    void SetShowImages(bool value) { FShowImages = value; }
    bool SizeDropDown() const noexcept { return FSizeDropDown; }
    void SetSizeDropDown(bool value) { FSizeDropDown = value; }
    // The current list: abbreviations, the user list, closing tags; word completion switched on.
    bool Abbreviations() const noexcept { return FAbbreviations; }
    void SetAbbreviations(bool value) { FAbbreviations = value; }
    bool UserMenu() const noexcept { return FUserMenu; }
    void SetUserMenu(bool value) { FUserMenu = value; }
    bool StopTag() const noexcept { return FStopTag; }
    void SetStopTag(bool value) { FStopTag = value; }
    bool WordComplete() const noexcept { return FWordComplete; }
    void SetWordComplete(bool value) { FWordComplete = value; }
    TQvCustomMemo* Owner() const noexcept { return FOwner; }

private:
    bool FAbbreviations = false;
    TQvCustomMemo* FOwner = nullptr;
    bool FStopTag = false, FShowImages = false, FActive = true;
    int FHeight = 220, FWidth = 250, FDelay = 500;
    TColor FColor = clWindow;
    QFont FFont;
    bool FSizeDropDown = true, FUserMenu = false, FWordComplete = false;
};

// The owner-drawn list: fixed row height, only the visible rows painted. Rows are the popup list's entries;
// its key and mouse input goes to the control's handlers, which the control hooks at every show.
class TAutoCompletionListBox : public QListView {
    Q_OBJECT
public:
    explicit TAutoCompletionListBox(QWidget* parent);
    ~TAutoCompletionListBox() override;

    TColor FColorBk = 0xFFFFFF, FColorKey1 = 0xFF0000, FColorSel = clHighlightText, FColorSelBk = clHighlight;
    TColor FColorText = 0;
    bool FHighlightMethods = true;
    bool Html = false;
    bool FShowImages = false;
    int FIdentifierWidth = 0;
    QPointer<QObject> FImageList;   // the host's list when the popup was made
    QPointer<QObject> ImageList;    // the list drawn from, asked at every show

    // The rows: changes between BeginUpdate and EndUpdate reach the view once.
    TQvCompletionList& Items() noexcept { return FItems; }
    const TQvCompletionList& Items() const noexcept { return FItems; }
    void BeginUpdate();
    void EndUpdate();
    void Clear();
    int Count() const { return FItems.Count(); }
    int ItemIndex() const;
    void SetItemIndex(int index);
    int RowHeight() const noexcept { return FRowHeight; }
    void SetRowHeight(int value);
    // Width and height the list needs for its rows (at most 14 rows high); the row height follows the font.
    QSize AutoAdaptSize(int maxHeight = 0);
    // Draws row index into rect (also used by the delegate).
    void DrawRow(QPainter& p, const QRect& rect, int index, bool selected) const;
    // The width of the images drawn in front of the rows (2 without an image list).
    int ImageWidth() const;

    // The control's handlers (key down may clear the key; key press may clear the character).
    std::function<void(Word& key, TShiftState shift)> OnListKeyDown, OnListKeyUp;
    std::function<void(QChar& key)> OnListKeyPress;
    std::function<void(Qt::MouseButton button, const QPoint& pos)> OnListMouseUp;
    std::function<void()> OnListExit;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // Tab belongs to the list's handlers (it accepts an entry), not to focus moves.
    bool focusNextPrevChild(bool) override { return false; }

private:
    TQvCompletionList FItems;
    TAutoCompletionListModel* FModel;
    int FRowHeight = 18;
    int FUpdates = 0;
};

// The popup window: a frameless child of the control with a 1-pixel frame around the list.
class TAutoForm : public QWidget {
    Q_OBJECT
public:
    TAutoForm(QWidget* owner, int dummy = 0);
    TColor FColorDark = 0, FColorFace = 0;
    TAutoCompletionListBox* FList;
    QWidget* FOwner;
    std::function<void()> OnDeactivate;
    void FormDeactivate() {}

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};
