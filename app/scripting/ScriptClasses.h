// The scripts' general classes beside the string lists: "TList" (a list of any values, objects mostly) and the
// streams "TStream" / "TFileStream" / "TMemoryStream". A stream's buffer strings hold one byte per character.
// A file stream made with fmCreate writes through a temporary file that replaces the old one when the stream is
// freed, so a script that fails half-way leaves the old file whole.
#pragma once

#include "app/scripting/engine/ScriptHost.h"

#include <QBuffer>
#include <QVariantList>

#include <memory>

class QFileDevice;

class TScriptList : public IScriptHost {
public:
    QString ScriptClassName() const override { return QStringLiteral("TList"); }
    QVariant ScriptCall(const QString& Name, QVariantList& Args) override;
    QVariant ScriptGet(const QString& Name) override;
    QVariantList Items;
    int IndexOf(const QVariant& Item) const;
};

class TScriptStream : public IScriptHost {
public:
    // Mode: the fm* values; throws with the file's name when it cannot be opened.
    TScriptStream(const QString& FileName, int Mode);
    TScriptStream();  // a memory stream
    ~TScriptStream() override;
    QString ScriptClassName() const override { return FFile ? QStringLiteral("TFileStream") : QStringLiteral("TMemoryStream"); }
    QVariant ScriptCall(const QString& Name, QVariantList& Args) override;
    QVariant ScriptGet(const QString& Name) override;
    void ScriptSet(const QString& Name, const QVariant& Value) override;
    QIODevice* Device() const;

    // Buffer strings: each character one byte; a character above 255 is refused.
    static QByteArray BufferBytes(const QString& Buffer);
    static QString BytesBuffer(const QByteArray& Bytes);

private:
    std::unique_ptr<QFileDevice> FFile;
    QByteArray FData;
    QBuffer FBuffer;
};

// The device of a stream object, null for anything else.
QIODevice* ScriptStreamDevice(IScriptHost* Host);

// Registers TList, TStream, TFileStream, TMemoryStream and the fm* and so* constants.
void RegisterScriptClasses(TScriptGlobalUnit& Unit);
