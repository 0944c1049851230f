// The in-memory syntax definition: token styles, keyword and tag groups, blocks, fold rules,
// colours, and the lazy loaders of its companion INI file and HTML/CSS custom data.
#pragma once

#include "QvMemoControl/store/QvMemoStyleTypes.h"
#include "common/MemIni.h"
#include "common/QvIniFiles.h"
#include "common/QvPcre.h"

#include <QJsonValue>
#include <QRect>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Colors.h"
#include "platform/FontStyles.h"

class QPainter;
class TImageList;  // the editor's fold-node images; handed over, never owned
class TQvCustomMemoStyles;

// The look of one token class.
struct TCharStyle {
    int Boldness = 0;  // 100..950, 0 = not set
    TColor TextColor = 0;
    TColor BkColor = 0;
    TFontStyles Style = 0;
};

// A regular expression taken from a definition file. It is compiled once; a pattern that does
// not compile, or that runs out of its match limits on some line, disables the rule instead of
// stalling the scanner. Safe to use from the editor and its analysis thread at once.
class TSyntaxRegEx
{
public:
    bool Compile(const QString& pattern);
    bool Enabled() const { return m_re.IsValid() && !m_disabled.load(std::memory_order_relaxed); }
    const QString& Error() const { return m_error; }
    // Searches line from start (0-based); no match when the rule is disabled.
    QvPcre::Result Match(QStringView line, qsizetype start = 0, bool anchored = false) const;

private:
    QvPcre m_re;
    QString m_error;
    mutable std::atomic<bool> m_disabled{false};
};

// One keyword or tag group.
class TKeyWord
{
public:
    TKeyWord();
    ~TKeyWord();
    TKeyWord(const TKeyWord&) = delete;
    TKeyWord& operator=(const TKeyWord&) = delete;

    QString Name;  // begins with "#" for a regular-expression group
    std::unique_ptr<THashedStringList> KeyWords;
    QString Info;  // "Keywords" or "Tags" + the 0-based line index in the section
    int Boldness = 0;
    TColor Color = 0x00FF0000;
    TColor ColorBk = 0;
    TFontStyles Style = 0;
    bool RegEx = false;
    QString sRegEx;
    TSyntaxRegEx Compiled;  // sRegEx compiled; disabled when it does not compile
};

// One block rule. A block whose name begins with "#" takes Start and Stop as regular expressions.
class TBlock
{
public:
    QString Name, OnlyAfter, Start, Stop;
    TColor Color = 0, ColorBk = 0;
    int Boldness = 0;
    TFontStyles Style = 0;
    bool ForceColor = false;  // key "AsString"
    bool LineBlock = false;   // key "OnLine"
    bool FirstOnLine = false;
    bool HighlightKeywords = false, HighlightSymbols = false, HighlightBlocks = false;
    bool HighlightNumbers = false, HighlightStrings = false, HighlightChars = false;
    TSyntaxRegEx StartRegEx, StopRegEx;  // only for "#" blocks
};

// One fold rule.
class TNodes
{
public:
    QString wId, wStart, wEnd, Name;  // wStart, wEnd: "|"-separated alternatives as written
    int nIndent = 0;
    TCEListItemType list_Item = ceNone;
    TNodeLevelType level = nltNone;
};

// Parameter-hint settings and list.
class THintParameter
{
public:
    TColor TextColor = 0;
    TColor BkColor = clInfoBk;
    QChar HintCharStart = QLatin1Char('(');
    QChar HintCharEnd = QLatin1Char(')');
    QChar HintCharDelimiter = QLatin1Char(';');
    QChar HintCharWriteDelimiter = QLatin1Char(',');
    QStringList Parameters;
};

// A Language Server Protocol completion item as the language-server client delivers it.
struct TQvCompletionItem {
    bool resolved = false, deprecated = false, preselect = false;
    QString label;
    int kind = 0;
    QString detail, documentation, documentationMarkup, sortText, filterText, insertText;
    int insertTextFormat = 0, insertTextMode = 0;
    QJsonValue textEdit, additionalTextEdits, commitCharacters, command, data;
};

// One entry of a completion or user-menu list.
class TQvBitmap
{
public:
    int nr = -1;  // image index, -1 none
    QString sLabel, sValue, sDetails, sDocumentation;
    QChar ch;
    bool Resolved = false, IsWord = false, IsEmmet = false, IsLSPClip = false;
    bool IsLSPClipAsSnippet = false, IsCompletionItem = false;
    TQvCompletionItem Item;
};

class TQvCompletionItemObject
{
public:
    TQvCompletionItem item;
};

using TQvBitmapPtr = std::shared_ptr<TQvBitmap>;

// A completion list: captions with their entries. Entries are shared, so that lists copied
// from a definition's caches stay valid however long either side keeps them. A sorted list keeps
// its captions in case-insensitive order; with IgnoreDuplicates a caption already present
// (case-insensitively) is not added again.
class TQvCompletionList
{
public:
    struct Item {
        QString caption;
        TQvBitmapPtr object;  // may be empty
    };

