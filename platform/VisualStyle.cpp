/*
 * Reads colours from the application's current palette at each call, using its Active group even
 * for inactive windows, and holds an atomic custom-style flag that the colour functions do not
 * consult.
 */
#include "VisualStyle.h"

#include <QGuiApplication>
#include <QPalette>
#include <atomic>

namespace VisualStyle {
namespace {
std::atomic<bool> g_custom{false};
QPalette Palette() { return QGuiApplication::palette(); }
}  // namespace

bool CustomStyleActive() { return g_custom.load(); }
void SetCustomStyleActive(bool value) { g_custom.store(value); }
QColor ButtonShadow() { return Palette().color(QPalette::Active, QPalette::Dark); }
QColor WindowText() { return Palette().color(QPalette::Active, QPalette::WindowText); }
QColor PanelColor() { return Palette().color(QPalette::Active, QPalette::Window); }
}  // namespace VisualStyle
