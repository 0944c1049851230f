// The shared types of a search run: the options record, the option set of single find steps and one pair of
// a multi-expression run, with the delimiter sets of the acceptance tests.
#pragma once

#include "QvMemoControl/textio/QvFindOptions.h"

#include <QList>
#include <QString>

#include <cstdint>

struct TExpressionListItem {
    QString sFind;
    QString sReplace;
    bool bCaseSensitive = false;
    bool bPreserveCase = false;
    bool bWholeWords = false;
    bool bRegEx = false;
    bool bSkipTags = false;
};

// The fields keep their declared order: callers fill the record field by field.
struct TAdvSearchOptions {
    bool bCase = false;
    bool bReplacePreserveCase = false;
    bool bMatchWord = false;
    bool bRegular = false;
    bool bFromCursor = false;
    bool bFromSelection = false;
    bool bProcedure = false;
    bool bSkipComments = false;
    bool bSkipStrings = false;
    bool bSkipTags = false;
    bool bBackup = false;
    bool bBackToFile = false;
    bool bBackToFolder = false;
    bool bCurrent = false;
    bool bAllOpen = false;
    bool bAllOpenCurrentView = false;
    bool bFolder = false;
    bool bProject = false;
    bool bReplace = false;
    bool bSilent = false;
    bool bCount = false;
    bool bScript = false;
    bool bSubFolders = false;
    bool bPreview = false;
    bool bPreviewRun = false;
    bool bExtendedSearch = false;
    QString sFolder;
    QString sFileTypes;
    QString sFind;
    QString sReplace;
    bool bListItemsFound = false;
    bool bListItemsReplaced = false;
    bool bHighlightItemsFound = false;
    bool bResultDialog = false;
    bool bUp = false;
    std::int32_t SelStartX = -1;
    std::int32_t SelStartY = -1;
    std::int32_t SelEndX = -1;
    std::int32_t SelEndY = -1;
    QList<TExpressionListItem*>* MultiExpressionList = nullptr;  // owned by the caller

    // Puts one expression of a multi-expression run into the record.
    void ApplyExpression(const TExpressionListItem& item)
    {
        sFind = item.sFind;
        sReplace = item.sReplace;
        bCase = item.bCaseSensitive;
        bReplacePreserveCase = item.bPreserveCase;
        bMatchWord = item.bWholeWords;
        bRegular = item.bRegEx;
        bSkipTags = item.bSkipTags;
    }
};


namespace SearchDelimiters {
// The characters that end a word for the whole-word test.
bool IsWordDelimiter(char16_t c) noexcept;
// The characters the tag test stops at when it walks back from a candidate.
bool IsTagScanDelimiter(char16_t c) noexcept;
const QString& WordDelimiters();
const QString& TagScanDelimiters();
}  // namespace SearchDelimiters
