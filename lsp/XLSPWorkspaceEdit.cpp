// Workspace edits: the dictionary members and the documentChanges reader.
#include "lsp/XLSPWorkspaceEdit.h"

#include "lsp/XLSPTables.h"

namespace {

using QvLsp::TJsonReader;
using QvLsp::TJsonToken;
using QvLsp::TJsonWriter;

// A string-keyed dictionary member: null gives no dictionary, a repeated key replaces the earlier value.
template <class V>
struct TLSPDictOps final : QvLsp::TLSPFieldOps {
    using Dict = std::map<QString, V>;
    // The pointer to member lets one template serve both changes and changeAnnotations; V picks
    // the codec for the values.
    explicit TLSPDictOps(std::unique_ptr<Dict> TLSPWorkspaceEdit::* P) : FP(P) {}
    // Only a missing map counts as empty. A map that exists but holds no entries does not, and
    // Write gives {} for it, so "no dictionary" and "nothing in it" stay apart.
    bool IsEmpty(const void* Obj) const override { return !(QvLsp::Cast<TLSPWorkspaceEdit>(Obj)->*FP); }
    void Write(const void* Obj, TJsonWriter& W) const override {
        const auto& d = QvLsp::Cast<TLSPWorkspaceEdit>(Obj)->*FP;
        if (!d) {
            W.Null();
            return;
        }
        W.Put(u'{');
        bool first = true;
        // std::map iterates in key order, so members are written sorted by key, not in the order
        // they were read.
        for (const auto& [key, value] : *d) {
            if (!first) W.Put(u',');
            first = false;
            W.String(key);
            W.Put(u':');
            QvLsp::TLSPCodec<V>::Write(value, W);
        }
        W.Put(u'}');
    }
    void Read(void* Obj, TJsonReader& R) const override {
        auto& d = QvLsp::Cast<TLSPWorkspaceEdit>(Obj)->*FP;
        if (R.Peek() == TJsonToken::Null) {
            R.ReadNull();
            d.reset();
            return;
        }
        if (R.Peek() != TJsonToken::StartObject) R.Mismatch("an object");
        // An empty object {} therefore gives an empty map, not none. A map that is already there
        // is kept, and its entries stay unless a key read here replaces them.
        if (!d) d = std::make_unique<Dict>();
        R.BeginObject();
        bool first = true;
        QStringView name;
        while (R.NextMember(first, name)) {
            // The name is only a view, so the key is copied before the reader moves on to the
            // value.
            const QString key = name.toString();
            // Each member gets a fresh value that is stored only after its read has succeeded: one
            // that throws leaves no half-read entry, though the entries read before it stay in the
            // map.
            V value{};
            QvLsp::TLSPCodec<V>::Read(value, R);
            (*d)[key] = std::move(value);
        }
    }
    std::unique_ptr<Dict> TLSPWorkspaceEdit::* FP;
};

// Reading and writing take different routes: the ordinary vector codec can write the objects it is
// given, but reading must first choose a class for each element, which is the converter's job.
struct TLSPDocumentChangesOps final : QvLsp::TLSPFieldOps {
    bool IsEmpty(const void* Obj) const override {
        return QvLsp::Cast<TLSPWorkspaceEdit>(Obj)->documentChanges.empty();
    }
    void Write(const void* Obj, TJsonWriter& W) const override {
        QvLsp::TLSPCodec<std::vector<std::unique_ptr<TLSPBaseParams>>>::Write(
            QvLsp::Cast<TLSPWorkspaceEdit>(Obj)->documentChanges, W);
    }
    void Read(void* Obj, TJsonReader& R) const override {
        TJsonDocumentChangesConverter::ReadJson(R, QvLsp::Cast<TLSPWorkspaceEdit>(Obj)->documentChanges);
    }
};

// Builds one change of class T from the text of a single array element. It uses a reader of its
// own on that slice, so the reader of the surrounding array is not moved, and T's field table
// decides which members are taken.
template <class T>
std::unique_ptr<TLSPBaseParams> ReadDocumentChange(QStringView Element) {
    auto obj = std::make_unique<T>();  // the constructor's kind first, then what the element holds
    TJsonReader r(Element);
    QvLsp::ReadFields(T::StaticTypeInfo(), static_cast<TSerializer*>(obj.get()), r);
    return obj;
}

}  // namespace

