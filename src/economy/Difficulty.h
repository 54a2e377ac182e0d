#pragma once
// The difficulty counter after a level: a success raises it by 2, up to
// StaticData::MaxDifficulty; a failure lowers it by 6, down to 0.

int DifficultyAfter(int difficulty, bool success);
