// Everything the game uses of the engine.
#pragma once

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/bridge.h"
#include "engine/director.h"
#include "engine/math.h"
#include "engine/menu.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/scheduler.h"
#include "engine/storage.h"
#include "engine/touch.h"
#include "engine/trace.h"