// Value is emptied first and filled only when the whole array has been read, so an exception
// leaves it empty instead of holding the first few changes. Null also gives an empty list.
void TJsonDocumentChangesConverter::ReadJson(TJsonReader& R, std::vector<std::unique_ptr<TLSPBaseParams>>& Value) {
    Value.clear();
    if (R.Peek() == TJsonToken::Null) {
        R.ReadNull();
        return;
    }
    R.BeginArray();
    bool first = true;
    int index = 0;
    std::vector<std::unique_ptr<TLSPBaseParams>> read;
    while (R.NextElement(first)) {
        // Counts every element, also those skipped for an unknown kind, so the number in a message
        // is the position in the server's array. With an unknown kind first and a malformed
        // element second, the message says 2, although nothing has been collected yet.
        ++index;
        if (R.Peek() != TJsonToken::StartObject)
            R.Fail(QStringLiteral("Document change %1 is not an object").arg(index));
        // The element is taken as raw text because it is gone through twice: once to find "kind",
        // which may stand after other members, and once to fill the class chosen by it.
        const QStringView element = R.ReadRawSlice();
        try {
            const QStringView kindText = QvLsp::FindMemberSlice(element, u"kind");
            QString kind;
            // Kept apart from the text of kind: an empty string is still a kind, matches none of
            // the names below and is skipped, while a missing kind means a text document edit.
            bool hasKind = false;
            // A value that starts with a quote is a JSON string. With "kind": 5 the test fails,
            // hasKind stays false and the element is read as a text document edit.
            if (!kindText.isNull() && kindText.startsWith(u'"')) {
                TJsonReader k(kindText);
                kind = k.ReadString();
                hasKind = true;
            }
            // Stays null when the kind matches no branch. A new kind needs a branch here and one
            // in LspClone, which copies by class.
            std::unique_ptr<TLSPBaseParams> obj;
            if (!hasKind)
                obj = ReadDocumentChange<TLSPTextDocumentEdit>(element);
            else if (kind == QLatin1StringView("create"))
                obj = ReadDocumentChange<TLSPCreateFile>(element);
            else if (kind == QLatin1StringView("rename"))
                obj = ReadDocumentChange<TLSPRenameFile>(element);
            else if (kind == QLatin1StringView("delete"))
                obj = ReadDocumentChange<TLSPDeleteFile>(element);
            if (obj) read.push_back(std::move(obj));  // an unknown kind is skipped
        } catch (const EJsonException& e) {
            // Puts the element's position in front of the message. The check for a non-object
            // element stands outside the try block, so its message, which already names the
            // position, is not prefixed again.
            throw EJsonException(QStringLiteral("Document change %1: %2").arg(index).arg(e.Message()));
        }
    }
    Value = std::move(read);
}

void TJsonDocumentChangesConverter::WriteJson() {
    throw EJsonWriterException(QStringLiteral("TJsonDocumentChangesConverter does not support writing"));
}

// These tables tie each JSON name to its member. The file operations list "kind", so their preset
// value is written out with them; a text document edit has none, which is how ReadJson tells it
// apart. The three members of the workspace edit go through hooks, to the classes above.
QV_LSP_RECORD_TABLE(TLSPChangeAnnotation, .F("label", &TLSPChangeAnnotation::label)
                                              .F("needsConfirmation", &TLSPChangeAnnotation::needsConfirmation)
                                              .F("description", &TLSPChangeAnnotation::description))
QV_LSP_RECORD_TABLE(TLSPCreateFileOptions, .F("overwrite", &TLSPCreateFileOptions::overwrite)
                                               .F("ignoreIfExists", &TLSPCreateFileOptions::ignoreIfExists))
QV_LSP_RECORD_TABLE(TLSPRenameFileOptions, .F("overwrite", &TLSPRenameFileOptions::overwrite)
                                               .F("ignoreIfExists", &TLSPRenameFileOptions::ignoreIfExists))
QV_LSP_RECORD_TABLE(TLSPDeleteFileOptions, .F("recursive", &TLSPDeleteFileOptions::recursive)
                                               .F("ignoreIfNotExists", &TLSPDeleteFileOptions::ignoreIfNotExists))
