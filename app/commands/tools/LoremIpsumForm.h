// The placeholder text dialog: a chosen number of words drawn at random from the word file, starting with
// "Lorem Ipsum", with now and then a punctuation mark (a capital after a sentence mark) and line breaks near
// column 70, ending with ".". The user may edit the text before OK hands it to the command.
#pragma once

#include "ToolDialogs.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class TLoremIpsumForm : public QDialog {
public:
    TLoremIpsumForm(const TToolText& Text, const QString& WordFile, QWidget* Parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    QSpinBox* scSpinEdit1 = nullptr;
    QPushButton* btnCreate = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QStringList FDic;
    // A number from 0 to Bound - 1; tests give a seeded source.
    std::function<int(int Bound)> Random;

    // A new text of scSpinEdit1's number of words into Memo1 (nothing with an empty word list).
    void CreateText();
    // The text of Memo1 with CR LF line breaks, as it goes into the document.
    QString ResultText() const;
    // The generated text for Count words, from the word list and Random.
    QString Generate(int Count) const;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    bool FShown = false;
};
