// xdotool's input commands sent from inside the test driver through libxdo, the library the xdotool program is a
// front end to: a process for each key, click or focus change cost about 5 ms of CPU and 18 ms of waiting, some
// thirty times a test. Only the forms the suites use are done here, each as xdotool's command line does it (the
// same library calls with the same delays); anything else is left to the xdotool program.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace e2e::xdo {

// One input command as the driver sends it.
struct TInput {
    enum TKind { Key, Type, Focus, Move, Click } Kind = Key;
    bool ClearModifiers = false, Sync = false;
    unsigned DelayUs = 12000;  // xdotool's default pause between keys
    unsigned long Window = 0;  // 0: the window with the focus (key, type, click) or the screen (mousemove)
    int X = 0, Y = 0, Button = 0;
    QStringList Items;  // key sequences, or texts to type
};

// The command of Arguments (xdotool's own arguments) when it is one of the forms done in the driver: `key` and
// `type` with --clearmodifiers and --delay, `windowfocus` with --sync, `mousemove` with --window, --sync and
// --clearmodifiers, `click` with --clearmodifiers; nullopt for any other command, option or a chained command.
std::optional<TInput> ParseInput(const QStringList& Arguments);

// Sends the command of Arguments on Display: an empty text when xdotool would have ended with success, a null
// text where it would have failed (an X error, no display) or not ended within TimeoutMs
// (windowfocus --sync and mousemove --sync wait); nullopt when ParseInput leaves the command to xdotool.
std::optional<QString> Input(const QString& Display, const QStringList& Arguments, int TimeoutMs);

}  // namespace e2e::xdo
