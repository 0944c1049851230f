// Difference files: a comparison written out in the program's own format or in the normal format of the Unix
// diff tool, and such a file applied to a document block by block, each block confirmed (or edited) first.
// Reading is split from applying: the parser turns a file's lines into blocks; the applier walks them over an
// editor through the questions the caller hands in, so that tests and fuzzing reach the parser alone.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TQvMemo;

namespace DiffFiles {

enum class TBlockKind { Add, Delete, Change };

struct TBlock {
    TBlockKind Kind = TBlockKind::Add;
    int Row = 0;          // target row (0-based) before the running offset
    QStringList Body;     // added or new lines; for a deletion the deleted lines
    int OldRows = 0;      // rows a deletion or change selects (Unix changes: the "<" lines)
    // Unix format: "\\ No newline at end of file" after the block's last "<" line (the first file ends there
    // without a break) and after its last ">" line (the second file does).
    bool OldOpenEnd = false, NewOpenEnd = false;
};

// The file's text as lines: a byte-order mark gives the encoding (a U+FEFF after it is text); without one valid
// UTF-8 is read as UTF-8, anything else in the system code page. Breaks are CRLF, LF or CR, and CR CR LF (a line of
// a CR LF document in a normal diff); a break at the end adds no line.
QStringList ReadLines(const QByteArray& Bytes);

// The blocks of a file in the program's own format / the normal Unix format, in file order. Headers without a
// usable row (no number, a number that does not fit) are passed over.
QList<TBlock> ParseOwnFormat(const QStringList& Lines);
QList<TBlock> ParseUnixFormat(const QStringList& Lines);

// The framed excerpt of a deletion's body text (lines each ending with CRLF) shown in the question.
QString DeletionExcerpt(const QString& BodyText);

// The bytes of a difference text written in a code page: its lines (ended by CR LF or LF; a CR before the break
// stays in its line) each ending with CRLF, a byte-order mark first for a Unicode code page when Bom is set. With
// KeepBreaks (the normal Unix format, whose breaks follow the documents') the text's own breaks are written.
QByteArray EncodeLines(const QString& Text, int CodePage, bool Bom, bool KeepBreaks = false);

// Answers of the questions (the modal results of the input form and the prompt).
constexpr int kCancel = 2, kYes = 6, kNo = 7, kAll = 12, kYesToAll = 14;

struct TApplyHooks {
    // The input form over the editor: Text comes in and, on Yes or All, goes out as the user left it.
    std::function<int(const QString& Caption, const QString& Label, QString& Text)> Ask;
    // The confirmation with Yes, No, All, Cancel.
    std::function<int(const QString& Caption, const QString& Text)> Confirm;
    // Messages/NNN of the language files.
    std::function<QString(const QString& Key)> Message;
    // Lets a selection be painted before the question.
    std::function<void()> ProcessMessages;
};

// Applies the blocks to the editor, each accepted one as its own undo step; Cancel stops the walk and keeps what
// was applied. Returns the number of blocks applied.
int Apply(TQvMemo& Memo, const QList<TBlock>& Blocks, const TApplyHooks& Hooks);

}  // namespace DiffFiles
