// Definition slots, per-side switching of embedded languages, freeing and the analysis request flags.
#include "QvMemoControl/syntax/QvActiveSyntax.h"

#include <set>

// Holds the syntax definitions in use and switches a scanning side between them as the scan enters
// and leaves embedded languages. SetScriptStylePointer picks a slot for a script kind and writes
// the kind in force and its parent kind into the line state; SetScriptStylePointerOld rebuilds the
// parent pointer from that state, so a scan can resume at any line. The user-interface side
// switches under the recursive style lock, the thread side without it. Storing a slot moves the
// generation number, which scanners compare to drop derived data. The analysis setters record a
// request and name the counters to restart.
void TQvSyntaxSide::Forget(const TQvCustomMemoStyles* d)
{
    // Kinds are keyed by address, so an entry left behind would pass its kind to a new definition
    // allocated at the same place. erase already answers the next element, hence the step forward
    // only when nothing is erased.
    for (auto it = FTypes.begin(); it != FTypes.end();)
        it = it->first == d ? FTypes.erase(it) : it + 1;
    if (Styles == d) Styles = nullptr;
    if (OldStyles == d) OldStyles = nullptr;
    if (SVGBackup == d) SVGBackup = nullptr;
}

TQvActiveSyntax::~TQvActiveSyntax()
{
    FreeSyntaxStyles();
    delete FHtmlStyleHyperscript;  // not freed by FreeSyntaxStyles; the owner of the slots releases it
}

// The definition that was in the slot is not deleted here. The generation moves even when the same
// pointer is stored again.
void TQvActiveSyntax::SetSlot(TQvCustomMemoStyles*& slot, TQvCustomMemoStyles* s)
{
    slot = s;
    ++FGeneration;
}

void TQvActiveSyntax::SetSyntaxStyles(TQvCustomMemoStyles* styles)
{
    if (FClosing) return;
    std::lock_guard g(FStyleLock);
    FUI.Styles = styles;
    ++FGeneration;
}

void TQvActiveSyntax::SetSyntaxStylesThread(TQvCustomMemoStyles* styles)
{
    if (FClosing) return;
    FThread.Styles = styles;
    ++FGeneration;
}

void TQvActiveSyntax::SetIsHtml(bool v)
{
    FHtml = v;
    // The tag colours are copied from the active definition at this moment; with none installed
    // the earlier colours stay, so install the definition first.
    if (FUI.Styles) {
        FInTagHighlightColor = FUI.Styles->HTMLTagHighlightColor1;
        FInTagHighlightColor2 = FUI.Styles->HTMLTagHighlightColor2;
        FInTagHighlightColor3 = FUI.Styles->HTMLTagHighlightColor3;
    }
}

void TQvActiveSyntax::SetASPLanguage(const QString& fileName)
{
    // "page.aspx.vb" gives 2 and "page.aspx" gives 0; the letters count anywhere in the name
    // passed, folders included.
    FASPXLanguage = fileName.contains(QLatin1String("vb"), Qt::CaseInsensitive) ? 2 : 0;
}

void TQvActiveSyntax::ResetRtfTableRanges()
{
    auto& r = FRTFTableRanges;
    r.nASP = r.nPHP = r.nJS = r.nVB = r.nCSS = r.nCF = -1;
}

TQvCustomMemoStyles* TQvActiveSyntax::Slot(TScriptType kind) const
{
    switch (kind) {
    case scASP: return FHtmlStyleASP;
    case scPHP: return FHtmlStylePHP;
    case scJS: return FHtmlStyleJS;
    case scVB: return FHtmlStyleVB;
    case scCSS: return FHtmlStyleCSS;
    case scCF: return FHtmlStyleCF;
    case scSVG: return FHtmlStyleSVG;
    case scHyperscript: return FHtmlStyleHyperscript;
    default: return nullptr;
    }
}

TQvCustomMemoStyles* TQvActiveSyntax::StyleOfBlockKind(int kind) const
{
    TQvCustomMemoStyles* r = nullptr;
    if (kind == scNone || kind == scHtml)
        r = FHtmlStyle;
    else if (kind >= scASP && kind <= scHyperscript)
        r = Slot(TScriptType(kind));
    // An empty slot falls back to what the user-interface side has active, which may itself be an
    // embedded definition while that side stands in a script.
    return r ? r : FUI.Styles;
}

// Callers set OldStyles first, because the parent kind is read from it. It is read before x gets
// its new kind, so the result holds even when x is the parent; with no parent, ScriptTypeOld keeps
// its value.
void TQvActiveSyntax::SwitchTo(TQvSyntaxSide& sd, TQvCustomMemoStyles* x, TScriptType k, TStyle& aStyle)
{
    sd.Styles = x;
    if (sd.OldStyles) aStyle.Properties.ScriptTypeOld = sd.TypeOf(sd.OldStyles);
    sd.SetTypeOf(x, k);
}

