// The eight lists of lump names that decide what a WAD holds.
#pragma once

#include "wad/NameCatalogue.h"

namespace veldrun {

extern const NameCatalogue demoCatalogue;        // sets ContainsDemos
extern const NameCatalogue soundCatalogue;       // sets ContainsSound
extern const NameCatalogue graphicsCatalogue;    // sets ContainsGraphics
extern const NameCatalogue doomMusicCatalogue;   // sets ContainsDoom and ContainsMusic
extern const NameCatalogue doom2MusicCatalogue;  // sets ContainsDoom2 and ContainsMusic
extern const NameCatalogue wallPatchCatalogue;   // sets ContainsGraphics
extern const LevelNameList episodeLevelNames;    // E1M1 .. E3M9, over 4 characters
extern const LevelNameList mapLevelNames;        // MAP01 .. MAP32, over 5 characters

}  // namespace veldrun