QV_LSP_CLASS_TABLE(TLSPTextDocumentEdit, TLSPBaseParams,
                   .F("textDocument", &TLSPTextDocumentEdit::textDocument).F("edits", &TLSPTextDocumentEdit::edits))
QV_LSP_CLASS_TABLE(TLSPCreateFile, TLSPBaseParams,
                   .F("kind", &TLSPCreateFile::kind)
                       .F("uri", &TLSPCreateFile::uri)
                       .F("options", &TLSPCreateFile::options)
                       .F("annotationId", &TLSPCreateFile::annotationId))
QV_LSP_CLASS_TABLE(TLSPRenameFile, TLSPBaseParams,
                   .F("kind", &TLSPRenameFile::kind)
                       .F("oldUri", &TLSPRenameFile::oldUri)
                       .F("newUri", &TLSPRenameFile::newUri)
                       .F("options", &TLSPRenameFile::options)
                       .F("annotationId", &TLSPRenameFile::annotationId))
QV_LSP_CLASS_TABLE(TLSPDeleteFile, TLSPBaseParams,
                   .F("kind", &TLSPDeleteFile::kind)
                       .F("uri", &TLSPDeleteFile::uri)
                       .F("options", &TLSPDeleteFile::options)
                       .F("annotationId", &TLSPDeleteFile::annotationId))
QV_LSP_CLASS_TABLE(TLSPWorkspaceEdit, TLSPBaseResult,
                   .Hook("changes", std::make_shared<TLSPDictOps<std::vector<TLSPAnnotatedTextEdit>>>(
                                        &TLSPWorkspaceEdit::changes))
                       .Hook("documentChanges", std::make_shared<TLSPDocumentChangesOps>())
                       .Hook("changeAnnotations", std::make_shared<TLSPDictOps<TLSPChangeAnnotation>>(
                                                      &TLSPWorkspaceEdit::changeAnnotations)))
QV_LSP_CLASS_TABLE(TLSPApplyWorkspaceEditParams, TLSPBaseParams,
                   .F("label", &TLSPApplyWorkspaceEditParams::label).F("edit", &TLSPApplyWorkspaceEditParams::edit))
QV_LSP_CLASS_TABLE(TLSPApplyWorkspaceEditResponse, TLSPBaseParams,
                   .F("applied", &TLSPApplyWorkspaceEditResponse::applied)
                       .F("failureReason", &TLSPApplyWorkspaceEditResponse::failureReason)
                       .F("failedChange", &TLSPApplyWorkspaceEditResponse::failedChange))

std::unique_ptr<TLSPWorkspaceEdit> LspClone(const TLSPWorkspaceEdit& V) {
    // Makes a deep copy, so the two edits share no dictionary or change object. A missing
    // dictionary stays missing and an empty one stays empty.
    auto c = std::make_unique<TLSPWorkspaceEdit>();
    if (V.changes) c->changes = std::make_unique<TLSPTextEditDict>(*V.changes);
    if (V.changeAnnotations) c->changeAnnotations = std::make_unique<TLSPChangeAnnotationDict>(*V.changeAnnotations);
    // Order is kept, but null entries are left out, so the copy's list can be shorter.
    for (const auto& d : V.documentChanges) {
        if (!d) continue;
        // The list holds base pointers, so the real class must be found before copying; copying
        // through the base would lose the derived members. The four classes do not derive from
        // each other, so the order of the tests does not matter.
        if (auto* e = dynamic_cast<const TLSPTextDocumentEdit*>(d.get()))
            c->documentChanges.push_back(std::make_unique<TLSPTextDocumentEdit>(*e));
        else if (auto* cr = dynamic_cast<const TLSPCreateFile*>(d.get()))
            c->documentChanges.push_back(std::make_unique<TLSPCreateFile>(*cr));
        else if (auto* r = dynamic_cast<const TLSPRenameFile*>(d.get()))
            c->documentChanges.push_back(std::make_unique<TLSPRenameFile>(*r));
        else if (auto* del = dynamic_cast<const TLSPDeleteFile*>(d.get()))
            c->documentChanges.push_back(std::make_unique<TLSPDeleteFile>(*del));
    }
    return c;
}
