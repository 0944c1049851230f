// UTF-16 string helpers: searches, comparisons, transformations and display substitutions of text.
//
// A character is one UTF-16 code unit. Positions count from 1 and 0 means "not found". Buffer forms work on
// the first Len characters of a string whose storage may be longer (a line buffer); they never look past Len.
// Case-insensitive searches map only the pattern, never the searched text. All routines are pure (the two
// regular-expression hooks aside) and safe on any thread.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

// Handler hooks for regular-expression searches; nothing registers them by default.
using TRegExMemoFindEvent = std::function<void(const QString& sFind, const QString& sBuf, int lenBuf, int index,
                                               QString& sFindExpr, int& nFindPos)>;
using TRegExMemoReplaceEvent =
    std::function<void(const QString& sFind, const QString& sReplace, const QString& S, int len, QString& Result)>;

// The runtime's replace flags; only rfReplaceAll has an effect in WStringReplace.
enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
using TReplaceFlags = unsigned;

class TQvUniUtils {
public:
    TQvUniUtils() = delete;

    static TRegExMemoFindEvent OnRegExFind;
    static TRegExMemoReplaceEvent OnRegExReplace;

    // --- searching and comparing ---
    static bool CompInStrings(const QString& s1, const QString& s2, int Index, int len, bool bCase);
    static bool QvWStrLComp(const char16_t* P1, const char16_t* P2, int Len, bool bCase);
    static bool QvWideLStrComp(const QString& s1, const QString& s2);
    static bool QvWideStrComp(const QString& s1, const QString& s2);
    static int WPosEx(const QString& SubStr, const QString& S, int Offset, bool bWildcards = false);
    static int WPosEx(QChar ch, const QString& S, int Offset, bool bWildcards = false);
    static int WNCPosEx(const QString& SubStr, const QString& S, int Offset);
    static int WNCPosEx(QChar ch, const QString& S, int Offset);
    static int NCPosEx(const QString& SubStr, const QString& S, int Offset);
    static int WPosEx2(const QString& SubStr, const QString& S, int StartIndex);
    static int WPosExBuffer(const QString& SubStr, const QString& s, int len, int Offset, bool bWildcards = false);
    static int WPosExBuffer(QChar ch, const QString& s, int len, int Offset, bool bWildcards = false);
    static int WNCPosExBuffer(const QString& SubStr, const QString& S, int len, int Offset);
    static int WNCPosExBuffer(QChar ch, const QString& S, int len, int Offset);
    static int WRPosExBuffer(const QString& SubStr, const QString& S, int len, int Offset);
    static int WNCRPosExBuffer(const QString& SubStr, const QString& S, int len, int Offset);
    static int WTextPos(const QString& sub, const QString& s, int index, int max, bool bLowerCase);
    static int WTextPos(QChar ch, const QString& s, int index, int max, bool bLowerCase);
    static int WTextPos(const QString& sub, const QString& s, int len, int index, int max, bool bLowerCase);
    static int WTextPos(QChar ch, const QString& s, int len, int index, int max, bool bLowerCase);
    // Position of the next CR or LF from Offset; len becomes 2 for CR LF, else 1 (0 when none).
    static int WPosLFCR(const QString& S, int Offset, int& len);
    static int WCountStringsInString(const QString& sub, const QString& s);
    static int LevenshteinDistance(const QString& s, const QString& t);
    // With inList: collects the positions of s whose character occurs in sub. Without: sub's characters must
    // occur in s in order (case-insensitive). On success eDistance receives the edit distance.
    static bool WNCFuzzyFind(const QString& sub, const QString& s, int& eDistance, QList<int>* inList = nullptr);
    // Gives sReplace the letter case of sFind, character by character.
    static void MatchCase(const QString& sFind, QString& sReplace);
    static int PosRegEx(const QString& SubStr, const QString& S, int start, QString& sx);
    static QString RegExReplace(const QString& sFind, const QString& sReplace, const QString& S);

