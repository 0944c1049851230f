// Script sources from anywhere: the Pascal, Basic and C++ parsers, the JScript pre-pass and the declaration parser on any bytes.
// Properties: compiling never runs anything and ends with success or an error that names a line within the text;
// the pre-pass keeps every line where it was; a declaration either parses or says why.
#include "fuzz/FuzzSupport.h"

#include "app/scripting/engine/JsPrepass.h"
#include "app/scripting/engine/ScriptComponent.h"

namespace {

constexpr const char* kScriptTarget = "script_source";

int FuzzScriptSource(const std::uint8_t* Data, std::size_t Size)
{
    if (Size > 1 << 15) return 0;
    QvFuzz::EnsureApp();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const int lines = int(text.count(u'\n')) + 1;
    static TScriptGlobalUnit unit;
    for (const char* dialect : {"PascalScript", "BasicScript", "C++Script"}) {
        TScriptComponent script(&unit);
        script.SetSyntaxType(QLatin1String(dialect));
        script.SetLines(text);
        if (script.Compile()) continue;
        QV_FUZZ_CHECK(!script.ErrorMsg().isEmpty(), kScriptTarget, QStringLiteral("a failed compile without a message"));
        QV_FUZZ_CHECK(script.ErrorUnit().isEmpty() && script.Error().Line >= 1 && script.Error().Line <= lines, kScriptTarget,
                      QStringLiteral("%1: an error outside the text: %2 at %3")
                          .arg(QLatin1String(dialect), script.ErrorMsg(), script.ErrorPos()));
    }
    QString err;
    int line = 0;
    const QString out = JsPrepass(text, QStringLiteral("H(%1);"), err, line);
    if (err.isEmpty())
        QV_FUZZ_CHECK(out.count(u'\n') == text.count(u'\n'), kScriptTarget, QStringLiteral("the pre-pass moved lines"));
    else
        QV_FUZZ_CHECK(line >= 1 && line <= lines, kScriptTarget, QStringLiteral("a pre-pass error outside the text"));
    TScriptDecl decl;
    QString why;
    if (!ParseScriptDeclaration(text, decl, why))
        QV_FUZZ_CHECK(!why.isEmpty(), kScriptTarget, QStringLiteral("a refused declaration without a reason"));
    else
        QV_FUZZ_CHECK(!decl.Name.isEmpty(), kScriptTarget, QStringLiteral("a declaration without a name"));
    return 0;
}

}  // namespace

QV_FUZZ_TARGET("script_source", FuzzScriptSource)
