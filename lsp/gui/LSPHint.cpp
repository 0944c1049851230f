/*
 * Shows a hover popup over the memo editor: Markdown texts turned into HTML in a label, a row of
 * links below them, and an options menu that chooses which kinds of link appear. The text setters
 * only store their strings; UpdateHint does the rendering, so it has to be called after them. It
 * takes colours from the editor's styles, builds the HTML, sizes the window and hands the menu's
 * check marks to the editor's settings handler. Links go through LinkClick, either to the URL
 * opener or back to the editor. Keys and wheel turns are passed to the parent memo, and releasing
 * a key closes the popup.
 */
#include "lsp/gui/LSPHint.h"

#include "QvMemoControl/control/QvMemoFull.h"
#include "QvMemoControl/syntax/QvMemoStyles.h"
#include "platform/ColorMath.h"
#include "platform/VirtualKeys.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QRegularExpression>
#include <QToolButton>
#include <QUrl>

#include <cmark-gfm.h>

#include <cmath>
#include <cstdlib>

namespace {

// The popup's colour mix: percent x 2.55 rounded in double precision (40 gives 102, 60 gives 153, 90 gives 229).
TColor HintMix(TColor A, TColor B, int Percent) { return BlendColorsPercent(A, B, Percent); }

// The colour is resolved to plain RGB before its parts are taken. Each part is padded to two hex
// digits: red 10, green 160, blue 255 gives "#0AA0FF".
QString HtmlColor(TColor c)
{
    c = ColorToRGB(c);
    return QStringLiteral("#%1%2%3")
        .arg(Colors::RedOf(c), 2, 16, QLatin1Char('0'))
        .arg(Colors::GreenOf(c), 2, 16, QLatin1Char('0'))
        .arg(Colors::BlueOf(c), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QColor ToQColor(TColor c) { return ColorToQColor(c); }

// Qt's rich text ignores <font bgcolor>: every font tag of the finished HTML becomes a span with a style.
QString FontTagsToSpans(const QString& Html)
{
    // Matches only lower-case attribute names with double-quoted values, the form
    // MarkdownToHintHtml writes. For example, bgcolor="#FFFFFF" color="#202020" becomes the style
    // "background-color:#FFFFFF; color:#202020".
    static const QRegularExpression tag(QStringLiteral("<font((?:\\s+[a-z]+=\"[^\"]*\")*)\\s*>"));
    static const QRegularExpression attr(QStringLiteral("([a-z]+)=\"([^\"]*)\""));
    QString out;
    out.reserve(Html.size() + Html.size() / 4);
    qsizetype last = 0;
    for (auto it = tag.globalMatch(Html); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(Html).mid(last, m.capturedStart() - last);
        QStringList style;
        for (auto a = attr.globalMatch(m.captured(1)); a.hasNext();) {
            const auto am = a.next();
            const QString name = am.captured(1), value = am.captured(2);
            if (name == QLatin1String("bgcolor")) style << QStringLiteral("background-color:") + value;
            else if (name == QLatin1String("color")) style << QStringLiteral("color:") + value;
            else if (name == QLatin1String("name")) style << QStringLiteral("font-family:") + value;
        }
        // A span is written even if no attribute was recognised, because every closing font tag is
        // turned into a closing span below and the pairs must still match.
        out += QStringLiteral("<span style=\"") + style.join(QStringLiteral("; ")) + QStringLiteral("\">");
        last = m.capturedEnd();
    }
    out += QStringView(Html).mid(last);
    out.replace(QStringLiteral("</font>"), QStringLiteral("</span>"));
    return out;
}

void ReplaceFirst(QString& s, const QString& what, const QString& with)
{
    const qsizetype i = s.indexOf(what);
    if (i >= 0) s.replace(i, what.size(), with);
}

// One row for each link kind. kKinds is indexed by TLinkKind, so its rows must stay in the order
// of that enum. Designed is the check mark the constructor sets; Default is the value UpdateHint
// offers to the settings handler. They can differ: Actions starts checked, but becomes unchecked
// at the first UpdateHint if a handler is set and leaves the offered value alone.
struct TKindInfo {
    const char* Caption;
    const char* Setting;
    bool Designed;   // the designed check mark
    bool Default;    // the setting's default
    int CaptionKey;  // [Misc]
};
// Menu order. Caption keys follow the kinds' order of the settings table (References, Rename, Highlight last).
constexpr TKindInfo kKinds[TLSPHoverHintForm::lkCount] = {
    {"Actions", "Link-Action", true, false, 16010},
    {"Definition", "Link-Definition", true, true, 16011},
    {"Type definition", "Link-TypeDefinition", false, false, 16012},
    {"Declaration", "Link-Declaration", false, false, 16013},
    {"Implementation", "Link-Implementation", false, false, 16014},
    {"Highlight", "Link-Highlight", true, true, 16017},
    {"References", "Link-References", true, true, 16015},
    {"Rename", "Link-Rename", true, true, 16016},
};
// The order the options are read and written in.
constexpr TLSPHoverHintForm::TLinkKind kSettingOrder[] = {
    TLSPHoverHintForm::lkActions, TLSPHoverHintForm::lkDefinition, TLSPHoverHintForm::lkTypeDefinition,
    TLSPHoverHintForm::lkDeclaration, TLSPHoverHintForm::lkImplementation, TLSPHoverHintForm::lkReferences,
    TLSPHoverHintForm::lkRename, TLSPHoverHintForm::lkHighlight};

// The menu item a link's target is governed by; -1 for a target that is always shown.
int KindOfLink(const QString& LinkType)
{
    // The comparison is exact and case-sensitive. Two targets, Highlight and ClearHL, share one
    // menu item, so they are shown or hidden together.
    static const struct { const char* Type; TLSPHoverHintForm::TLinkKind Kind; } map[] = {
        {"Action", TLSPHoverHintForm::lkActions}, {"Definition", TLSPHoverHintForm::lkDefinition},
        {"TypeDefinition", TLSPHoverHintForm::lkTypeDefinition},
        {"Implementation", TLSPHoverHintForm::lkImplementation},
        {"Declaration", TLSPHoverHintForm::lkDeclaration}, {"References", TLSPHoverHintForm::lkReferences},
        {"Rename", TLSPHoverHintForm::lkRename}, {"Highlight", TLSPHoverHintForm::lkHighlight},
        {"ClearHL", TLSPHoverHintForm::lkHighlight}};
    for (const auto& m : map)
        if (LinkType == QLatin1String(m.Type)) return m.Kind;
    return -1;
}

}  // namespace

TLSPHoverHintForm::TLSPHoverHintForm(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    // A tool-tip window: showing it never activates it, so the editor keeps the focus (its focus loss would close
    // the popup); keys that do reach the popup (sent to it, or to its label) still go on to the editor.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    // Qt holds back the resize event of a hidden widget until it is shown, so resizeEvent does not
    // run here, before FOptions exists.
    resize(620, 193);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    FLabel = new QLabel(this);
    FLabel->setTextFormat(Qt::RichText);
    FLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    FLabel->setFocusPolicy(Qt::NoFocus);
    FLabel->setAutoFillBackground(true);
    FLabel->setWordWrap(false);
    FLabel->move(16, 16);
    // The label does not open external links itself (Qt's default), so each click arrives here and
    // LinkClick decides what the target may do. Turning on setOpenExternalLinks would bypass that
    // check.
    connect(FLabel, &QLabel::linkActivated, this, [this](const QString& href) { LinkClick(href); });
    FOptions = new QToolButton(this);
    FOptions->setFixedSize(22, 22);
    FOptions->setFocusPolicy(Qt::NoFocus);
    FOptions->setAutoRaise(true);
    connect(FOptions, &QToolButton::clicked, this, [this] { OptionsClick(); });
    FMenu = new QMenu(this);
    QFont mf(QStringLiteral("Segoe UI"));
    mf.setPixelSize(15);
    FMenu->setFont(mf);
    for (int i = 0; i < lkCount; ++i) {
        QAction* a = FMenu->addAction(QString::fromLatin1(kKinds[i].Caption));
        a->setCheckable(true);
        a->setChecked(kKinds[i].Designed);
        // Every item toggles, Highlight too, so its links can be hidden like the others.
        connect(a, &QAction::triggered, this, [this] { UpdateHint(false, 0); });
        FItems[size_t(i)] = a;
    }
    connect(FMenu, &QMenu::aboutToShow, this, [this] { MenuAboutToShow(); });
    // The label and the button are filtered so that keys sent to them reach PreviewKey too, not
    // only those sent to the popup itself.
    FLabel->installEventFilter(this);
    FOptions->installEventFilter(this);
    SetBackgroundColor(clWhite);
}

// The popup is a window of its own but keeps the editor as its parent. The result is null without
// a parent or with one of another class, so callers have to test it.
TQvCustomMemo* TLSPHoverHintForm::Memo() const { return qobject_cast<TQvCustomMemo*>(parentWidget()); }

QString TLSPHoverHintForm::LinkSettingKey(TLinkKind Kind) { return QString::fromLatin1(kKinds[Kind].Setting); }

std::function<void(const QUrl&)>& TLSPHoverHintForm::UrlOpener()
{
    // One opener is shared by all popups. The caller gets a reference and can replace it; an empty
    // function turns the opening of web addresses off, since LinkClick tests it first.
    static std::function<void(const QUrl&)> opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return opener;
}

// Takes the family and style strategy from the editor but the size from the application font, so
// zooming the editor's own font does not scale the popup.
void TLSPHoverHintForm::AdoptEditorFont()
{
    TQvCustomMemo* memo = Memo();
    if (!memo) return;
    const QFont ef = memo->font();
    const QFont af = QApplication::font();
    QFont f = font();
    // This runs from each text setter and again from UpdateHint; returning early when nothing
    // differs avoids laying the label out anew each time.
    if (f.family() == ef.family() && f.pointSizeF() == af.pointSizeF()) return;
    f.setFamily(ef.family());
    // A font sized in pixels reports a point size of -1, which setPointSizeF does not accept, so
    // the pixel size is copied instead.
    if (af.pointSizeF() > 0) f.setPointSizeF(af.pointSizeF());
    else f.setPixelSize(af.pixelSize());
    f.setStyleStrategy(ef.styleStrategy());
    setFont(f);
    FLabel->setFont(f);
}

// Stores the Markdown source only; as with the other two texts, the label changes at the next
// UpdateHint.
void TLSPHoverHintForm::SetTitle(const QString& s)
{
    AdoptEditorFont();
    FTitle = s;
}

void TLSPHoverHintForm::SetDetails(const QString& s)
{
    AdoptEditorFont();
    FDetails = s;
}

void TLSPHoverHintForm::SetDocumentation(const QString& s)
{
    AdoptEditorFont();
    FDocumentation = s;
}

// The label gets the colour itself, the popup around it a mix with silver, which shows as a frame.
// FBackgroundColor is also the base of the tints in MarkdownToHintHtml, so it has to be set before
// the text is converted.
void TLSPHoverHintForm::SetBackgroundColor(TColor Value)
{
    FBackgroundColor = Value;
    QPalette lp = FLabel->palette();
    lp.setColor(QPalette::Window, ToQColor(Value));
    FLabel->setPalette(lp);
    QPalette p = palette();
    p.setColor(QPalette::Window, ToQColor(HintMix(Value, clSilver, 90)));
    setPalette(p);
}

void TLSPHoverHintForm::SetTextColor(TColor Value)
{
    FTextColor = Value;
    QPalette lp = FLabel->palette();
    lp.setColor(QPalette::WindowText, ToQColor(Value));
    lp.setColor(QPalette::Text, ToQColor(Value));
    FLabel->setPalette(lp);
}

void TLSPHoverHintForm::SetLinkColor(TColor Value)
{
    FLinkColor = Value;
    QPalette lp = FLabel->palette();
    lp.setColor(QPalette::Link, ToQColor(Value));
    FLabel->setPalette(lp);
}

// Returns the HTML as UpdateHint built it, before CompactForQt removes breaks; the label's own
// text can therefore differ.
QString TLSPHoverHintForm::Html() const { return FHtml; }

QString TLSPHoverHintForm::CompactForQt(const QString& Html)
{
    // Qt's rich text puts margins around its blocks already: breaks right after a block's end or right before a
    // block's start would show as empty lines.
    static const QRegularExpression after(
        QStringLiteral("(</(?:p|h[1-6]|pre|ul|ol|li|blockquote)>|<hr ?/?>)(?:<br>)+"));
    // The last character class makes the tag name end there, so "<p" does not match the start of a
    // longer name. Together the two patterns turn "</p><br><br><p>" into "</p><p>" and
    // "text<br><p>" into "text<p>".
    static const QRegularExpression before(QStringLiteral("(?:<br>)+(<(?:p|h[1-6]|pre|ul|ol|li|blockquote|hr)[ >/])"));
    QString s = Html;
    s.replace(after, QStringLiteral("\\1"));
    s.replace(before, QStringLiteral("\\1"));
    return s;
}

QString TLSPHoverHintForm::MarkdownToHintHtml(const QString& Text, bool bDiagnostics, int kind) const
{
    // Entities stay for CommonMark, which turns "&lt;T&gt;" into the text "<T>"; raw HTML is dropped (safe mode).
    const QByteArray utf8 = Text.toUtf8();
    // cmark returns a buffer allocated with malloc that the caller owns. It is copied into a
    // QString first and then released with free, not delete.
    char* rendered = cmark_markdown_to_html(utf8.constData(), size_t(utf8.size()), CMARK_OPT_DEFAULT);
    QString s = QString::fromUtf8(rendered);
    std::free(rendered);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    s.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // Only the first match is removed in each of these two steps; later code spans and blocks keep
    // their break.
    ReplaceFirst(s, QStringLiteral("</code><br>"), QStringLiteral("</code>"));
    ReplaceFirst(s, QStringLiteral("</code></pre><br>"), QStringLiteral("</code></pre>"));
    // Adds a second break after each paragraph. "a", an empty line and "b" come from cmark as two
    // paragraphs, each followed by a line feed, so each now ends in "</p><br><br>", the ending
    // UpdateHint looks for before it adds the links.
    s.replace(QStringLiteral("</p>"), QStringLiteral("</p><br>"));
    if (bDiagnostics) {
        TColor paragraph = FBackgroundColor;
        // Kinds 1 to 4 pick the editor's line colour for error, warning, information and hint.
        // With another kind, or without a memo, the paragraph keeps the plain background colour.
        if (const TQvCustomMemo* memo = Memo(); memo && kind >= 1 && kind <= 4) {
            const TColor line = kind == 1   ? memo->ErrorLineColor()
                                : kind == 2 ? memo->WarningLineColor()
                                : kind == 3 ? memo->InformationLineColor()
                                            : memo->HintLineColor();
            paragraph = HintMix(FBackgroundColor, line, 60);
        }
        // Light text on a dark tint, dark text on a light one: the light grey alone was unreadable on the tint a
        // white popup gives.
        const TColor rgb = ColorToRGB(paragraph);
        // The weights add up to 1000, so the result stays within 0 to 255. Red 200, green 60, blue
        // 60 gives 101860 / 1000 = 101, not above 140, so the ink is light; white gives 255 and
        // dark ink.
        const int luma = (Colors::RedOf(rgb) * 299 + Colors::GreenOf(rgb) * 587 + Colors::BlueOf(rgb) * 114) / 1000;
        const QString ink = luma > 140 ? QStringLiteral("#202020") : QStringLiteral("#e0e0e0");
        s.replace(QStringLiteral("<p>"), QStringLiteral("<p><font bgcolor=\"") + HtmlColor(paragraph) +
                                             QStringLiteral("\" color=\"") + ink + QStringLiteral("\">"));
        s.replace(QStringLiteral("</p>"), QStringLiteral("</font></p>"));
    }
    const TColor code = HintMix(FBackgroundColor, Colors::Rgb(0xB4, 0xA0, 0x8C), 40);
    // "<code class=...>" loses its attributes; a tag without its ">" ends the scan.
    for (qsizetype i = s.indexOf(QStringLiteral("<code ")); i >= 0; i = s.indexOf(QStringLiteral("<code "), i + 1)) {
        const qsizetype close = s.indexOf(QLatin1Char('>'), i);
        if (close < 0) break;
        // i + 5 is the position just after "<code", so everything up to the ">" goes and "<code>"
        // is left. The replacement below looks for exactly that text and would miss a tag that
        // still had its language class.
        s.remove(i + 5, close - (i + 5));
    }
    s.replace(QStringLiteral("<code>"), QStringLiteral("<code><font bgcolor=\"") + HtmlColor(code) +
                                            QStringLiteral("\" color=\"#202020\" name=\"Consolas\">"));
    s.replace(QStringLiteral("</code>"), QStringLiteral("</font></code>"));
    s.replace(QStringLiteral("<em>"), QStringLiteral("<em><font color=\"#728fce\">"));
    s.replace(QStringLiteral("</em>"), QStringLiteral("</font></em>"));
    // Has to be the last step, since it converts the font tags that all the replacements above put
    // in.
    return FontTagsToSpans(s);
}

// The order matters: settings come first because they decide which links appear, then font and
// colours because the conversion mixes its tints from them, then the HTML, and the size last
// because it depends on the finished text.
void TLSPHoverHintForm::UpdateHint(bool bDiagnostics, int kind)
{
    TQvCustomMemo* memo = Memo();
    // An earlier call may have turned wrapping on. It is switched off so that adjustSize below
    // measures the natural width of the new text.
    FLabel->setWordWrap(false);
    if (!FInitialized) {
        if (memo && memo->OnGetToolbarImages) {
            QObject* images = nullptr;
            memo->OnGetToolbarImages(this, images);
            // The image source is known only as a QObject, so its Image method is called by name.
            // If it has no such invokable method, or the image is null, the button simply stays
            // without an icon. The direct connection runs the call at once, which the return value
            // needs.
            QImage img;
            if (images &&
                QMetaObject::invokeMethod(images, "Image", Qt::DirectConnection, Q_RETURN_ARG(QImage, img),
                                          Q_ARG(int, 75), Q_ARG(int, 0)) &&
                !img.isNull())
                FOptions->setIcon(QIcon(QPixmap::fromImage(img)));
        }
        if (memo && memo->OnMemoReadBooleanSetting)
            for (TLinkKind k : kSettingOrder) {
                // Preset to the default, so a handler that finds nothing stored can leave it
                // untouched.
                bool value = kKinds[k].Default;
                memo->OnMemoReadBooleanSetting(this, QStringLiteral("LSPHover"), LinkSettingKey(k), value,
                                               kKinds[k].Default);
                // setChecked does not emit triggered, so loading the settings does not call
                // UpdateHint again.
                FItems[k]->setChecked(value);
            }
        // Set even if no handler was there, so the editor's handlers must be attached before the
        // first UpdateHint. Later calls do not read the settings again and so keep what the user
        // has toggled.
        FInitialized = true;
    }
    AdoptEditorFont();
    if (memo) {
        // Read on every call, so a changed colour scheme shows at the next update. Without styles,
        // the colours given through the setters stay.
        if (const TQvCustomMemoStyles* st = memo->SyntaxStyles()) {
            SetBackgroundColor(HintMix(st->BkColor, clSilver, 90));
            FTitleColor = st->StringStyle.TextColor;
            SetTextColor(st->TextColor);
            SetLinkColor(st->CommentStyle.TextColor);
        }
    }
    QString html;
    if (!FTitle.isEmpty()) {
        html += MarkdownToHintHtml(FTitle, bDiagnostics, kind);
        // A diagnostic's title serves for one rendering; the next call leaves it out unless
        // SetTitle is called again.
        if (bDiagnostics) FTitle.clear();
    }
    if (!FDetails.isEmpty()) html += MarkdownToHintHtml(FDetails, bDiagnostics, kind);
    if (!FDocumentation.isEmpty() && FDocumentation != QLatin1String("<br>"))
        html += MarkdownToHintHtml(FDocumentation, bDiagnostics, kind);
    // The program writes its own breaks as line feeds; the server's "\n" pairs (code such as printf("a\n"))
    // stay as they are.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    if (!FLinks.empty()) {
        // Sets the links off from the text above. 8 is the length of "<br><br>": text that already
        // ends that way needs nothing more, and with no text at all the links start at the top.
        if (html.size() >= 8 && !html.endsWith(QLatin1String("<br><br>"))) html += QStringLiteral("<br>");
        for (size_t i = 0; i < FLinks.size(); ++i) {
            const TLinkItemRec& link = FLinks[i];
            const int k = KindOfLink(link.HRef);
            if (k >= 0 && !FItems[size_t(k)]->isChecked()) continue;
            // Target and caption are escaped so that a quote or "<" in them cannot end the
            // attribute or start a tag. Qt decodes the target again before it reaches LinkClick.
            html += QStringLiteral("<a href=\"") + link.HRef.toHtmlEscaped() + QStringLiteral("\">") +
                    link.Caption.toHtmlEscaped() + QStringLiteral("</a>");
            // The separator goes by the position in the list, not by which links are shown.
            html += i + 1 < FLinks.size() ? QStringLiteral(" | ") : QStringLiteral("  ");
        }
    }
    FHtml = html;
    FLabel->setText(CompactForQt(html));
    FLabel->adjustSize();
    // At most three quarters of the editor's width, or 600 without an editor. Halves round to the
    // even number: 798 gives 598.5 and so 598, 802 gives 601.5 and so 602.
    const int maxWidth = memo ? int(std::nearbyint(memo->width() * 3 / 4.0)) : 600;
    if (FLabel->width() > maxWidth) {
        // Wrapping goes on before the height is asked for, so the height fits the wrapped text.
        FLabel->setWordWrap(true);
        FLabel->resize(maxWidth, FLabel->heightForWidth(maxWidth));
    }
    // The label sits at 16, 16, so 32 leaves equal margins above and below. The 64 leaves 48 at
    // the right, where the button, 22 wide and 6 from the edge, fits without covering text.
    resize(FLabel->width() + 64, FLabel->height() + 32);
    FOptions->move(width() - 6 - FOptions->width(), height() - 6 - FOptions->height());
    // This is also how a click in the options menu gets saved: the item toggles, triggered calls
    // UpdateHint, and all the check marks are written here.
    if (memo && memo->OnMemoWriteBooleanSetting)
        for (TLinkKind k : kSettingOrder)
            memo->OnMemoWriteBooleanSetting(this, QStringLiteral("LSPHover"), LinkSettingKey(k),
                                            FItems[k]->isChecked());
}

// A slash or a dot marks the target as an address; anything else, such as "Definition", is an
// action name for the editor's handler. "readme.txt" counts as an address but has no scheme, so
// nothing happens.
void TLSPHoverHintForm::LinkClick(const QString& HRef)
{
    if (HRef.contains(QLatin1Char('/')) || HRef.contains(QLatin1Char('.'))) {
        // Only web addresses open: a server's hover must not start programs or open files.
        const QUrl url(HRef, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
            !url.host().isEmpty() && UrlOpener())
            UrlOpener()(url);
        return;
    }
    if (TQvCustomMemo* memo = Memo(); memo && memo->OnMemoLSPHoverLinkAction) memo->OnMemoLSPHoverLinkAction(this, HRef);
}

void TLSPHoverHintForm::OptionsClick()
{
    FMenu->popup(FOptions->mapToGlobal(QPoint(0, FOptions->height() + 1)));
}

void TLSPHoverHintForm::MenuAboutToShow()
{
    TQvCustomMemo* memo = Memo();
    if (!memo || !memo->OnMemoReadLanguageValue) return;
    for (int i = 0; i < lkCount; ++i) {
        // The current caption is passed in as the starting value and kept if the handler returns
        // an empty one. Running each time the menu opens lets the captions follow a change of
        // language.
        QString value = FItems[size_t(i)]->text();
        memo->OnMemoReadLanguageValue(this, QStringLiteral("Misc"), QString::number(kKinds[i].CaptionKey), value);
        if (!value.isEmpty()) FItems[size_t(i)]->setText(value);
    }
}

// Hands a key event to the editor as if it had been typed there. It returns false, leaving the
// event to Qt, when the parent is not a TQvMemo. Callers must pass key presses or releases only,
// because the event is cast without a check.
bool TLSPHoverHintForm::PreviewKey(QEvent* e)
{
    auto* memo = qobject_cast<TQvMemo*>(Memo());
    if (!memo) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    const Word key = VirtualKeys::KeyOf(*ke);
    const TShiftState shift = VirtualKeys::ShiftOf(*ke);
    if (e->type() == QEvent::KeyPress) {
        // A key without a virtual-key code is not reported as a key down, but its text can still
        // be typed below.
        if (key != 0) memo->MsgKeyDown(key, shift);
        // Combinations with Ctrl or Alt are commands, not text. Control characters such as
        // carriage return (13) lie below the space (32) and are left to MsgKeyDown.
        if (!(shift & (ssCtrl | ssAlt)))
            for (QChar c : ke->text())
                if (c >= QLatin1Char(' ')) memo->MsgKeyPress(c);
        return true;
    }
    // A held key sends repeated releases. They are swallowed, so the popup closes only when the
    // key is really let go.
    if (ke->isAutoRepeat()) return true;
    memo->MsgKeyUp(key, shift);
    close();
    return true;
}

bool TLSPHoverHintForm::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (PreviewKey(e)) return true;
        break;
    case QEvent::Wheel:
        // sendEvent delivers at once and leaves the event with its sender. Returning true ends the
        // handling here, so the editor scrolls while the popup stays open.
        if (TQvCustomMemo* memo = Memo()) {
            QCoreApplication::sendEvent(memo, e);
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

bool TLSPHoverHintForm::eventFilter(QObject* watched, QEvent* e)
{
    // Returning true stops the label or button from seeing the key; otherwise a focused button
    // could take a space as a click.
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && PreviewKey(e)) return true;
    return QWidget::eventFilter(watched, e);
}

void TLSPHoverHintForm::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Keeps the button in the corner when the size changes by some way other than UpdateHint,
    // which places it by the same sum.
    FOptions->move(width() - 6 - FOptions->width(), height() - 6 - FOptions->height());
}

void TLSPHoverHintForm::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    // Runs on close(), not on a plain hide(), and gives the keyboard back to the editor after the
    // base class has handled the event.
    if (TQvCustomMemo* memo = Memo()) memo->setFocus();
}
