// The document-views picker: a borderless pop-up of six toggle buttons laid out as the six tab groups (top row
// groups 0-2, bottom row 3-5). Pressing a button asks for a layout of its column; losing the activation closes
// the pop-up, which then stores the layout.
#pragma once

#include <QWidget>

#include <functional>

class QToolButton;
class TTabGroupPanels;

class TDocumentViewsForm : public QWidget {
public:
    TDocumentViewsForm(TTabGroupPanels* Panels, QWidget* Parent);
    // The layout request of a button (columns 1-3: -1, 0, 1 or 2) and the store on closing.
    std::function<void(int Area1, int Area2, int Area3)> OnShowGroups;
    std::function<void()> OnStoreLayout;
    QToolButton* Button(int Index) const { return FButtons[Index]; }
    void ButtonClick(int Index);
    bool FClosing = false, FKeyDown = false;

protected:
    void showEvent(class QShowEvent* Event) override;
    void hideEvent(class QHideEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    TTabGroupPanels* FPanels;
    QToolButton* FButtons[6] = {};
};
