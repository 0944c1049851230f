// The syntax definitions an editor highlights with: the main definition, the embedded-language slots of a
// multi-language HTML document, the per-side active pointers the scanner switches, and the analysis request flags.
#pragma once

#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "QvMemoControl/syntax/QvSyntax.h"

#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

// One scanning side (the user-interface thread or the analysis thread). Each side keeps its own active
// definition, its parent definition and its own copy of the kind every definition currently serves, so the two
// threads never write a shared definition while the other scans with it.
struct TQvSyntaxSide {
    TQvCustomMemoStyles* Styles = nullptr;     // FStyles / FStylesThread
    TQvCustomMemoStyles* OldStyles = nullptr;  // FOldStyles / FOldStylesThread
    TQvCustomMemoStyles* SVGBackup = nullptr;  // FSVGHTMLStyleBackup / FSVGHTMLStyleThreadBackup

    // The kind a definition serves on this side; a definition not yet switched reports its own ScriptType.
    TScriptType TypeOf(const TQvCustomMemoStyles* d) const {
        if (!d) return scNone;
        for (const auto& [def, type] : FTypes)
            if (def == d) return type;
        return d->ScriptType;
    }
    void SetTypeOf(const TQvCustomMemoStyles* d, TScriptType t) {
        if (!d) return;
        for (auto& e : FTypes)
            if (e.first == d) { e.second = t; return; }
        FTypes.emplace_back(d, t);
    }
    void ForgetTypes() { FTypes.clear(); }
    void Forget(const TQvCustomMemoStyles* d);

private:
    std::vector<std::pair<const TQvCustomMemoStyles*, TScriptType>> FTypes;
};

// Colour-table starts of the sub-languages in an RTF export.
struct TRTFTableRanges {
    int nASP = -1, nPHP = -1, nJS = -1, nVB = -1, nCSS = -1, nCF = -1, nSVG = -1;
};

class TQvActiveSyntax : public TQvSyntaxHost {
public:
    enum TSide { sideUI = 0, sideThread = 1 };

    TQvActiveSyntax() = default;
    ~TQvActiveSyntax() override;
    TQvActiveSyntax(const TQvActiveSyntax&) = delete;
    TQvActiveSyntax& operator=(const TQvActiveSyntax&) = delete;

    // ---- Definition slots (the reader installs through these) ----
    TQvCustomMemoStyles* SyntaxStyles() const override { return FUI.Styles; }
    void SetSyntaxStyles(TQvCustomMemoStyles* styles) override;
    TQvCustomMemoStyles* SyntaxStylesThread() const { return FThread.Styles; }
    void SetSyntaxStylesThread(TQvCustomMemoStyles* styles) override;
    void FreeSyntaxStyles() override;

    TQvCustomMemoStyles* HtmlStyle() const { return FHtmlStyle; }
    void SetHtmlStyle(TQvCustomMemoStyles* s) override { SetSlot(FHtmlStyle, s); }
    void SetHtmlStyleASP(TQvCustomMemoStyles* s) override { SetSlot(FHtmlStyleASP, s); }
    void SetHtmlStylePHP(TQvCustomMemoStyles* s) override { SetSlot(FHtmlStylePHP, s); }
    void SetHtmlStyleJS(TQvCustomMemoStyles* s) override { SetSlot(FHtmlStyleJS, s); }
    void SetHtmlStyleVB(TQvCustomMemoStyles* s) override { SetSlot(FHtmlStyleVB, s); }
    void SetHtmlStyleCSS(TQvCustomMemoStyles* s) override { SetSlot(FHtmlStyleCSS, s); }
    void SetHtmlStyleCF(TQvCustomMemoStyles* s) override { SetSlot(FHtmlStyleCF, s); }
    void SetHtmlStyleSVG(TQvCustomMemoStyles* s) override { SetSlot(FHtmlStyleSVG, s); }
    void SetHtmlStyleHyperscript(TQvCustomMemoStyles* s) override { SetSlot(FHtmlStyleHyperscript, s); }
    TQvCustomMemoStyles* HtmlThreadStyle() const { return FHtmlThreadStyle; }
    void SetHtmlThreadStyle(TQvCustomMemoStyles* s) { SetSlot(FHtmlThreadStyle, s); }
    // The slot of an embedded kind (scASP .. scHyperscript); none for other kinds.
    TQvCustomMemoStyles* Slot(TScriptType kind) const;

    // ---- Editor flags the reader and the scanner use ----
    bool HtmlMultiSyntax() const override { return FHtmlMultiSyntax; }
    void SetHtmlMultiSyntax(bool v) override { FHtmlMultiSyntax = v; }
    bool IsHtml() const override { return FHtml; }
    void SetIsHtml(bool v) override;
    void SetCaseSensitive(bool v) override { FCaseSensitive = v; }
    void SetTagsCaseSensitive(bool v) override { FTagsCaseSensitive = v; ++FGeneration; }
    void SetUrlAware(bool v) override { FUrlAware = v; }
    void SetXML(bool v) override { FXML = v; }
    void SetAutoCompletionShowImages(bool v) override { FAutoCompletionShowImages = v; }
    void SetASPLanguage(const QString& fileName) override;

