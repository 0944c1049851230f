// Precompiled for every test suite: GoogleTest and the widget set (core suites include less, but one header for all
// suites is built once per tree).
#pragma once
#include "gui.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