    // --- transforming ---
    static QString QvWideLowercase(const QString& s);
    static QString QvWideUppercase(const QString& s);
    static QString QvWideInvertCase(const QString& s);
    static QString WConvertTabToSpace(const QString& S, int TabSize, bool& bChanged, QChar SpaceChar = u' ');
    // Expands the tabs of the first len characters of S through the reusable work string ST; S receives the
    // expanded text (and spare room), the result is its length.
    static int WConvertTabToSpaceB(QString& S, QString& ST, int len, int TabSize, bool& bChanged,
                                   QChar SpaceChar = u' ');
    static QString WConvertSpaceToTab(const QString& S, int TabSize, bool bLeading, bool& bChanged);
    static QString WRemoveTrailing(const QString& s, bool& bChanged);
    static QString WRemoveZeroWidthSpaces(const QString& S, bool& bChanged);
    static QString WStringReplace(const QString& S, const QString& Search, const QString& Replace,
                                  TReplaceFlags Flags);
    static void WSubstituteCharsB(QString& s, int len, QChar cs, QChar cr);
    static void WSubstituteWhiteSpace(QString& s, int len, QChar cr);
    static void WideTrimBuffer(QString& S, int& len);
    static int WDelete(QString& S, int len, int x, int l);
    // Inserts Sub at x inside the first len characters; S grows when it has no room.
    static int WInsert(const QString& Sub, int x, QString& S, int len);
    static QString WBCopy(const QString& S, int index, int len);
    static void StrRemoveRight(QString& s, int len);
    // s.remove(at, n) moving the shorter side: the units before the removed ones move up when fewer (a string
    // alone holding its buffer then starts later in it), so removing near the start of a long text moves little.
    // Nothing for an at outside s or an n <= 0 (no counting from the end).
    static void RemoveUnits(QString& s, qsizetype at, qsizetype n);
    static void WMove(const char16_t* Source, char16_t* Dest, int Count);
    static void FillWideChar(char16_t* Buffer, int Count, char16_t Value);
    static int LeadingBlankCount(const QString& S);
    static int WCalcLines(const QString& s);
    static int WCalcTabs(const QString& s);

    // --- display ---
    // Visible symbols for spaces, tabs, control characters and (bAscii) the IBM PC upper half.
    static void WSubstituteControlCharsB(QString& s, int len, bool bViewSpaces, bool bAscii, bool bViewTab);
    // False when WSubstituteControlCharsB would leave s as it is (true may still change nothing).
    static bool WHasControlCharsB(QStringView s, bool bViewSpaces, bool bAscii, bool bViewTab) noexcept;
};

// --- free searching routines ---
bool CompareWideChars(const char16_t* A, const char16_t* B, int Count, bool CaseSensitive);
int IndexInNameList(const QString& Name, const QString* Names, int High);
int WPosWildMax(const QString& SubStr, const QString& S, int Start, int Max, bool Wildcards);
int WPosWild(const QString& SubStr, const QString& S, int Start, bool Wildcards);
int WPosExCase(const QString& SubStr, const QString& S, int Start, int Max, bool IgnoreCase);
int WNoCasePosMax(const QString& SubStr, const QString& S, int Start, int Max);
int WNoCasePos(const QString& SubStr, const QString& S, int Start);
int WCharPosMax(QChar Ch, const QString& S, int Start, int Max, bool Wildcards);
int WNoCaseCharPosMax(QChar Ch, const QString& S, int Start, int Max);
int WNoCaseCharPos(QChar Ch, const QString& S, int Start);
int WAsciiNoCasePos(const QString& SubStr, const QString& S, int Start);
int WLastPos(const QString& SubStr, const QString& S);
int WLastPosFrom(const QString& SubStr, const QString& S, int From, int DownTo);
int WNoCaseLastPos(const QString& SubStr, const QString& S, int From, int Len);
QString LowerCaseCopy(const QString& S);
QString UpperCaseCopy(const QString& S);

// --- free transforming routines ---
QString ExpandTabs(const QString& S, int TabSize, bool& Changed, QChar FillChar = u' ');
void CutStringRight(QString& s, int len);
void FillWide(char16_t* Buffer, int Count, char16_t Value);
void MoveWide(const char16_t* Source, char16_t* Dest, int Count);
void ReplaceCharInPlace(QString& S, QChar Old, QChar New);
void ReplaceLeadingChar(QString& S, QChar Old, QChar New);
QString ASCIITostring(const QByteArray& s);
QByteArray stringToASCII(const QString& w);
bool IsAnsi(const QString& w, int len);
bool IsBufferAnsi(const QString& w, int len);
bool IsStringAnsi(const QString& w);
bool IsBufferAnsiBetween(const QString& w, int len, int x1, int x2);
bool IsStringAnsiBetween(const QString& w, int x1, int x2);
bool IsAlphaNumeric(const QString& w);
// Looks at no more than the first 50,000 bytes.
bool IsUtf8Buffer(QByteArrayView Text, bool& IsSevenBit);
bool FileMayBeUTF8(const QString& FileName);
bool IsVmsSystem(const QString& S);
QString VmsPathToUnix(const QString& S);
QString UnixPathToVms(const QString& S);
// Drops leading folders (then the drive or remote site) until TextWidth(result) <= MaxWidth.
QString ShortenPathToWidth(const QString& Path, const std::function<int(const QString&)>& TextWidth, int MaxWidth);

// --- display substitutions and file types ---
void ShowControlCharsCodePage(QString& S, bool ShowBreaks, int CodePage);
void ShowControlCharsAnsi(QString& S, bool ShowBreaks);
void ShowControlCharsOem(QString& S, bool ViewSpaces, bool Oem, bool ViewTab);
bool IsBinaryFileExt(const QString& FileName, bool IncludeMedia);

extern const QString BinaryFileExtensions;
extern const QString MediaFileExtensions;
