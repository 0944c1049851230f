// The colour theme export.
#include "ColorThemeExport.h"

#include "ColorThemeFormat.h"
#include "ThemeStore.h"

#include "common/MemIni.h"
#include "platform/ColorMath.h"

#include <QDateTime>
#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace Themes {

namespace {

// The editors know the brace-error colours as their own element; the file keeps them on "BraceHighlight".
// Both spell the same key.
std::pair<QString, QString> EditorElementOf(const QString& Element, const QString& Property) {
    // Only the lookup of the editors' default needs this spelling; the profile is still read under
    // the pair passed in. "BraceHighlight" + "ErrorColorBk" and "BraceHighlightError" + "ColorBk"
    // both join to "BraceHighlightErrorColorBk".
    if (Element == u"BraceHighlight" && Property == u"ErrorColor")
        return {QStringLiteral("BraceHighlightError"), QStringLiteral("Color")};
    if (Element == u"BraceHighlight" && Property == u"ErrorColorBk")
        return {QStringLiteral("BraceHighlightError"), QStringLiteral("ColorBk")};
    return {Element, Property};
}

// Turns the table's default text into a number by kind: "400" as a weight gives 400, and number
// text that does not parse gives 0.
int ReaderDefaultValue(const TThemeAttribute& a) {
    const QString text = ThemeText(a.ReaderDefault);
    int v = 0;
    switch (a.Kind) {
    case TThemeAttrKind::Boolean: return text == u"true" ? 1 : 0;
    case TThemeAttrKind::Color: return int(ParseColorText(text));
    case TThemeAttrKind::Integer:
    case TThemeAttrKind::Weight: return TryStrToInt(text, v) ? v : 0;
    }
    return 0;
}

// Bundles what a key lookup needs. Ini is held by reference, so a copy reads the same profile and
// the profile must outlive it.
struct TExportRead {
    TMemIniFileW& Ini;
    TDefaultContext Ctx;
    QString Prefix;

    // Element + Property through the prefix, the generic key, then what the editors paint for a missing key.
    int Value(const QString& Element, const QString& Property, const TThemeAttribute& a) const {
        const auto [e, p] = EditorElementOf(Element, Property);
        const TElementDefault* row = FindElementDefault(e, p);
        // With no editor default known, a missing key exports the same value a reader takes for an
        // absent attribute.
        if (!row) return ReadElementInt(Ini, Ctx.Section, Prefix, Element, Property, ReaderDefaultValue(a));
        // "The background" as a default stays no colour of its own, which the editors paint as the background.
        const int d = row->Rule == TDefaultRule::Background && row->NoColorGivesBackground
                          ? int(clNone)
                          : BuiltInDefault(*row, e, Ctx);
        // A GenericOnly row is looked up with an empty prefix, so a syntax's own key cannot
        // override it.
        const int v = ReadElementInt(Ini, Ctx.Section, row->GenericOnly ? QString() : Prefix, Element, Property, d);
        // Switches are reduced to 0 or 1; a stored 2 comes out as 1.
        return row->Kind == TValueKind::Switch ? (v != 0 ? 1 : 0) : v;
    }
};

// Colours, integers and weights are all written as signed decimals, a form the format accepts for
// colours beside "#RRGGBB".
QString AttributeText(TThemeAttrKind Kind, int Value) {
    if (Kind == TThemeAttrKind::Boolean) return Value != 0 ? QStringLiteral("true") : QStringLiteral("false");
    return QString::number(Value);
}

// Name and KeyElement are passed apart from E because a numbered family's table row holds only the
// stems.
void WriteElement(QXmlStreamWriter& W, const TExportRead& R, const TThemeElement& E, const QString& Name,
                  const QString& KeyElement) {
    // Must come first: the attributes written below attach to this element until the next one
    // starts.
    W.writeEmptyElement(Name);
    for (const TThemeAttribute& a : E.Attributes) {
        int v = 0;
        switch (a.Writer) {
        case TThemeWriterSource::AlwaysNone: v = int(clNone); break;
        case TThemeWriterSource::AlwaysFalse: v = 0; break;
        case TThemeWriterSource::OtherKey:
            // The value comes from the other key, while the attribute's own reader default still
            // serves as the last fallback.
            v = R.Value(ThemeText(a.WriterKeyElement), ThemeText(a.WriterKeyProperty), a);
            break;
        case TThemeWriterSource::Profile:
            // A key element named by the attribute wins over the one passed in, so one file
            // element can gather several key elements.
            v = R.Value(a.KeyElement ? ThemeText(a.KeyElement) : KeyElement, ThemeText(a.KeyProperty), a);
            break;
        }
        W.writeAttribute(ThemeText(a.Name), AttributeText(a.Kind, v));
    }
}

}  // namespace