    int Count() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    const QString& Caption(int i) const { return m_items[i].caption; }
    const TQvBitmapPtr& Object(int i) const { return m_items[i].object; }
    const std::vector<Item>& Items() const { return m_items; }
    int IndexOf(const QString& caption) const;
    // Adds an entry; answers its index, or -1 when a duplicate was ignored.
    int Add(const QString& caption, TQvBitmapPtr object = {});
    void Clear() { m_items.clear(); }
    int Capacity() const { return static_cast<int>(m_items.capacity()); }
    void SetCapacity(int n) { m_items.reserve(static_cast<size_t>(n)); }
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted);
    bool IgnoreDuplicates() const { return m_ignoreDuplicates; }
    void SetIgnoreDuplicates(bool ignore) { m_ignoreDuplicates = ignore; }
    void Assign(const TQvCompletionList& other) { m_items = other.m_items; }
    void SortOrdinal();  // by caption, code unit by code unit

private:
    std::vector<Item> m_items;
    bool m_sorted = false;
    bool m_ignoreDuplicates = false;
};

class TQvSyntaxHost;

// One syntax definition.
class TQvCustomMemoStyles
{
public:
    // An empty definition, filled by its creator; owner is the editor it is made for (or none).
    explicit TQvCustomMemoStyles(TQvSyntaxHost* owner = nullptr);
    // A definition for a file: opens its companion INI file (same path, extension ".ini").
    TQvCustomMemoStyles(TQvSyntaxHost* owner, const QString& fileName);
    virtual ~TQvCustomMemoStyles();
    TQvCustomMemoStyles(const TQvCustomMemoStyles&) = delete;
    TQvCustomMemoStyles& operator=(const TQvCustomMemoStyles&) = delete;

    // Owner-drawing hooks; they draw nothing here.
    virtual void DrawKeyword(QPainter* canvas, const QString& keyword, const QRect& rect);
    virtual void DrawTag(QPainter* canvas, const QString& tag, const QRect& rect);

    // Token classes.
    TCharStyle CommentStyle, LineCommentStyle, NumberStyle, HexNumberStyle, CharStyle, StringStyle;
    TCharStyle SymbolsStyle, SymbolWordsAStyle, SymbolWordsBStyle, SymbolWordsCStyle;
    TCharStyle AttributeName, AttributeValue, FoldMarkStyle;

    // Comments, strings, escapes.
    QString LineCommentA, LineCommentB;
    QString CommentStartA, CommentEndA, CommentStartB, CommentEndB;
    bool CommentEndA_Line = false, CommentEndB_Line = false;
    QString CommentDocA, CommentDocB;
    bool AllowNestedComments = false;
    int OnlyLineCommentIfFirstChar = 0, OnlyLineCommentIfFirstCharB = 0;
    bool LineCommentIfFirstChar = false;
    QString CommentEsc;
    QChar StringSymbol, String2Symbol, CharSymbol;  // null = none
    bool StringLine = false;
    QChar VerbatimStringStart;
    QString Escape;
    bool AllowEscapeOutsideString = false;
    QString BlockEsc;
    QString HereDocSymbol;

    // Symbols and numbers.
    QString Symbols;
    QString NumericChars = QStringLiteral("0123456789");
    bool NumbersAsSymbols = false;
    QString HexIdentifier;
    QString DigitSeparator;
    QString SymbolWordsA, SymbolWordsB, SymbolWordsC;  // " " + words + " "

    // Case and groups.
    bool KeywordCase = false;
    bool TagCase = false;
    std::vector<std::unique_ptr<TKeyWord>> KeyWords;
    std::vector<std::unique_ptr<TKeyWord>> Tags;
    bool HasRegExKeywords = false;
    std::vector<std::unique_ptr<TBlock>> Blocks;
    bool OnlyHighlightInBlock = false;
    QString EndOpenBlockAt;
    bool AllowHighlightBetweenTags = false;

    // Folding, regions, code explorer.
    std::vector<std::unique_ptr<TNodes>> Nodes;
    THashedStringList NodeIdList;  // sorted, duplicates ignored, case-insensitive
    bool NodeOpt_Case = false;
    QString NodeOpt_AllowedWordSymbols;
    QString NodeOpt_DefaultBegin, NodeOpt_DefaultEnd;
    bool NodeOpt_FoldLineComments = false;
    bool NodeOpt_FoldOnIndention = false;
    bool NodeOpt_AlwaysAllowNesting = false;
    QStringList NodeOpt_AsBegin, NodeOpt_AutoIdExcludes, NodeOpt_Sections;
    QString NodeOpt_Seperators;
    QStringList FoldListExclude;
    QString List_Class_Separator;
    QString List_Class, List_Enum, List_Method, List_NS, List_Property, List_Struct;
    QStringList Rgn_Start, Rgn_End;
    QString Rgn_CommentStart;
    QStringList CodeExplorerHintList;

