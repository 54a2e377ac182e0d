#pragma once
// The game's class-wide fields outlive the scene that set them. A game scene loaded again (the
// creative menu's apply, a test's restart) starts them afresh here, before its other components
// wake; SessionData, the first of them, calls this when it becomes the run state.
//
// Left out on purpose, as they belong to the whole run: the test cohort (set by the first
// scene), the creative menu's values (rebuilt from the preference store), the save layer's
// list of failing files, the time servers and the publisher facades.

void ResetClassWideState();
