// The values a script handles: nothing, integer, float, boolean, string, array (shared, as the dialects' arrays are
// references in JScript and copied on assignment in Pascal) and a host object.
#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

class IScriptHost;
struct TScriptValue;
using TScriptArray = std::vector<TScriptValue>;

struct TScriptValue {
    enum TKind : std::uint8_t { vNull, vInt, vFloat, vBool, vStr, vArr, vObj, vProc };
    TKind Kind = vNull;
    union {
        std::int64_t I;
        double D;
        bool B;
        IScriptHost* O;
    };
    bool IsDate = false;                  // vFloat holding a date and time (days since 1899-12-30)
    QString S;                            // vStr; vProc: the routine's name
    std::shared_ptr<TScriptArray> A;      // vArr

    TScriptValue() : I(0) {}
    TScriptValue(std::int64_t v) : Kind(vInt), I(v) {}
    TScriptValue(int v) : Kind(vInt), I(v) {}
    TScriptValue(double v) : Kind(vFloat), D(v) {}
    TScriptValue(bool v) : Kind(vBool), B(v) {}
    TScriptValue(const QString& v) : Kind(vStr), I(0), S(v) {}
    TScriptValue(IScriptHost* v) : Kind(v ? vObj : vNull), O(v) {}
    static TScriptValue Array(TScriptArray Items) {
        TScriptValue r;
        r.Kind = vArr;
        r.A = std::make_shared<TScriptArray>(std::move(Items));
        return r;
    }
    // A date and time as the date routines give it: a number in arithmetic, a date where a value's kind is told
    // apart (crossing to the host as a TScriptDate).
    static TScriptValue DateTime(double Days) {
        TScriptValue r(Days);
        r.IsDate = true;
        return r;
    }
    static TScriptValue Proc(const QString& Name) {
        TScriptValue r;
        r.Kind = vProc;
        r.S = Name;
        return r;
    }

    bool IsNumber() const { return Kind == vInt || Kind == vFloat; }
    std::int64_t ToInt() const;
    double ToFloat() const;
    bool ToBool() const;
    QString ToString() const;

    // Across the host boundary: QVariant with qint64, double, bool, QString, QVariantList, or an IScriptHost* held
    // as a pointer (ScriptHostToVariant).
    QVariant ToVariant() const;
    static TScriptValue FromVariant(const QVariant& V);
};

// A script's date and time in a QVariant: converts to double (its days) and to string as a number does, so a host
// that reads a number still gets one.
struct TScriptDate {
    double Days = 0;
};
Q_DECLARE_METATYPE(TScriptDate)

// A host object inside a QVariant, and back (null when the variant holds no host object).
QVariant ScriptHostToVariant(IScriptHost* Host);
IScriptHost* ScriptHostFromVariant(const QVariant& V);