TQvCustomMemoStyles* TQvActiveSyntax::SetScriptStylePointer(TSide side, TScriptType scType, TStyle& aStyle,
                                                            bool bSetOld)
{
    TQvSyntaxSide& sd = Side(side);
    std::unique_lock<std::recursive_mutex> g(FStyleLock, std::defer_lock);
    if (side == sideUI) g.lock();
    if (!(FHtml && FHtmlMultiSyntax)) return sd.Styles;
    TQvCustomMemoStyles* const current = sd.Styles;
    // Read before any switch, since ScriptType is overwritten on the way out.
    const bool inSvg = aStyle.Properties.ScriptType == scSVG;
    auto htmlInsideSvg = [&] {
        sd.OldStyles = FHtmlStyle;
        if (FHtmlStyleSVG) {
            sd.Styles = FHtmlStyleSVG;
            sd.SetTypeOf(FHtmlStyleSVG, scSVG);
        }
    };
    switch (scType) {
    case scASP: case scPHP: case scCF: case scHyperscript: {
        TQvCustomMemoStyles* slot = Slot(scType);
        if (slot && slot != current) {
            if (bSetOld) sd.OldStyles = current;
            SwitchTo(sd, slot, scType, aStyle);
        }
        break;
    }
    case scJS: case scCSS: case scVB: {
        TQvCustomMemoStyles* slot = Slot(scType);
        if (slot && slot != current) {
            if (inSvg) {
                sd.Styles = slot;
                sd.OldStyles = FHtmlStyleSVG;
                // Inside SVG the script slot is registered as scSVG on this side, so the state
                // written at the end still says scSVG, and the old kind leads back to the SVG
                // definition.
                sd.SetTypeOf(slot, scSVG);
                aStyle.Properties.ScriptTypeOld = scSVG;
            } else if (scType == scVB) {
                // VBScript records the current definition as its parent whatever bSetOld says.
                sd.OldStyles = current;
                aStyle.Properties.ScriptTypeOld = sd.TypeOf(current);
                sd.Styles = slot;
                sd.SetTypeOf(slot, scType);
            } else {
                if (bSetOld) sd.OldStyles = current;
                SwitchTo(sd, slot, scType, aStyle);
            }
        }
        break;
    }
    case scHtml:
        if (inSvg)
            htmlInsideSvg();
        else if (FHtmlStyle && FHtmlStyle != current) {
            if (bSetOld) sd.OldStyles = nullptr;
            sd.Styles = FHtmlStyle;
            aStyle.Properties.ScriptTypeOld = scNone;
            sd.SetTypeOf(FHtmlStyle, scHtml);
        }
        break;
    case scSVG:
        if (FHtmlStyleSVG && FHtmlStyleSVG != current) {
            if (bSetOld) sd.OldStyles = FHtmlStyle;
            sd.Styles = FHtmlStyleSVG;
            if (sd.OldStyles) aStyle.Properties.ScriptTypeOld = scHtml;
            sd.SetTypeOf(FHtmlStyleSVG, scSVG);
        }
        break;
    default:
        if (inSvg)
            htmlInsideSvg();
        else if (sd.OldStyles) {
            // A kind without a case of its own, such as scNone, means leaving the section: back to
            // the parent if there is one, otherwise to the HTML definition.
            sd.Styles = sd.OldStyles;
            aStyle.Properties.ScriptTypeOld = sd.TypeOf(sd.OldStyles);
        } else {
            sd.Styles = FHtmlStyle;
            sd.OldStyles = nullptr;
            aStyle.Properties.ScriptTypeOld = scNone;
            sd.SetTypeOf(FHtmlStyle, scHtml);
        }
        break;
    }
    // The kind is taken from the definition in force, not from scType. If scPHP is asked for and
    // its slot is empty, nothing was switched and the state keeps describing the definition still
    // active.
    aStyle.Properties.ScriptType = sd.Styles ? sd.TypeOf(sd.Styles) : scNone;
    return sd.Styles;
}

void TQvActiveSyntax::SetScriptStylePointerOld(TSide side, const TStyle& aStyle)
{
    TQvSyntaxSide& sd = Side(side);
    std::unique_lock<std::recursive_mutex> g(FStyleLock, std::defer_lock);
    if (side == sideUI) g.lock();
    if (!(FHtml && FHtmlMultiSyntax)) return;
    const TScriptType k = aStyle.Properties.ScriptTypeOld;
    TQvCustomMemoStyles* d = nullptr;
    if (k == scHtml)
        d = FHtmlStyle;
    else if (k >= scASP && k <= scHyperscript && k != scHtml)
        d = Slot(k);
    else {
        sd.OldStyles = nullptr;
        return;
    }
    // An empty slot leaves the earlier parent in place, whereas a kind outside the embedded range
    // clears it above.
    if (d && d != sd.OldStyles) sd.OldStyles = d;
}