    // Completion, hints, identity.
    bool AutoCompleteTags = false;
    bool AddProjectClassesToCompletion = false;
    QString AutoCloseBraceStart, AutoCloseBraceEnd, AutoCloseBlockStart, AutoCloseBlockEnd;
    QChar AutoCompleteCharA, AutoCompleteCharB, AutoCompleteCharC;
    int AutoCompleteSort = 0;
    THintParameter HintParameter;
    QStringList AutoCompletion;
    TImageList* ImageList = nullptr;
    QString FileName;
    QString SyntaxName;
    TScriptType ScriptType = scNone;
    std::unique_ptr<TIniFileW> SynIni;
    QString HtmlHighlighterASP, HtmlHighlighterCF, HtmlHighlighterCSS, HtmlHighlighterJS;
    QString HtmlHighlighterPHP, HtmlHighlighterVB;
    bool AllowCmdEF = false, AllowCmdIN = false, AllowCmdLF = false;

    // Colours written by the colour-scheme loader.
    TColor TextColor = 0, TextColorBK = 0;
    TFontStyles TextStyle = 0;
    int TextBoldness = 0;
    TColor BkColor = 0, SelColor = 0, SelBkColor = 0, LineHighlightColor = 0;
    TColor LineHighlightBorderColor = 0;
    TColor BraceHighlightColor = 0, BraceHighlightTextColor = 0;
    TFontStyles BraceHighlightStyle = 0;
    TColor BraceHighlightColorE = 0, BraceHighlightTextColorE = 0;
    TFontStyles BraceHighlightStyleE = 0;
    bool BraceHighlightBold = false, BraceHighlightUnderline = false;
    TColor FoldHighlightColor = 0, FoldHighlightColor2 = 0;
    TColor HTMLTagHighlightColor1 = 0, HTMLTagHighlightColor2 = 0, HTMLTagHighlightColor3 = 0;
    TColor XMLTagHighlightColor1 = 0, XMLTagHighlightColor2 = 0, XMLTagHighlightColor3 = 0;
    TColor Hint1Color = 0, Hint1ColorBk = 0, Hint2Color = 0, Hint2ColorBk = 0;
    TColor Hint3Color = 0, Hint3ColorBk = 0;
    TColor SyncEditColor = 0, SyncEditBkColor = 0;
    TColor ControlCharColor = 0, ControlCharColorBk = 0;
    bool ControlCharFollowSyntax = false;
    TColor TagColor = 0, TagColorBk = 0;
    TFontStyles TagStyle = 0;
    int TagBoldness = 0;
    bool CustomDraw = false;

    // Companion file and completion loaders.
    static TQvBitmapPtr CreateBitmap(QChar ch);
    // A line break inside an insert text of a completion or user-menu entry: an INI value is one line, so the
    // writers (this program, the converter and the syntax-definition editor) store the break as this one
    // character (form feed) and the loaders hand the text out with CR LF.
    static constexpr char16_t StoredLineBreak = u'\f';
    // What earlier builds stored instead (U+2028); still read as a line break.
    static constexpr char16_t OldStoredLineBreak = u'\u2028';
    // CR LF, CR and LF become StoredLineBreak.
    static QString EncodeInsertText(const QString& text);
    // StoredLineBreak and OldStoredLineBreak become CR LF.
    static QString DecodeInsertText(const QString& text);
    void LoadHintList();
    void LoadSection(const QString& section, QStringList& items) const;
    void LoadKeyList(const QString& section, const QString& key, TQvCompletionList& items) const;
    void LoadUserMenu(TQvCompletionList& items, bool bTagComplete, bool bStartTags, bool bStopTags);
    void LoadTagList(TQvCompletionList& items);
    void LoadStopTagList(TQvCompletionList& items);
    void LoadHTMLUserMenu(TQvCompletionList& items, const QString& tag, const QString& key,
                          bool bTagComplete, bool bStartTags, bool bStopTags);
    void LoadCSSUserMenu(TQvCompletionList& items, const QString& key);
    void LoadHTMLHint(const QString& tag, const QString& attribute, QString& sHint,
                      const QString& syntax) const;
    void LoadCSSHint(const QString& section, const QString& key, QString& sHint,
                     QString& sSyntax) const;

    // Paths of the custom-data files ("" when missing).
    QString HtmlDataFile() const;
    QString CssDataFile() const;

    QString FSyntaxPathName;
    QStringList FMenuList;
    bool FMenuListLoaded = false;
    TQvCompletionList FTagList, FEndTagList;
    QString FFAutoCloseBlocksEnd;

private:
    void CommonInit(TQvSyntaxHost* owner);
    void LoadKeyListLevel(const QString& section, const QString& key, TQvCompletionList& items,
                          int depth) const;
};