    bool FHtml = false, FHtmlMultiSyntax = false, FXML = false, FisDefault = false;
    bool FCaseSensitive = false, FTagsCaseSensitive = false, FUrlAware = false, FAutoCompletionShowImages = false;
    int FASPXLanguage = 0;  // 2: script blocks without a language are VBScript
    TColor FInTagHighlightColor = 0, FInTagHighlightColor2 = 0, FInTagHighlightColor3 = 0;
    TRTFTableRanges FRTFTableRanges;
    void ResetRtfTableRanges();

    // ---- Switching (the scanner calls these; the UI side takes the style lock) ----
    TQvSyntaxSide& Side(TSide side) { return side == sideUI ? FUI : FThread; }
    // Switches the side's active definition for an embedded kind; answers the definition now in force.
    TQvCustomMemoStyles* SetScriptStylePointer(TSide side, TScriptType scType, TStyle& aStyle, bool bSetOld);
    // Sets the side's parent definition from aStyle.Properties.ScriptTypeOld.
    void SetScriptStylePointerOld(TSide side, const TStyle& aStyle);
    TQvCustomMemoStyles* SetHtmlThreadStylePointer(TScriptType scType, TStyle& aStyle, bool bSetOld) {
        return SetScriptStylePointer(sideThread, scType, aStyle, bSetOld);
    }
    void SetHtmlThreadStylePointerOld(const TStyle& aStyle) { SetScriptStylePointerOld(sideThread, aStyle); }
    TQvCustomMemoStyles* SelectScriptStyles(TScriptType scType, TStyle& aStyle, bool bSetOld) {
        return SetScriptStylePointer(sideUI, scType, aStyle, bSetOld);
    }
    void RestoreScriptStyles(const TStyle& aStyle) { SetScriptStylePointerOld(sideUI, aStyle); }
    // The definition for an embedded kind: kinds 1-6, 8, 9 their slot, 0 and 7 the HTML definition, others (and
    // empty slots) the main definition.
    TQvCustomMemoStyles* StyleOfBlockKind(int kind) const;

    // ---- The style lock (guards the UI side's switches and the code-explorer request) ----
    void LockStyles() { FStyleLock.lock(); }
    void UnlockStyles() { FStyleLock.unlock(); }
    std::recursive_mutex& StyleMutex() { return FStyleLock; }

    // ---- Analysis requests; each setter calls OnRestartCounter with the counters to zero ----
    enum TCounter { cntCode = 1, cntTodo = 2, cntSpell = 4, cntTag = 8, cntFold = 16 };
    std::function<void(int counters)> OnRestartCounter;
    std::atomic<bool> FClosing{false};
    std::atomic<bool> FUpdate{false}, FUpdateCodeExplorer{false}, FUpdateSpelling{false};
    std::atomic<bool> FUpdateCodeExplorerTags{false}, FUpdateFolding{false};
    void SetUpdateMemo(bool v) { FUpdate = v; }
    void SetUpdateCodeExplorer(bool v);
    void SetUpdateSpelling(bool v);
    void SetUpdateCodeExplorerTags(bool v);
    void SetUpdateFolding(bool v);

    // Changes whenever a slot or the tag case changes, so that scanners drop what they derived from definitions.
    int Generation() const { return FGeneration.load(std::memory_order_acquire); }

    // The tag word around column c (0-based caret before character c + 1) of a line; start gets its 0-based left
    // edge. Empty when c lies beyond the line's end.
    static QString TagWordAt(const QString& line, int c, int& start);

private:
    void SetSlot(TQvCustomMemoStyles*& slot, TQvCustomMemoStyles* s);
    void SwitchTo(TQvSyntaxSide& sd, TQvCustomMemoStyles* x, TScriptType k, TStyle& aStyle);

    TQvSyntaxSide FUI, FThread;
    TQvCustomMemoStyles* FHtmlStyle = nullptr;
    TQvCustomMemoStyles* FHtmlStyleASP = nullptr;
    TQvCustomMemoStyles* FHtmlStylePHP = nullptr;
    TQvCustomMemoStyles* FHtmlStyleJS = nullptr;
    TQvCustomMemoStyles* FHtmlStyleVB = nullptr;
    TQvCustomMemoStyles* FHtmlStyleCSS = nullptr;
    TQvCustomMemoStyles* FHtmlStyleCF = nullptr;
    TQvCustomMemoStyles* FHtmlStyleSVG = nullptr;
    TQvCustomMemoStyles* FHtmlStyleHyperscript = nullptr;
    TQvCustomMemoStyles* FHtmlThreadStyle = nullptr;
    std::recursive_mutex FStyleLock;
    std::atomic<int> FGeneration{0};
};