void TQvActiveSyntax::FreeSyntaxStyles()
{
    std::lock_guard g(FStyleLock);
    // Every definition the editor holds goes once, whichever pointers name it: the main one, the embedded slots
    // (one definition may fill two) and what the two scanning sides point at. A side the scanner has switched
    // into a script section points at a slot, and its parent at the HTML definition, so neither side's pointer
    // alone tells which is the main definition. The Hyperscript slot is the destructor's.
    std::set<TQvCustomMemoStyles*> held;
    for (TQvCustomMemoStyles* p : {FUI.Styles, FUI.OldStyles, FUI.SVGBackup, FThread.Styles, FThread.OldStyles,
                                   FThread.SVGBackup, FHtmlStyle, FHtmlStyleASP, FHtmlStylePHP, FHtmlStyleJS,
                                   FHtmlStyleVB, FHtmlStyleCSS, FHtmlStyleCF, FHtmlStyleSVG})
        if (p && p != FHtmlStyleHyperscript) held.insert(p);
    FHtmlStyle = FHtmlStyleASP = FHtmlStylePHP = FHtmlStyleJS = FHtmlStyleVB = FHtmlStyleCSS = FHtmlStyleCF =
        FHtmlStyleSVG = nullptr;
    // The thread style is dropped only when it names a definition about to be deleted. Like the
    // slots and both sides, it is cleared before the first delete.
    if (FHtmlThreadStyle && held.count(FHtmlThreadStyle)) FHtmlThreadStyle = nullptr;
    FUI = TQvSyntaxSide{};
    FThread = TQvSyntaxSide{};
    for (TQvCustomMemoStyles* p : held) {
        try { delete p; } catch (...) {}
    }
    ++FGeneration;
}

void TQvActiveSyntax::SetUpdateCodeExplorer(bool v)
{
    // The callback runs with the lock held; the mutex is recursive, so it may take the lock again
    // on this thread.
    std::lock_guard g(FStyleLock);
    FUpdateCodeExplorer = v;
    if (OnRestartCounter) OnRestartCounter(cntCode | cntTodo);
}

void TQvActiveSyntax::SetUpdateSpelling(bool v)
{
    FUpdateSpelling = v;
    if (OnRestartCounter) OnRestartCounter(cntSpell);
}

void TQvActiveSyntax::SetUpdateCodeExplorerTags(bool v)
{
    if (FClosing) return;
    FUpdateCodeExplorerTags = v;
    if (OnRestartCounter) OnRestartCounter(cntTag);
}

void TQvActiveSyntax::SetUpdateFolding(bool v)
{
    FUpdateFolding = v;
    if (OnRestartCounter) OnRestartCounter(cntFold);
}

namespace {
bool IsTagWordChar(QChar ch, bool leftSide)
{
    static const QString stop = QStringLiteral(" \t()[]{},.;+-/\\!&*#$\"");
    if (stop.contains(ch)) return false;
    if (leftSide ? ch == u'<' : ch == u'>') return false;
    return true;
}
}  // namespace

// For "<div class" and c = 2 the right walk ends at 3 and the left walk reaches "<" at 0, which
// gives "<div" with start 0. In "<div>" the closing ">" is taken in as well.
QString TQvActiveSyntax::TagWordAt(const QString& line, int c, int& start)
{
    start = 0;
    const int n = int(line.size());
    if (c < 0 || c > n || n == 0) return QString();
    // On a blank or at the line's end the caret belongs to the character before it; at column 0 on
    // a blank there is none.
    int a = (c < n && line[c] != u' ') ? c : c - 1;
    if (a < 0) return QString();
    if (line[a] == u'<' && a + 1 < n) ++a;
    // Right edge.
    int r = a;
    bool endsAtGt = false;
    for (int j = a; j < n; ++j) {
        const QChar ch = line[j];
        if (ch == u'>') { r = j; endsAtGt = true; break; }
        if (ch == u'=') {
            // The walk has already run over "<?" here, so the edge goes back before it: in "a<?=b"
            // with c = 0 it returns from 2 to 0, and the word is "a".
            if (j >= 2 && line[j - 2] == u'<' && (line[j - 1] == u'?' || line[j - 1] == u'%')) r = j - 3;
            break;
        }
        if (!IsTagWordChar(ch, false)) break;
        r = j;
    }
    // Left edge.
    int l = a;
    for (int steps = 0, j = a - 1; j >= 0 && steps < c; --j, ++steps) {
        const QChar ch = line[j];
        if (ch == u'=' && j >= 2 && line[j - 2] == u'<' && (line[j - 1] == u'?' || line[j - 1] == u'%')) {
            l = j - 2;
            break;
        }
        if (endsAtGt && (ch == u'%' || ch == u'?')) { l = j; break; }
        if (ch == u'<') { l = j; break; }
        if (!IsTagWordChar(ch, true)) break;
        l = j;
    }
    // Happens when the caret stands in the opener itself: "<?=x" with c = 1 sets r to -1.
    if (r < l) return QString();
    start = l;
    return line.mid(l, r - l + 1);
}
