// Small shell, colour, canvas and system helpers the whole program uses, in their Linux forms.
#pragma once

#include "app/documents/MainFunctions.h"   // ParseIntDefault
#include "platform/ColorMath.h"   // MixColors
#include "platform/Colors.h"
#include "platform/FallbackFonts.h"   // PickUIFallbackFont, PickMonospaceFallbackFont

#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;
class QPainter;
class QImage;
class QTabWidget;
class QWidget;



// Edges included.
bool IsPointInRect(const QPoint& P, const QRect& R);
// Bands of colours from Color1 towards Color2 across R (left to right, or top to bottom when not Horizontal).
void GradientFillRect(QPainter& Canvas, TColor Color1, TColor Color2, int Bands, const QRect& R, bool Horizontal);
// The colour and the rectangle of band I, as GradientFillRect draws it.
TColor GradientBandColor(TColor Color1, TColor Color2, int Bands, int I);
QRect GradientBandRect(const QRect& R, int Bands, int I, bool Horizontal);

// "mailto:" + address + "?subject=" ... with subject and body percent-encoded, so that "&", "#", "?" and line
// breaks stay part of the texts.
QString MailToUrl(const QString& Address, const QString& Subject, const QString& Body);
// Opens that address with the desktop's mail program (through Opener when given); false without an address.
bool OpenMailClient(const QString& Address, const QString& Subject, const QString& Body,
                    const std::function<bool(const QString& Url)>& Opener = {});

// Operations of ShellFileOperation.
enum : int { FO_MOVE = 1, FO_COPY = 2, FO_DELETE = 3, FO_RENAME = 4 };
// Move, copy, delete or rename one file or folder; a delete with AllowUndo goes to the freedesktop trash.
// Flags are accepted for the callers' sake (no progress window or questions are shown). True on success.
bool ShellFileOperation(const QString& Source, const QString& Target, int Operation, int Flags, bool AllowUndo);

// The desktop's program for the file (its .desktop entry's name by xdg-mime); empty when none. Waits for two
// xdg-mime runs: not for the window thread, which asks DefaultPrograms().
QString FindAssociatedProgram(const QString& FileName);

// The desktop's programs by file type, each asked of xdg-mime once, off the window thread (a cold desktop
// database kept a menu from opening for seconds). Used on the window thread only.
class TDefaultPrograms {
public:
    TDefaultPrograms() = default;
    TDefaultPrograms(const TDefaultPrograms&) = delete;
    TDefaultPrograms& operator=(const TDefaultPrograms&) = delete;
    // The program for FileName's type. While it is not yet known, Known is false and the question is asked in
    // the background; Ready then runs on the window thread with the answer, unless Context has gone meanwhile.
    QString Program(const QString& FileName, bool& Known, QObject* Context = nullptr,
                    std::function<void(const QString& Program)> Ready = {});
    // The program at once: the known answer, else one asked now (and kept).
    QString ProgramNow(const QString& FileName);
    // The key the answers are kept by.
    static QString TypeOf(const QString& FileName);
    // How many questions went to the desktop so far.
    int Asked() const { return FAsked; }

private:
    void Arrived(const QString& Type, const QString& Program);
    struct TWaiter;
    QHash<QString, QString> FKnown;
    QHash<QString, QList<std::shared_ptr<TWaiter>>> FWaiting;
    int FAsked = 0;
    // Answers that come back after this object has gone are dropped.
    std::shared_ptr<TDefaultPrograms*> FSelf = std::make_shared<TDefaultPrograms*>(this);
};
TDefaultPrograms& DefaultPrograms();

QString GetEnvironmentValue(const QString& Name);
// Always false on Linux: no Wine layer lies under a native build.
bool IsRunningUnderWine();
// Returns freed heap memory to the system.
void TrimWorkingSet();
bool MouseButtonsSwapped();
bool IsPrimaryMouseButtonDown();
// The system's product name and kernel version: "<name> (version <kernel>)".
QString GetWindowsVersionText();
// No restart service exists on the Linux desktop: the registration succeeds without effect.
void RegisterRestartAndRecovery();

// Clipboard text; the clipboard never stays locked under Qt, so there are no retries.
QString FetchClipboardText();
void PutClipboardText(const QString& Text);

// Scales Source into Target's size (both made 24 bits per pixel) by bilinear interpolation in 16.16 fixed point;
// equal sizes copy.
void ResampleBitmap(QImage& Source, QImage& Target);
// The window's picture at two thirds of its size (the exception report's screenshot).
void CaptureMainWindow(QWidget& Window, QImage& Target);

// Asks for an archive's password in a masked box: 0 with Password set on OK, 1 on Cancel.
int ArchivePasswordCallback(QString& Password);

// Draws Text at (X, Y) turned by Angle degrees counter-clockwise.
void TextOutRotated(QPainter& Canvas, int Angle, int X, int Y, const QString& Text);
// Sorts the tabs by caption, case-insensitively.
void SortPageControlTabs(QTabWidget& PageControl);
