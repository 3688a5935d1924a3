#pragma once

// Every action in one include.
#include "engine/scene/Action.h"
#include "engine/scene/ActionEase.h"
#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/scene/ActionManager.h"
