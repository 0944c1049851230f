// Precompiled for the widget libraries: the core set plus the QtGui and QtWidgets classes the editor and windows use.
#pragma once
#include "core.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>
