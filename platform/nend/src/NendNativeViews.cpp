#include "nend/NendNativeViews.h"
