// The one exception base of the system, standing in for the class library's Exception.
#pragma once

#include <QString>
#include <QStringList>
#include <QByteArray>
#include <exception>

// Return addresses of the calling thread's stack, innermost first, without the capturing frames; cheap (no
// symbol lookup), so every exception can afford it.
int CaptureStackFrames(void** Frames, int Capacity);

class Exception : public std::exception {
public:
    // Out of line, so that the frames skipped by the capture are always this constructor and the capture itself.
    explicit Exception(QString message);
    ~Exception() override = default;

    virtual QString ClassName() const { return QStringLiteral("Exception"); }
    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }
    // The stack where the exception was made, one line per frame in the exception report's form
    // (platform/StackTrace.h); symbols are looked up only here.
    QStringList StackLines() const;

private:
    static constexpr int kMaxFrames = 40;
    QString FMessage;
    QByteArray FUtf8;
    void* FFrames[kMaxFrames];
    int FFrameCount = 0;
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
