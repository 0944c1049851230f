// Out-of-line anchor so the platform library always has an object file.
#include "Exception.h"
