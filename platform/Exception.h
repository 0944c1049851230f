// The one exception base of the system, standing in for the class library's Exception.
#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
    ~Exception() override = default;

    virtual QString ClassName() const { return QStringLiteral("Exception"); }
    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// Declares an exception class that derives from Base and reports its own class name.
#define QV_DECLARE_EXCEPTION(Name, Base)                                        \
    class Name : public Base {                                                  \
    public:                                                                     \
        using Base::Base;                                                       \
        QString ClassName() const override { return QStringLiteral(#Name); }    \
    };

QV_DECLARE_EXCEPTION(EConvertError, Exception)
QV_DECLARE_EXCEPTION(EStreamError, Exception)
QV_DECLARE_EXCEPTION(EFCreateError, EStreamError)
QV_DECLARE_EXCEPTION(EFOpenError, EStreamError)
QV_DECLARE_EXCEPTION(EReadError, EStreamError)
QV_DECLARE_EXCEPTION(EWriteError, EStreamError)
QV_DECLARE_EXCEPTION(EOutOfMemory, Exception)
