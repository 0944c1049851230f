// The drop-down list of the navigation history: a borderless owner-drawn list of places (file name, line number
// and the line's text) under the Back or Forward button. A choice goes to OnNavigate; with FNoNavigation the
// list serves another panel as a pick list and its click handler is that panel's.
#pragma once

#include "app/commands/NavigationHistory.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QWidget>

#include <functional>

class QKeyEvent;
class QListWidget;

// The colour 60 % of the way from the background to the text colour, per channel.
QColor NavigationHistoryBlend(const QColor& Background, const QColor& Text);
// The selection frame: each channel less 40 % of its distance to white, not below 0.
QColor NavigationHistoryFrame(const QColor& Highlight);

class TNavigationHistoryForm : public QWidget {
    Q_OBJECT
public:
    explicit TNavigationHistoryForm(QWidget* Parent = nullptr);
    ~TNavigationHistoryForm() override;

    // The list owns its copies: Clear drops them.
    void Clear();
    void AddEntry(const TNavigationHistoryInfo& Entry);
    int Count() const { return int(FEntries.size()); }
    const TNavigationHistoryInfo* Entry(int Row) const;
    int SelectedRow() const;
    QListWidget* HistoryList = nullptr;

    // What the caller sets before showing: the images of the main toolbar with their size, the monitor's pixels
    // per inch, the tallest the window may grow (the main window's height - 100) and the path hints.
    std::function<QIcon(int Index)> Images;
    int ImageSize = 16;
    int Dpi = 96;
    int MaxHeight = 600;
    bool Hints = false;
    bool FNoNavigation = false;
    // A chosen entry, navigating; and the click handler another owner puts in its place (empty: the list's own).
    std::function<void(const TNavigationHistoryInfo& Entry)> OnNavigate;
    std::function<void()> OnListClick;
    // The button that opened the list: a press on it closes the list and is not replayed to it.
    QWidget* Opener = nullptr;

    void HistoryListClick();
    // True when the key was handled (the clip library forwards its search box's Up and Down keys here).
    bool HistoryListKeyDown(QKeyEvent* Key);
    // FormShow's sizes: item height, column widths, window height; the first entry selected.
    void PrepareShow();
    int ItemHeight() const { return FItemHeight; }
    int FilenameWidth() const { return FFilenameWidth; }
    int LineWidth() const { return FLineWidth; }
    bool FClosing = false;
    bool FKeyDown = true;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    friend class TNavigationHistoryDelegate;
    void CloseList();
    QList<TNavigationHistoryInfo> FEntries;
    int FFilenameWidth = 30, FLineWidth = 0, FItemHeight = 20;
};
