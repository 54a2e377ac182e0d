#pragma once
// The engine set up the way the headless tools (the bot, the screenshot tool) run the game:
// warnings only, the given assets, saves in `dataDir`, the texts, a fixed seed, loads finished
// within the frame, and a scripted finger.

#include <cstdint>
#include <string>

// A fresh folder of the tool's own under the temporary directory, for runs given no data
// directory.
std::string ToolDataDirectory(const char* tool);

void StartToolEngine(const std::string& assets, const std::string& dataDir, uint32_t seed);
