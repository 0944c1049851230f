// The main window's status bar: the painted panels live below the shell, beside the status texts.
#pragma once

#include "app/documents/StatusPanels.h"
