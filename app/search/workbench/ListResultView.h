// The List page's result: the replacement of every match, one per line, shown as a read-only list of lines over
// the one result text (a text field would build one text block per line, which costs far more than the matching
// on a long list). Ctrl+A selects every line; Ctrl+C copies the selected lines, each with CR LF.
#pragma once

#include <QListView>

#include <vector>

class TListResultView : public QListView {
public:
    explicit TListResultView(QWidget* Parent = nullptr);
    // Text: lines each ending in CR LF (a last line without a break is shown too).
    void SetText(const QString& Text);
    const QString& Text() const;
    void Clear() { SetText(QString()); }
    int LineCount() const;
    QString Line(int Index) const;
    // The selected lines in order, each with CR LF.
    QString SelectedText() const;
    void CopySelection() const;

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    class TModel;
    TModel* FModel;
};
