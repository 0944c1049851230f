// Public include of the editor control; the widget lives in the control/ subfolder (its own library).
#pragma once

#include "QvMemoControl/control/QvMemo.h"
