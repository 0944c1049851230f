// The sample pages of the bottom preview: the stored list ([Preview] Files, entries each followed by "|"), the
// choice among them ([Preview] ListNr), and the dialog that edits the list.
#pragma once

#include "app/web/HtmlDlgFrame.h"

#include <QStringList>

class QListWidget;
class QLabel;
class TCustomIniFile;

namespace PreviewFiles {
// The non-empty pieces of the stored value, in stored order.
QStringList Entries(const QString& Stored);
// Each entry followed by "|" (an empty list gives an empty value).
QString Stored(const QStringList& Entries);
// The entry of the file box to select for ListNr among Count entries: 0 when negative or beyond the last.
int ListIndex(int ListNr, int Count);
}  // namespace PreviewFiles

class TPreviewFilesForm : public THtmlDlgFrame {
    Q_OBJECT
public:
    explicit TPreviewFilesForm(TCustomIniFile* Settings);

    QLabel* TntLabel1 = nullptr;
    QListWidget* TntListBox1 = nullptr;
    QPushButton *btnUp = nullptr, *btnDown = nullptr, *btnFile = nullptr, *btnUrl = nullptr, *btnRemove = nullptr;

    void btnUpClick();
    void btnDownClick();
    void btnFileClick();
    void btnUrlClick();
    void btnRemoveClick();
    // OK: writes the list to [Preview] Files.
    void btnOkClick();
    QStringList Items() const;

    // The address dialog of the URL button (tests answer in its place): the address, empty on cancel.
    static inline std::function<QString()> OnAskUrl;

protected:
    void FormShow() override;

private:
    TCustomIniFile* FSettings;
};
