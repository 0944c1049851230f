// A small word count of the editor's text, standing in for the editor's own word count command until it lands:
// the seven figures for the document and the selection, and with a word table the words with their counts.
#pragma once

#include <QHash>
#include <QString>

class TQvMemo;

struct TWordCountData {
    int nWords = 0, nCharacters = 0, nSpaces = 0, nTabs = 0, nLines = 0, nBlank = 0, nLongest = 0;
    int nsWords = 0, nsCharacters = 0, nsSpaces = 0, nsTabs = 0, nsLines = 0, nsBlank = 0, nsLongest = 0;
};

// Words: null for the figures only; CaseSensitive keeps the words' case in the table.
void WordCountStandIn(TQvMemo& Memo, TWordCountData& Data, QHash<QString, int>* Words, bool CaseSensitive);
