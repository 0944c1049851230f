// The clipboard history: the bounded list of copied texts (newest first), its limits in [OptionsEditMisc] and
// the file Data/ClipboardHistory.txt (UTF-8 with a byte-order mark, entries joined by U+001F, quoted where
// they hold a quote, the separator or a character up to U+0020).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TCustomIniFile;

struct TClipboardHistoryOptions {
    int Number = 10;        // "ClipboardNr": entries kept before a new one goes in front
    int Length = 100;       // "ClipboardLen": largest entry in units of 1024 characters; 0 or less: no limit
    bool Duplicates = false;  // "ClipboardDup"
    bool Save = true;         // "ClipboardSave"

    static TClipboardHistoryOptions Read(TCustomIniFile& Ini);
    void Write(TCustomIniFile& Ini) const;
};

class TClipboardHistory {
public:
    QStringList FClipboardList;
    // Called after every change that the panel shows.
    std::function<void()> OnChange;

    // False when the text was not taken (over the length limit).
    bool Add(const QString& Text, const TClipboardHistoryOptions& Options);
    void Delete(int Index);
    // Empties the text of every entry; the entries stay.
    void ClearTexts();
    // Removes every entry.
    void RemoveAll();

    static QString Encode(const QStringList& List);
    static QStringList Decode(const QString& Text);

    // Reads the file (UTF-8, else the ANSI code page); false with Error when it cannot be read. A missing file
    // is no error.
    bool LoadFromFile(const QString& FileName, QString* Error = nullptr);
    // Writes the list through a temporary file, readable by the owner only (it may hold passwords). An empty
    // list is written only with WriteEmpty (after the user cleared the history).
    bool SaveToFile(const QString& FileName, bool WriteEmpty = false, QString* Error = nullptr) const;
};
