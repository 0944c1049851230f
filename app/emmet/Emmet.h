// The abbreviation engine: expands Emmet-style abbreviations (ul>li.item$*3, -m, @l20) into markup, style sheet
// declarations or Markdown from the snippet file, with placeholder text from the word list.
//
// Positions inside the engine count from 0. Line breaks of results are CR LF, indentation one tab per level; "|"
// marks caret positions, "${n}" numbered stops. Headless: the commands of the main window call it.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

// The options of one expansion (the option file's keys, see ReadExpandOptions).
struct TExpandOptions {
    bool AddSlashToEmptyTags = true;
    bool AlwaysAddNewLine = false;
    bool AlwaysReturnIndexedTabStops = false;
    // An attribute left empty (src="") is a field to fill in, walked with the other stops (markup only).
    bool EmptyAttributeTabStops = false;
    bool CommentTags = false;
    bool IndentChilds = true;
    bool SingleLine = false;
    std::int32_t TabSize = 2;
    bool TrimLineMarkers = true;
    bool Wordwrap = false;
    std::int32_t WordwrapAt = 80;
};

// The options of the entry without options for the profile Syntax.
TExpandOptions DefaultExpandOptions(const QString& Syntax);

// The section of the option file for an expansion in Profile while the syntax button shows SyntaxCaption: "php",
// "asp" or "jsp" for those documents (their HTML parts take the options of the page's language), else Profile.
QString SnippetsOptionProfile(const QString& SyntaxCaption, const QString& Profile);
// The options of Section read from the option file at this moment (missing keys, missing file and values that are no
// number give the defaults; 0 is false, any other number true). AlwaysReturnIndexedTabStops,
// EmptyAttributeTabStops and TabSize stay as the defaults; the commands set them.
TExpandOptions ReadExpandOptions(const QString& ConfigFile, const QString& Section);

// The engine's profile for the syntax at the caret: SyntaxCaption is the syntax button's text (the document's
// syntax), HasDefinition whether a definition is in force at the caret, IsCssScript whether its script type is CSS
// and DefinitionName its name (compared exactly). Empty: no abbreviations there.
QString GetEmmetSyntaxString(const QString& SyntaxCaption, bool HasDefinition, bool IsCssScript,
                             const QString& DefinitionName);

// The snippet file held in memory: sections and keys match without regard to case, the first of two keys that
// differ only in case wins, the key names keep the file order.
class TSnippetData {
public:
    explicit TSnippetData(const QString& FileName);
    bool Has(const QString& Section, const QString& Key) const;
    QString Value(const QString& Section, const QString& Key) const;
    const QStringList& Names(const QString& Section) const;

private:
    struct Sec {
        QStringList Names;
        QHash<QString, QString> Values;  // by the lower-case key; the first of a name wins
    };
    QHash<QString, Sec> FSections;  // by the lower-case section name
};

class TEmmet {
public:
    // Word source: an integer from 0 to Bound - 1 (Bound >= 1).
    using TRandom = std::function<int(int Bound)>;

    TEmmet(const QString& ASnippetsFile, const QString& ALoremFile);
    TEmmet(const TEmmet&) = delete;
    TEmmet& operator=(const TEmmet&) = delete;
    ~TEmmet();

    QString ExpandAbbreviation(const QString& AString, const QString& ASyntax, const QString& ASelText,
                               QString& ASection, bool& bMultiCursorTabs, const TExpandOptions& opt);
    QString ExpandAbbreviation(const QString& AString, const QString& ASyntax, const QString& ASelText,
                               QString& ASection, bool& bMultiCursorTabs);

    bool GetAbbreviationNames(const QString& ASyntax, QStringList& AList) const;
    bool GetSnippetNames(const QString& ASyntax, QStringList& AList) const;

    // The tag names a definition allows in the markup of Profile; a new non-empty list replaces the profile's
    // list. Without a list every name is valid.
    void AddHTMLTagListForValidation(const QString& Profile, const QStringList& AList);
    bool IsTagValid(const QString& s) const;
    void ResolveEmptyTag(QString& s) const;

