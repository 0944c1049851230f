// The data-folder rule lives in app/datafolder, shared with the companion programs.
#pragma once

#include "app/datafolder/DataFolder.h"