QByteArray ColorThemeXml(TMemIniFileW& Ini, const QString& Section, const QString& Syntax, const QString& Author,
                         const QString& Description, const QString& Modified) {
    // Syntax "Abc" gives the prefix "Abc_"; an empty syntax gives no prefix, not a lone
    // underscore.
    TExportRead r{Ini, {}, Syntax.isEmpty() ? QString() : Syntax + u'_'};
    r.Ctx.Section = Section;
    r.Ctx.Ini = &Ini;
    // The background is resolved first, so the two gutter reads below are handed a context that
    // already holds it.
    r.Ctx.Background = TColor(ReadElement(Ini, r.Ctx, r.Prefix, QStringLiteral("Default"), QStringLiteral("ColorBk")));
    r.Ctx.GutterTextColor = TColor(ReadElement(Ini, r.Ctx, r.Prefix, QStringLiteral("Gutter"), QStringLiteral("Color")));
    r.Ctx.HexGutterBackground =
        TColor(ReadElement(Ini, r.Ctx, r.Prefix, QStringLiteral("HexViewGutter"), QStringLiteral("ColorBk")));
    // The plain-text elements are read by their own name, without prefix.
    TExportRead plain = r;
    // The copy is taken after the context is filled, so it keeps the same background and gutter
    // colours and differs in prefix only.
    plain.Prefix.clear();

    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("ColorTheme"));
    w.writeAttribute(QStringLiteral("author"), Author);
    w.writeAttribute(QStringLiteral("description"), Description);
    w.writeAttribute(QStringLiteral("modified"), Modified);
    for (const TThemeElement& e : ColorThemeElements()) {
        const QString name = ThemeText(e.Name), key = ThemeText(e.KeyElement);
        if (e.WrittenWhenKeyExists) {
            // The generic Color key alone decides; a profile with just the ColorBk key does not
            // get the element.
            if (Ini.ValueExists(Section, key + QStringLiteral("Color"))) WriteElement(w, plain, e, name, key);
            continue;
        }
        if (!e.Numbered) {
            WriteElement(w, r, e, name, key);
            continue;
        }
        // A group goes on while its prefixed or its generic colour key exists.
        for (int n = 0;; ++n) {
            // Keys count from 1 and file elements from 0: n = 0 reads "Keyword1" and writes
            // "Keyword0".
            const QString group = key + QString::number(n + 1);
            const QString colorKey = group + QStringLiteral("Color");
            // The first gap ends the family: with groups 1, 2 and 4 present, only 1 and 2 are
            // written.
            if (!Ini.ValueExists(Section, r.Prefix + colorKey) && !Ini.ValueExists(Section, colorKey)) break;
            WriteElement(w, r, e, name + QString::number(n), group);
        }
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

QString ColorThemeModifiedText() {
    const QLocale locale;
    // Taken once, so the date and the time belong to the same moment even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    return locale.toString(now.date(), QLocale::ShortFormat) + u' ' + locale.toString(now.time(), QLocale::LongFormat);
}

bool SaveColorThemeFile(const QString& Path, const QByteArray& Data, QString* Error) {
    QSaveFile file(Path);
    // The order matters: commit, which replaces the target, is reached only after the open and a
    // complete write.
    if (!file.open(QIODevice::WriteOnly) || file.write(Data) != Data.size() || !file.commit()) {
        if (Error) *Error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

}  // namespace Themes