    std::int32_t MultiplicationMax() const { return FMultiplicationMax; }
    void SetMultiplicationMax(std::int32_t Value) { FMultiplicationMax = Value; }
    // Replaces the random source of placeholder text (tests seed it).
    void SetRandom(TRandom Random) { FRandom = std::move(Random); }
    // Narrower bounds than the defaults below (the fuzz target's runs must stay short).
    void SetLimits(qsizetype MaxOutput, qint64 MaxWork) {
        FMaxOutput = MaxOutput;
        FMaxWork = MaxWork;
    }

    // Bounds of one expansion: past them it gives "" (no expansion).
    static constexpr int kMaxDepth = 100;
    static constexpr qsizetype kMaxOutput = 5 * 1024 * 1024;  // UTF-16 units: 10 MB
    static constexpr qint64 kMaxWork = 64 * 1024 * 1024;      // characters scanned

    // Parts exposed for their own tests.
    QString FormatAttributes(const QString& text) const;
    QString WrapText(const QString& text, int level) const;
    QString LoremWords(int count);
    int LoremToken(const QString& text, int level);

private:
    friend class TEmmetTestAccess;
    struct TScan;

    // Markup (scanner, elements, wrapping).
    QString ExpandMarkup(QString text, int level);
    QString ExpandChildren(TScan& s, const QString& rest, const QString& parent);
    QString ExpandGroup(const QString& text, int start, int level, int& end);
    QString ExpandMultiplied(const QString& text, int tokenStart, int level, int star);
    QString CloseSibling(TScan& s, bool tokenGiven);
    QString CloseToDepth(TScan& s, const QString& t);
    QString ExpandLastToken(TScan& s);
    QString CloseAll(TScan& s);
    void IsInlineText(const QString& t, bool& inl, bool& plain) const;
    bool IsInlineName(const QString& name) const;
    QString ExpandElement(const QString& text, int start, int length, int level);
    QString BuildElement(QString name, const QString& attributes, const QString& id, const QString& classes,
                         const QString& content, int level);
    QString InsertLiteralAttributes(const QString& literal, const QString& attributes, const QString& id,
                                    const QString& classes) const;
    QString InsertSelection(QString t, bool oneLine);
    QString IndentSelection(const QString& s, int level) const;
    QString NextSelectionLine();
    QString Indent(int level) const;

    // Style sheets, Markdown, placeholder text.
    // The declaration of a property abbreviation with numbers ("m10" "margin:10px;"), or empty.
    QString CssWithValues(const QString& name);
    QString ExpandCSS(const QString& abbreviation);
    // A snippet value with each "${n:default}" replaced by its default.
    static QString PlaceholderDefaults(const QString& value);
    QString ExpandMarkdown(const QString& abbreviation);
    QString ReplaceLoremMacro(const QString& macro, const QString& text, int level);

    // Entry helpers.
    QString SplitFilters(const QString& abbreviation, const QString& syntax);
    QString ApplyFilters(QString text) const;
    QString BarsToTabStops(const QString& text) const;
    QString RenumberTabStops(QString value);
    bool FindSnippet(const QString& name, QString& value);
    bool Budget(qsizetype outSize, qint64 work = 0);

    QStringList FTagList;
    std::unique_ptr<TSnippetData> FAbbreviations;
    TExpandOptions FExpandOptions;
    bool FExtendedSyntax = false;
    QString FExtends, FExtendsKey, FExtendsSnippetKey;
    QString FFilenameLorem, FFilenameSnippets;
    QStringList FLorem;
    QStringList FFilters;
    QHash<QString, QStringList> FHTMLTagLists;  // per profile, lower-case sorted names
    bool FLoremFound = false;
    std::int32_t FLoremNr = 0;
    bool FLoremStart = true;
    QString FLoremText;
    bool FMultiCursorTabs = false;
    std::int32_t FMultiplicationMax = 1000;
    std::int32_t FRecursiveIndex = 0;
    QString FSelection;
    QString FSyntax, FSyntaxKey, FSyntaxSnippetKey;
    std::int32_t FTabStopIndex = 0;
    QStringList FTagInlineLevel;
    QSet<QString> FInlineNames;  // the same names in lower case, for the look-up of every element
    TRandom FRandom;
    bool FAborted = false;
    qint64 FWork = 0;
    qsizetype FMaxOutput = kMaxOutput;
    qint64 FMaxWork = kMaxWork;
};
