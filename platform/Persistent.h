// Object roots of the class hierarchy: owned objects (TObject), assignable objects (TPersistent) and the filer hook.
#pragma once

#include "Exception.h"

#include <QString>
#include <functional>

class QIODevice;

// Root of every object a list or store may own: owners delete through this virtual destructor.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    virtual QString ClassName() const { return QStringLiteral("TObject"); }
};

// An event handler that receives the object that fired it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TPersistent;

// Hands the streamed properties of an object to a reader or writer; stands in for the class library's filer.
class TFiler {
public:
    explicit TFiler(const TPersistent* Ancestor = nullptr) : FAncestor(Ancestor) {}
    virtual ~TFiler() = default;

    const TPersistent* Ancestor() const { return FAncestor; }
    // Called once per custom property; a writer calls WriteData when HasData, a reader calls ReadData.
    virtual void DefineProperty(const QString& Name, const std::function<void(QIODevice&)>& ReadData,
                                const std::function<void(QIODevice&)>& WriteData, bool HasData) = 0;

private:
    const TPersistent* FAncestor;
};

// An object that can copy its state from another through Assign / AssignTo.
class TPersistent : public TObject {
public:
    QString ClassName() const override { return QStringLiteral("TPersistent"); }

    // Asks Source to assign itself to this object; raises EConvertError when neither side knows the other.
    virtual void Assign(const TPersistent* Source);
    virtual void DefineProperties(TFiler& Filer) {}

protected:
    virtual void AssignTo(TPersistent* Dest) const;
    [[noreturn]] void AssignError(const TPersistent* Source) const;
};
