#pragma once
// Clips the objects below it to its rectangle (axis-aligned, in canvas pixels): the renderer
// scissors them and pointer rays outside it miss them. Cheaper than a Mask, and what scroll
// views use.

#include "platform/scene/Behaviour.h"

class RectMask2D : public Behaviour {};
