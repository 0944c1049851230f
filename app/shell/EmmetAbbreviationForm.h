// The abbreviation prompt: a frameless popup under the editor's top left corner with the abbreviation input and
// its history, the favourites list, and a preview 400 ms after the last change. Closing it in any way writes the
// history and favourites back; losing activation closes it as Cancel.
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QTimer;
class QToolButton;
class TMemIniFileW;

class TEmmetAbbreviationForm : public QDialog {
    Q_OBJECT
public:
    // Preview: the text shown for an abbreviation (empty hides it); MainHeight: the main window's height.
    TEmmetAbbreviationForm(QWidget* Parent, TMemIniFileW* Settings, std::function<QString(const QString&)> Preview,
                           std::function<int()> MainHeight);
    ~TEmmetAbbreviationForm() override;

    QComboBox* ComboBox1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QToolButton* btnFavorites = nullptr;
    QToolButton* btnAdd = nullptr;
    QToolButton* btnDel = nullptr;
    QTimer* Timer1 = nullptr;
    QLabel* scHint1 = nullptr;

    // The stored form of a list (lines joined by CR LF, each CR LF as character 31) and back.
    static QString JoinList(const QStringList& Lines);
    static QStringList SplitList(const QString& Stored);

    QStringList History() const;
    QStringList Favorites() const;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TMemIniFileW* FSettings;
    std::function<QString(const QString&)> FPreview;
    std::function<int()> FMainHeight;

    void ApplyFavoritesHeight();
    void ConfirmText();
    void Timer1Timer();
    void btnAddClick();
    void btnDelClick();
    void FoldFavorites();
};
