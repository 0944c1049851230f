// The interactive spell check: a walk over the words of an editor (its selection, else the whole document) that
// stops at each word the spell engine rejects, and the dialog that lets the user ignore, change or add it. The
// walk needs no window, so tests drive it with an editor and a speller of their own.
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TMemIniFileW;
class TQvCustomMemo;

// A position not set: both dialog coordinates start below this.
constexpr int kSpellNoPos = -2147483646;

class TSpellWalk {
public:
    // True when Word is misspelled; Suggestions (may be null) receives the engine's proposals.
    using TSpeller = std::function<bool(const QString& Word, QStringList* Suggestions)>;
    TSpellWalk(TQvCustomMemo& Memo, TSpeller Speller);

    // Sets the range (the selection's corners in text order, else the whole document) and the start position.
    void Start();
    // The next word to test (selected in the editor), an empty text for a position to skip; End is set when the
    // range is exhausted.
    QString NextWord(bool& End);
    // Runs the check steps: true with Word and Suggestions when a rejected word waits for the user, false at the
    // end of the range (the selection is then cleared).
    bool Run(QString& Word, QStringList& Suggestions);
    // Replaces the selected word, one undo step, and keeps the position and range end on the text after it.
    void Replace(const QString& Text);
    void IgnoreAll(const QString& Word);
    void ChangeAll(const QString& Word, const QString& Replacement);

    TQvCustomMemo& Memo() const { return FMemo; }
    QStringList FIgnoreList, FChangeList;
    int FEndX = -1, FEndY = -1;

private:
    bool IsDelimiterRun(const QString& Word) const;
    TQvCustomMemo& FMemo;
    TSpeller FSpeller;
};

class TSpellForm : public QDialog {
public:
    // Language text of Section/Key.
    using TTextFunc = std::function<QString(const QString& Section, const QString& Key)>;
    TSpellForm(TQvCustomMemo& Memo, TSpellWalk::TSpeller Speller, TTextFunc Text, QWidget* Parent = nullptr);
    ~TSpellForm() override;

    // The first rejected word: true when it waits for the user, false when the check ended (end message shown).
    bool InitCheck();
    // Settings: [Customize] SaveDlgPos, [Window] SpellPosLeft/SpellPosTop; null for none.
    void SetPos(int nLeft, int nTop, TMemIniFileW* Settings);
    // The on-screen position: replaced by 0 outside the virtual screen or within 100 pixels of its right/bottom edge.
    static int ClampToScreen(int Value, bool Horizontal);

    std::function<void(const QString& Word)> OnAdd;
    std::function<void(const QString& Text)> OnMessage;
    std::function<void(int Left, int Top)> OnClosed;
    // A rejected word waits for the user.
    std::function<void(const QString& Word, const QStringList& Suggestions)> OnStop;

    QLineEdit *txtSpell = nullptr, *txtSuggestion = nullptr;
    QListWidget* lbSuggestion = nullptr;
    QPushButton *btnIgnore = nullptr, *btnChange = nullptr, *btnIgnoreAll = nullptr, *btnChangeAll = nullptr,
                *btnAdd = nullptr, *btnCancel = nullptr;
    TSpellWalk FWalk;
    int FFormLeft = kSpellNoPos - 1, FFormTop = kSpellNoPos - 1;

    void done(int Result) override;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    // The check steps after a button; closes the dialog at the end.
    bool CheckStep();
    void Continue();
    TTextFunc FText;
    bool FClosed = false, FShown = false;
};
