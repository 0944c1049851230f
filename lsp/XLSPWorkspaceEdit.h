// Workspace edits: how a server asks the editor to change documents and files (rename answers, file-operation
// answers, code actions, workspace/applyEdit).
//
// This layer only reads and writes them. A workspace edit can ask to create, rename or delete (recursively) any
// URI: its appliers must confine every URI to the workspace's folders or ask the user before touching anything
// else, and must never follow a path outside the folder it belongs to.
#pragma once

#include "lsp/XLSPTypes.h"

#include <map>

QV_DECLARE_EXCEPTION(EJsonWriterException, EJsonException)

struct TLSPChangeAnnotation {
    QString label;
    bool needsConfirmation = false;
    QString description;
};
QV_LSP_RECORD(TLSPChangeAnnotation)

struct TLSPCreateFileOptions {
    bool overwrite = false;
    bool ignoreIfExists = false;
};
struct TLSPRenameFileOptions {
    bool overwrite = false;
    bool ignoreIfExists = false;
};
struct TLSPDeleteFileOptions {
    bool recursive = false;
    bool ignoreIfNotExists = false;
};
QV_LSP_RECORD(TLSPCreateFileOptions)
QV_LSP_RECORD(TLSPRenameFileOptions)
QV_LSP_RECORD(TLSPDeleteFileOptions)

class TLSPTextDocumentEdit : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPTextDocumentEdit)
public:
    TLSPOptionalVersionedTextDocumentIdentifier textDocument;
    std::vector<TLSPAnnotatedTextEdit> edits;
};

class TLSPCreateFile : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPCreateFile)
public:
    QString kind = QStringLiteral("create");
    QString uri;
    TLSPCreateFileOptions options;
    QString annotationId;
};

class TLSPRenameFile : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPRenameFile)
public:
    QString kind = QStringLiteral("rename");
    QString oldUri;
    QString newUri;
    TLSPRenameFileOptions options;
    QString annotationId;
};

class TLSPDeleteFile : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPDeleteFile)
public:
    QString kind = QStringLiteral("delete");
    QString uri;
    TLSPDeleteFileOptions options;
    QString annotationId;
};

// Keys are kept exactly as the server sent them.
using TLSPTextEditDict = std::map<QString, std::vector<TLSPAnnotatedTextEdit>>;
using TLSPChangeAnnotationDict = std::map<QString, TLSPChangeAnnotation>;

class TLSPWorkspaceEdit : public TLSPBaseResult {
    QV_LSP_OBJECT(TLSPWorkspaceEdit)
public:
    std::unique_ptr<TLSPTextEditDict> changes;  // none when the server sent none (or null)
    // Each a TLSPTextDocumentEdit, TLSPCreateFile, TLSPRenameFile or TLSPDeleteFile.
    std::vector<std::unique_ptr<TLSPBaseParams>> documentChanges;
    std::unique_ptr<TLSPChangeAnnotationDict> changeAnnotations;
};
std::unique_ptr<TLSPWorkspaceEdit> LspClone(const TLSPWorkspaceEdit& V);

// The reader of documentChanges: "kind" picks the class, an unknown kind is skipped, no kind (or one that is not a
// string) is a text document edit. A malformed element makes the whole edit unreadable (an EJsonException naming
// the element, counted from 1): applying the rest would report a partial change as done.
class TJsonDocumentChangesConverter {
public:
    static bool CanWrite() { return false; }
    static void ReadJson(QvLsp::TJsonReader& R, std::vector<std::unique_ptr<TLSPBaseParams>>& Value);
    // The serializer writes documentChanges as an array of its objects; this converter never writes.
    [[noreturn]] static void WriteJson();
};

class TLSPApplyWorkspaceEditParams : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPApplyWorkspaceEditParams)
public:
    QString label;
    std::unique_ptr<TLSPWorkspaceEdit> edit;
};

class TLSPApplyWorkspaceEditResponse : public TLSPBaseParams {
    QV_LSP_OBJECT(TLSPApplyWorkspaceEditResponse)
public:
    bool applied = false;
    QString failureReason;
    std::uint32_t failedChange = 0;
};
