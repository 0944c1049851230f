// What the fuzz targets share: the failure of a property, a scratch folder for the files a reader opens, inputs
// cut into parts, and the table of targets the regression suite runs its stored inputs through.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace QvFuzz {

using TargetFn = int (*)(const std::uint8_t* Data, std::size_t Size);

// A property of a reader did not hold on an input.
struct PropertyFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Under libFuzzer a failed property aborts, so that the input is kept as a crash; in the regression suite it
// throws PropertyFailure.
[[noreturn]] void Fail(const char* Target, const QString& What);
void SetFailThrows(bool Throws);

// Every target of the program (name -> entry), filled by QV_FUZZ_TARGET at start-up.
std::map<std::string, TargetFn>& Targets();
struct Registration {
    Registration(const char* Name, TargetFn Fn) { Targets()[Name] = Fn; }
};

// A QCoreApplication when there is none yet (readers that ask the application for paths or settings).
void EnsureApp();
// A folder of this process for the files the readers open; made once, removed at exit.
QString WorkDir();
// Writes Bytes to WorkDir()/Name (subfolders made) and answers the path.
QString WriteFile(const QString& Name, QByteArrayView Bytes);
QByteArray ReadFile(const QString& Path);
// The repository folder (shipped definitions and data).
QString SourceDir();

// Input cut at each separator line "\n--8<--\n" into at most MaxParts parts (the last part keeps the rest).
QList<QByteArray> SplitParts(QByteArrayView Input, int MaxParts);
inline QByteArrayView View(const std::uint8_t* Data, std::size_t Size) {
    return QByteArrayView(reinterpret_cast<const char*>(Data), qsizetype(Size));
}
// Printable form of bytes for a failure message (first 200 bytes, escaped).
QString Show(QByteArrayView Bytes);

}  // namespace QvFuzz

#define QV_FUZZ_CHECK(Cond, Target, What)                  \
    do {                                                   \
        if (!(Cond)) ::QvFuzz::Fail(Target, (What));       \
    } while (0)

#define QV_FUZZ_CAT2(a, b) a##b
#define QV_FUZZ_CAT(a, b) QV_FUZZ_CAT2(a, b)
// Registers Fn as target Name; in a libFuzzer program (QV_FUZZ_LIBFUZZER) also its entry point.
#ifdef QV_FUZZ_LIBFUZZER
#define QV_FUZZ_TARGET(Name, Fn)                                                                       \
    static const ::QvFuzz::Registration QV_FUZZ_CAT(qvFuzzRegistration_, Fn){Name, &Fn};             \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) { return Fn(Data, Size); }
#else
#define QV_FUZZ_TARGET(Name, Fn) \
    static const ::QvFuzz::Registration QV_FUZZ_CAT(qvFuzzRegistration_, Fn){Name, &Fn};
#endif
