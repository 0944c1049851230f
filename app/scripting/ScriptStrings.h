// Script string lists: "TWStringlist" (ancestor "TStringlist") with the program's member set, as the global
// "WStrings" and as a class scripts create lists of. Lines keep an optional object reference; the encoding of the
// last load is used again for saving.
#pragma once

#include "app/scripting/engine/ScriptHost.h"

#include <QList>
#include <QStringList>

class TWStringlist : public IScriptHost {
public:
    enum TEncoding { eAnsi, eUtf8, eUtf16LE, eUtf16BE };
    explicit TWStringlist(QString ClassName = QStringLiteral("TWStringlist")) : FClassName(std::move(ClassName)) {}
    QString ScriptClassName() const override { return FClassName; }
    QVariant ScriptCall(const QString& Name, QVariantList& Args) override;
    QVariant ScriptGet(const QString& Name) override;
    void ScriptSet(const QString& Name, const QVariant& Value) override;

    // Registers "TStringlist" and "TWStringlist" (whose Create makes lists the calling script owns).
    static void Register(TScriptGlobalUnit& Unit);

    QStringList Lines;
    QList<IScriptHost*> Objects;
    TEncoding Encoding = eAnsi;
    bool Loaded = false;  // a file was read: its encoding is the one to save in

    QString Text() const;
    void SetText(const QString& S);
    void LoadFromFile(const QString& FileName);
    void SaveToFile(const QString& FileName) const;
    // The bytes as a file holds them: a mark chooses the encoding, else the ANSI code page.
    void LoadFromBytes(const QByteArray& Data);
    QByteArray SaveBytes() const;
    int IndexOfName(const QString& Name) const;
    int Find(const QString& S) const;
    void Sort();

private:
    QString FClassName;
};
