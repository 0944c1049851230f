// The syntax-definition reader: turns a .syx file (and, for HTML and ASPX, its sub-language
// definitions) into a new in-memory definition and hands it to an editor.
#pragma once

#include "QvMemoControl/syntax/QvMemoStyles.h"

#include <QString>
#include <QStringList>

// What the reader needs of an editor control. The editor owns every definition it is given and
// frees a definition that fills two slots once.
class TQvSyntaxHost
{
public:
    virtual ~TQvSyntaxHost() = default;

    virtual TQvCustomMemoStyles* SyntaxStyles() const = 0;
    virtual void SetSyntaxStyles(TQvCustomMemoStyles* styles) = 0;
    virtual void SetSyntaxStylesThread(TQvCustomMemoStyles* styles) = 0;
    // Frees the active definition and every HTML sub-language definition.
    virtual void FreeSyntaxStyles() = 0;

    virtual bool HtmlMultiSyntax() const = 0;
    virtual void SetHtmlMultiSyntax(bool value) = 0;
    virtual void SetCaseSensitive(bool value) = 0;
    virtual void SetTagsCaseSensitive(bool value) = 0;
    virtual void SetUrlAware(bool value) = 0;
    virtual void SetXML(bool value) = 0;
    virtual bool IsHtml() const = 0;
    virtual void SetIsHtml(bool value) = 0;
    virtual void SetAutoCompletionShowImages(bool value) = 0;
    virtual void SetASPLanguage(const QString& fileName) = 0;

    // The embedded-language slots; they store, they free nothing.
    virtual void SetHtmlStyle(TQvCustomMemoStyles* styles) = 0;
    virtual void SetHtmlStyleASP(TQvCustomMemoStyles* styles) = 0;
    virtual void SetHtmlStylePHP(TQvCustomMemoStyles* styles) = 0;
    virtual void SetHtmlStyleJS(TQvCustomMemoStyles* styles) = 0;
    virtual void SetHtmlStyleVB(TQvCustomMemoStyles* styles) = 0;
    virtual void SetHtmlStyleCSS(TQvCustomMemoStyles* styles) = 0;
    virtual void SetHtmlStyleCF(TQvCustomMemoStyles* styles) = 0;
    virtual void SetHtmlStyleSVG(TQvCustomMemoStyles* styles) = 0;
    virtual void SetHtmlStyleHyperscript(TQvCustomMemoStyles* styles) = 0;

    // The editor's OnGetNodeImages event; answers false when it is not assigned.
    virtual bool GetNodeImages(TQvCustomMemoStyles* styles, TImageList*& images) { return false; }
};

class TQvSyntax
{
public:
    TQvSyntax();
    ~TQvSyntax();

    // Names of the groups and blocks of the last file read.
    QStringList KeyWords, Tags, Blocks;
    // Regular expressions of the last file read that do not compile ("name: reason"); their rules
    // are kept but disabled.
    QStringList RegExErrors;
    const QString& StandardFileExtensions() const { return FStandardFileExtensions; }

    void Clear();

    // Reads fileName into a new definition and installs it in memo. Without an editor the file
    // is only read for the name lists and the standard extensions. Raises EConvertError for a bad
    // Boolean value and EFOpenError when the file cannot be read.
    void LoadStyleFromFile(TQvSyntaxHost* memo, const QString& fileName, const QString& syntaxName,
                           int aspLang = 0, const QString& sASP = QString());
    // The dialogs' form: also fills infoList from [Comment] and sampleList from [Sample] of the
    // new definition's companion file. A missing file changes nothing.
    void LoadStyleFromFile(TQvSyntaxHost* memo, const QString& fileName, const QString& syntaxName,
                           QStringList& sampleList, QStringList& infoList);

    // The definition of the macro-script editor: the editor's definition, or a new one for fileName when it
    // has none (no companion data without a file name); its completion lists, user menu and parameter hints
    // go to the companion file at once. nLanguage has no effect.
    void SetScriptSyntax(TQvSyntaxHost* memo, int nLanguage, const QString& fileName);
    // A new definition for files of the old bracketed definition format, installed for the editor and its
    // analysis thread (the previous definitions are freed); its user menu goes to the companion file.
    void SetSynFileSyntax(TQvSyntaxHost* memo, const QString& fileName);
    // Converts an old-format definition file into the keys of a new definition (syx) and of its companion
    // file (ini); only writes keys, saves nothing. An empty file writes nothing; raises EFOpenError when the
    // file cannot be read. Lines are handled one by one, so damaged files convert as far as their lines go.
    static void ConvertToNew(const QString& fileName, TQvMemIniFile& syx, TQvMemIniFile& ini);

    // Lines of a definition file: byte-order mark selects UTF-8 or UTF-16; without one the text
    // is UTF-8 when it is valid UTF-8, otherwise the system's ANSI code page.
    static QStringList ReadDefinitionLines(const QString& fileName);
    // The same from a file's bytes (the definition editor reads what it is about to write this way).
    static QStringList DefinitionLines(const QByteArray& bytes);

private:
    bool FHtmlMultiLoading = false;
    QString FStandardFileExtensions;

    void LoadHtmlMulti(TQvSyntaxHost* memo, const QString& fileName, const QString& sASP);
    void LoadAspxMulti(TQvSyntaxHost* memo, const QString& fileName);
    static void ReadOption(TQvSyntaxHost* memo, TQvCustomMemoStyles& st, const QString& key,
                           const QString& value);
    static void ReadBlockField(TBlock& block, const QString& field, const QString& value);
};
